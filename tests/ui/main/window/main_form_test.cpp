// The main form's component tree and frame painting, offscreen.

#include "ui/main/window/main_form.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "core/folders.h"
#include "tests/support/widget_application.h"
#include "ui/main/settings/settings_values.h"

namespace {

// Each test gets a fresh temporary data folder and default settings, so a form built in one test
// never reads files or values left by another.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
  }
  // Kept as a member so the folder outlives the whole test body and is removed when the fixture is
  // destroyed.
  QTemporaryDir dir;
};

TEST_F(MainFormTest, ComponentsAreThereByName) {
  ui::TForm1 form;
  // Constructing a TForm1 must register it as the global ui::Form1.
  EXPECT_EQ(ui::Form1, &form);
  for (const char* name :
       {"MainPanelBorder", "MainPanelClient", "MainPanelHeader", "HeaderBackGround", "HeaderMainMenu",
        "HeaderMainExit",  "MainPageControl", "MainSettingsTab", "MainPlayerTab",    "MainRadioTab",
        "MainAlbumTab",    "PanelPlayList",   "PanelPlayRadio",  "PanelPlayWeb",     "PanelRadios",
        "PanelRadio",      "PanelAlbums",     "PanelAlbum",      "DBCtrlGrid1",      "DBCtrlGrid2",
        "DBCtrlGrid3",     "DBCtrlGrid4",     "FooterView1",     "FooterView2",      "FooterView3",
        "FooterStatus1",   "FooterStatus2",   "FooterFilter01",  "FooterFilter27",   "FooterSizeGrip1"}) {
    // findChild searches all descendants by object name, so nested panels and grids count as well
    // as direct children.
    EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_EQ(form.FooterFilters.size(), 27u);
  EXPECT_EQ(form.FooterFilters.back()->Caption(), QStringLiteral("Z"));
  EXPECT_EQ(form.FooterPrevPage->Caption(), QStringLiteral("7"));
  // Caption and displayed text differ here: the caption keeps its character while the button
  // paints an arrow instead.
  EXPECT_NE(form.FooterPrevPage->text(), QStringLiteral("7")) << "shows an arrow";
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainFormTest, PageChangingRunsBeforeTheSwitchAndMayRefuse) {
  ui::TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 30000));
  // Each handler call records the active index at call time and the index requested, so order and
  // timing are both checked.
  std::vector<std::pair<int, int>> calls;  // (page then, page asked for)
  bool refuse = false;
  form.MainPageControl->OnPageChanging = [&](ui::TPageControl* c, int next, bool& allow) {
    calls.emplace_back(c->ActivePageIndex(), next);
    // Setting allow to false must cancel the switch while the handler still runs.
    allow = !refuse;
  };
  auto& tabs = form.MainPageControl->Tabs();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
  EXPECT_EQ(form.MainPageControl->ActivePageIndex(), 3);
  refuse = true;
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
  EXPECT_EQ(form.MainPageControl->ActivePageIndex(), 3);
  // The first pair shows page 0 was active at start; the second shows the refused click still
  // called the handler from page 3.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {3, 1}}));
}

TEST_F(MainFormTest, HeaderAndFooterPaintTheirGradientsAndTabsTheirColours) {
  ui::TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 30000));
  form.MainPageControl->SetActivePageIndex(3);
  // Pixel checks use form coordinates, so each child rectangle below is mapped into the form
  // first.
  const QImage image = form.grab().toImage();
  // Setting this environment variable saves the rendered image for inspection; the checks run
  // either way.
  if (!qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) {
    image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QStringLiteral("/main_form.png"));
  }
  // The header runs from the frame colour through black (start) to grey (end).
  const QRect header(form.MainPanelHeader->mapTo(&form, QPoint(0, 0)), form.MainPanelHeader->size());
  const QColor middle = image.pixelColor(header.left() + 300, header.top() + header.height() / 2);
  // HSV value below 40 at half height means the gradient has reached black by the middle.
  EXPECT_LT(middle.value(), 40) << "black halfway down";
  const QColor bottom = image.pixelColor(header.left() + 300, header.bottom());
  EXPECT_NEAR(bottom.red(), 128, 8);
  // The footer runs from grey to black.
  const QRect footer(form.MainPanelFooter->mapTo(&form, QPoint(0, 0)), form.MainPanelFooter->size());
  EXPECT_GT(image.pixelColor(footer.left() + 300, footer.top()).value(), 100);
  EXPECT_LT(image.pixelColor(footer.left() + 300, footer.bottom()).value(), 20);
  // The active tab grey below its top band, the others silver; every tab framed in silver.
  auto& tabs = form.MainPageControl->Tabs();
  // Offset (3, 6) lies inside the tab below its top band; subtracting (0, 4) gives y 2, inside the
  // band, whose colour comes from the settings.
  const QPoint active = tabs.mapTo(&form, tabs.tabRect(3).topLeft() + QPoint(3, 6));
  const QPoint other = tabs.mapTo(&form, tabs.tabRect(0).topLeft() + QPoint(3, 6));
  EXPECT_EQ(image.pixelColor(active), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(other), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(image.pixelColor(active - QPoint(0, 4)),
            ui::SettingsValues::Instance().Colour(QStringLiteral("SettingsFormSelectedTabTopColor")));
  // At x 0 the active tab shows its silver frame, not its grey fill.
  EXPECT_EQ(image.pixelColor(tabs.mapTo(&form, tabs.tabRect(3).topLeft() + QPoint(0, 6))), QColor(0xC0, 0xC0, 0xC0));
}

}  // namespace
