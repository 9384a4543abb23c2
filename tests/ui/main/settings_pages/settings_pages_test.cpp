// The settings pages on the shown window: every stored value has its
// control, bound both ways; real clicks and keys on the buttons, spin edits
// and check boxes; "Save" that cannot write; each page grabbed to PNG.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>

#include "tests/ui/main/settings_pages/settings_form_fixture.h"
#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/window/colour_constants.h"
#include "ui/operations/dialogs/font_colour_dialog.h"

namespace {

QString S(const char* text) { return QString::fromLatin1(text); }

class SettingsPagesTest : public test_support::SettingsFormTest {
 protected:
  void SetUp() override {
    SettingsFormTest::SetUp();
    ShowForm();
    form->ShowView(0);
  }
  template <typename W>
  W* Control(const char* name) {
    auto* w = dynamic_cast<W*>(form->SettingsPages().Widget(S(name)));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Brings the page of Widget to the front, as a user's tab click does.
  void Reveal(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
      for (ui::TPageControl* pages : {form->SettingsPageControl, form->SettingsLibraryPageControl})
        for (int i = 0; i < pages->PageCount(); ++i)
          if (pages->Page(i) == w) pages->SetActivePageIndex(i);
    QApplication::processEvents();
  }
  // The folder the grabs go to, made here: tests run in any order, alone or
  // in parallel, so none may count on another having made it.
  static QString Shots() {
    const QString shots = QStringLiteral(ORBELANTO_SOURCE_DIR "/build-test/settings-shots/");
    QDir().mkpath(shots);
    return shots;
  }
};

TEST_F(SettingsPagesTest, EveryStoredValueHasItsNamedControl) {
  int bound = 0;
  for (const QString& control : values().Controls()) {
    if (values().Get(control).section.isEmpty()) continue;
    QWidget* w = form->SettingsPages().Widget(control);
    ASSERT_NE(w, nullptr) << control.toStdString();
    EXPECT_EQ(w->objectName(), control);
    EXPECT_EQ(form->findChild<QWidget*>(control), w) << "found by name from the form";
    ++bound;
  }
  EXPECT_GT(bound, 250);
  // The spin edits keep the entries' limits.
  auto* rows = Control<QSpinBox>("SettingsLibraryPanelRows");
  EXPECT_EQ(rows->minimum(), 0);
  EXPECT_EQ(rows->maximum(), 25);
}

TEST_F(SettingsPagesTest, AUserEditIsMarkedAndACodeChangeShowsWithoutAMark) {
  auto* columns = Control<QSpinBox>("SettingsLibraryPanelColumns");
  Reveal(columns);
  columns->setFocus();
  QTest::keyClick(columns, Qt::Key_Up);
  EXPECT_EQ(values().Integer(S("SettingsLibraryPanelColumns")), 4);
  EXPECT_TRUE(values().IsEdited(S("SettingsLibraryPanelColumns")));

  auto* email = Control<QLineEdit>("SettingsGeneralCddbEmail");
  values().SetText(S("SettingsGeneralCddbEmail"), S("me@example.net"));
  EXPECT_EQ(email->text(), S("me@example.net"));
  EXPECT_FALSE(values().IsEdited(S("SettingsGeneralCddbEmail")));

  auto* tabs = Control<QCheckBox>("SettingsFormTabVisibleCheckBox");
  values().SetBoolean(S("SettingsFormTabVisibleCheckBox"), false);
  EXPECT_FALSE(tabs->isChecked());
  EXPECT_FALSE(form->MainPageControl->TabsVisible()) << "a change by code fires the page's handler";

  auto* driver = Control<QComboBox>("SettingsPlayTagPlayerSelectDriver");
  EXPECT_EQ(driver->count(), 3);
  values().SetItemIndex(S("SettingsPlayTagPlayerSelectDriver"), 2);
  EXPECT_EQ(driver->currentIndex(), 2);
}

TEST_F(SettingsPagesTest, ButtonTagsChooseTheColourOrTheFontDialog) {
  form->colourAnswer = [](QColor& c) {
    c = QColor(0x12, 0x34, 0x56);
    return true;
  };
  form->fontAnswer = [](platform::ini::IniFont& f) {
    f.name = S("DejaVu Serif");
    f.size = 11;
    return true;
  };
  struct Case {
    const char* button;
    Qt::KeyboardModifiers keys;
    int colours, fonts;
  };
  const Case cases[] = {
      {"SettingsFormTabColorFont", Qt::NoModifier, 1, 0},       // tag 1
      {"SettingsFormTabColorFont", Qt::ControlModifier, 0, 1},  // tag 1 with Ctrl
      {"SettingsFormHeaderFontColor", Qt::NoModifier, 0, 1},    // tag 2
      {"SettingsFormHeaderFontColor", Qt::ControlModifier, 0, 1},
      {"SettingsFormGroupBorderColor", Qt::ControlModifier, 1, 0},  // tag 0
      {"SettingsLibraryPanelColor1", Qt::NoModifier, 1, 0},
      {"SettingsLibraryTopDetailFont2", Qt::NoModifier, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.keys ? " with Ctrl" : ""));
    auto* button = Control<ui::TColourFontButton>(c.button);
    Reveal(button);
    form->colourDialogs = form->fontDialogs = 0;
    QTest::mouseClick(button, Qt::LeftButton, c.keys);
    EXPECT_EQ(form->colourDialogs, c.colours);
    EXPECT_EQ(form->fontDialogs, c.fonts);
    QTest::mouseMove(button);  // a plain event: Ctrl is up again
    QTest::mouseClick(form->MainSettingSave, Qt::RightButton);
  }
  // The picks reached the values, marked as the user's, and show on the buttons.
  EXPECT_EQ(values().Colour(S("SettingsFormTabColorFont")), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(values().Get(S("SettingsFormTabColorFont")).value.font.name, S("DejaVu Serif"));
  EXPECT_EQ(values().Get(S("SettingsLibraryTopDetailFont2")).value.font.size, 11);
  auto* face = Control<ui::TColourFontButton>("SettingsLibraryPanelColor1");
  Reveal(face);
  const QImage shot = face->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(0x12, 0x34, 0x56));

  // A cancelled dialog changes nothing.
  form->colourAnswer = {};
  const auto before = values().Get(S("SettingsFormGroupBorderColor")).value;
  QTest::mouseClick(Control<ui::TColourFontButton>("SettingsFormGroupBorderColor"), Qt::LeftButton);
  EXPECT_EQ(values().Get(S("SettingsFormGroupBorderColor")).value, before);
}

TEST_F(SettingsPagesTest, FooterFontPlainClickEditsTheFontsColour) {
  form->colourAnswer = [](QColor& c) {
    c = QColor(Qt::yellow);
    return true;
  };
  auto* footer = Control<ui::TColourFontButton>("SettingsFormFooterFontColor");
  Reveal(footer);
  QTest::mouseClick(footer, Qt::LeftButton);
  EXPECT_EQ(values().FontColour(S("SettingsFormFooterFontColor")), QColor(Qt::yellow)) << "kept in the stored font";
}

TEST_F(SettingsPagesTest, RatingSpinEditsRunRound) {
  auto* align = Control<QSpinBox>("SettingsLibraryRatingAlign");
  Reveal(align);
  align->setFocus();
  values().SetInteger(S("SettingsLibraryRatingAlign"), 1);
  QTest::keyClick(align, Qt::Key_Down);
  EXPECT_EQ(values().Integer(S("SettingsLibraryRatingAlign")), 4);
  EXPECT_EQ(align->value(), 4);
  QTest::keyClick(align, Qt::Key_Up);
  EXPECT_EQ(align->value(), 1);

  auto* type = Control<QSpinBox>("SettingsLibraryTopRatingType");
  Reveal(type);
  type->setFocus();
  QTest::keyClick(type, Qt::Key_Down);  // 1 -> 0 -> 2
  EXPECT_EQ(type->value(), 2);
  QTest::keyClick(type, Qt::Key_Up);  // 2 -> 3 -> 1
  EXPECT_EQ(type->value(), 1);
}

// A width typed over the selected value is taken whole once the edit ends:
// the "at least twice the height" rule meets 240, not its first digit.
// A typed width below the rule's becomes twice the height at the end.
TEST_F(SettingsPagesTest, APanelWidthTypedIsTakenWhenTheEditEnds) {
  auto* width = Control<QSpinBox>("SettingsLibraryPanelWidth");
  Reveal(width);
  values().SetInteger(S("SettingsLibraryPanelHeight"), 70);
  values().SetInteger(S("SettingsLibraryPanelWidth"), 300);
  struct Case {
    const char* typed;
    int expected;
  };
  const Case cases[] = {{"240", 240}, {"90", 140}, {"1000", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    width->setFocus();
    width->selectAll();
    const int before = values().Integer(S("SettingsLibraryPanelWidth"));
    QTest::keyClicks(width, c.typed);
    EXPECT_EQ(values().Integer(S("SettingsLibraryPanelWidth")), before) << "nothing is applied while typing";
    EXPECT_EQ(width->text(), S(c.typed));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(values().Integer(S("SettingsLibraryPanelWidth")), c.expected);
    EXPECT_EQ(width->value(), c.expected);
  }
  // The arrows still step at once.
  QTest::keyClick(width, Qt::Key_Up);
  EXPECT_EQ(values().Integer(S("SettingsLibraryPanelWidth")), 1001);
}

TEST_F(SettingsPagesTest, ArtCheckBoxesSetTheSpacingAndSurviveNoRows) {
  auto* leftRight = Control<QCheckBox>("SettingsLibraryArtLeftRight");
  Reveal(leftRight);
  values().SetInteger(S("SettingsLibraryArtLeft"), 7);
  QTest::mouseClick(leftRight, Qt::LeftButton, {}, QPoint(4, leftRight->height() / 2));
  ASSERT_TRUE(values().Boolean(S("SettingsLibraryArtLeftRight")));
  EXPECT_EQ(leftRight->text(), S("Albumart left, width"));
  EXPECT_EQ(values().Integer(S("SettingsLibraryArtRight")), 25) << "90 - 2 * 5 - 3, cut to the spin edit's 25";
  QTest::mouseClick(leftRight, Qt::LeftButton, {}, QPoint(4, leftRight->height() / 2));
  EXPECT_EQ(values().Integer(S("SettingsLibraryArtRight")), 7) << "unchecked: right = left";
  EXPECT_EQ(leftRight->text(), S("Albumart left, right"));

  // Fixed counts with no rows: the height counts one row.
  values().SetBoolean(S("SettingsLibraryFixedColumns"), true);
  values().SetInteger(S("SettingsLibraryPanelRows"), 0);
  values().SetInteger(S("SettingsLibraryArtBottom"), 2);
  auto* topBottom = Control<QCheckBox>("SettingsLibraryArtTopBottom");
  QTest::mouseClick(topBottom, Qt::LeftButton, {}, QPoint(4, topBottom->height() / 2));
  EXPECT_TRUE(values().Boolean(S("SettingsLibraryArtTopBottom")));
  EXPECT_GE(values().Integer(S("SettingsLibraryArtBottom")), 0);
}

TEST_F(SettingsPagesTest, SaveThatCannotWriteSaysSoAndKeepsTheChangesPending) {
  form->LMDIniCtrl1.SetFileName(dir.filePath(S("no such folder/orbelanto.ini")));
  values().SetColour(S("SettingsFormGroupBorderColor"), *platform::ini::ColorFromText(S("clRed"), ui::ColourConstants()));
  core::SettingsChanged = true;
  Reveal(form->MainSettingSave);
  QTest::mouseClick(form->MainSettingSave, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(S("Unable to write to "))) << messages[0].toStdString();
  EXPECT_TRUE(core::SettingsChanged);

  form->LMDIniCtrl1.SetFileName(settings);
  QTest::mouseClick(form->MainSettingSave, Qt::LeftButton);
  EXPECT_FALSE(core::SettingsChanged);
  EXPECT_EQ(StoredForm(S("SettingsFormGroupBorderColor")), S("clRed"));
}

// The button runs the update check; without an update site it says so and fetches nothing.
TEST_F(SettingsPagesTest, CheckForUpdatesRunsTheCheck) {
  QStringList asked;
  core::SetConfirmHandler([&asked](const QString& text, int) {
    asked << text;
    return int(core::kResultOk);
  });
  form->UpdateUrl.clear();
  form->DownloadUrl.clear();
  Reveal(form->SettingsGeneralCheckForUpdate);
  QTest::mouseClick(form->SettingsGeneralCheckForUpdate, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(S("The update check failed: "))) << asked[0].toStdString();
}

// Each page (and each of the library page's own) as PNG in the build folder,
// to look at; the probes check that each shows its controls on the page's ground.
TEST_F(SettingsPagesTest, TheSelectedTabTopAndTheTabFramesTakeTheirColours) {
  const QColor top(0x10, 0xA0, 0x30), frame(0xC0, 0x10, 0x20), tab(0xE0, 0xE0, 0x40), selected(0x40, 0x40, 0xE0);
  values().SetColour(S("SettingsFormTabColorFont"), ui::FromQColor(tab));
  values().SetColour(S("SettingsFormSelectedTabColorFont"), ui::FromQColor(selected));
  values().SetColour(S("SettingsFormGroupBorderColor"), ui::FromQColor(frame));
  // The top colour as the user picks it on its button.
  form->colourAnswer = [&](QColor& c) {
    c = top;
    return true;
  };
  auto* button = Control<ui::TColourFontButton>("SettingsFormSelectedTabTopColor");
  Reveal(button);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(values().Colour(S("SettingsFormSelectedTabTopColor")), top);
  const QString shots = Shots();
  for (ui::TPageControl* pages : {form->MainPageControl, form->SettingsPageControl}) {
    SCOPED_TRACE(pages->objectName().toStdString());
    QTabBar& bar = pages->Tabs();
    const QImage shot = bar.grab().toImage();
    EXPECT_TRUE(shot.save(shots + pages->objectName() + QStringLiteral("_tabs.png")));
    const int active = pages->ActivePageIndex();
    const QRect on = bar.tabRect(active), off = bar.tabRect(active == 0 ? 1 : 0);
    EXPECT_EQ(shot.pixelColor(on.center().x(), on.top() + 2), top) << "the active tab's top";
    EXPECT_EQ(shot.pixelColor(on.center().x(), on.top() + 6), selected);
    EXPECT_EQ(shot.pixelColor(off.center().x(), off.top() + 2), tab) << "no band on another tab";
    for (const QRect& r : {on, off}) {
      EXPECT_EQ(shot.pixelColor(r.left(), r.center().y()), frame);
      EXPECT_EQ(shot.pixelColor(r.right(), r.center().y()), frame);
      EXPECT_EQ(shot.pixelColor(r.center().x() + 3, r.top()), frame);
      EXPECT_EQ(shot.pixelColor(r.center().x() + 3, r.bottom()), frame);
    }
  }
}

TEST_F(SettingsPagesTest, TheLibraryMarginsReachThePreviewAndTheAlbumGrid) {
  values().SetColour(S("SettingsLibraryPanelColor1"), ui::FromQColor(QColor(0xF0, 0xE0, 0x10)));
  form->SettingsPageControl->SetActivePageIndex(2);
  form->SettingsLibraryPageControl->SetActivePageIndex(0);
  // The preview's panel stands Width from its left and Height from its top;
  // the album grid leaves Width free at its right.
  const QString shots = Shots();
  const auto check = [&](int width, int height) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const QColor face = values().Colour(S("SettingsLibraryPanelColor1"));
    QApplication::processEvents();
    const QImage preview = form->SettingsLibraryLibraryExample->grab().toImage();
    EXPECT_TRUE(preview.save(shots + QStringLiteral("library_preview_%1.png").arg(width)));
    const QColor ground = preview.pixelColor(preview.width() - 1, preview.height() - 1);
    ASSERT_NE(ground, face);
    const int middle = height + 30;
    EXPECT_EQ(preview.pixelColor(width - 1, middle), ground) << "left of the panel";
    EXPECT_NE(preview.pixelColor(width + 1, middle), ground) << "the panel's edge";
    EXPECT_EQ(preview.pixelColor(width + 60, height - 1), ground) << "above the panel";
    EXPECT_EQ(preview.pixelColor(width + 150, height + 2), face);
    form->ShowView(6);
    QApplication::processEvents();
    EXPECT_EQ(form->DBCtrlGrid1->geometry().right(), form->PanelAlbums->width() - 1 - width);
    EXPECT_EQ(form->DBCtrlGrid1->x(), 0);
    form->ShowView(0);
  };
  auto* border = Control<QSpinBox>("SettingsLibraryPanelBorderWidth");
  Reveal(border);
  border->setFocus();
  for (int i = 0; i < 7; ++i) QTest::keyClick(border, Qt::Key_Up);  // 5 -> 12
  values().SetInteger(S("SettingsLibraryPanelBorderHeight"), 9);
  check(12, 9);
  // Stored margins show from the start.
  WriteSettings("[Library]\nSettingsLibraryPanelBorderWidth=20\nSettingsLibraryPanelBorderHeight=14\n");
  form->LoadAllSettings();
  form->SettingsPageControl->SetActivePageIndex(2);
  form->SettingsLibraryPageControl->SetActivePageIndex(0);
  check(20, 14);
}

// The panel width typed on the page (300 -> 240) gives the album grid
// another column; the preview's sample panel takes the width the grid's
// panels then have, while the grid is out of sight behind the settings, and
// the top preview the height of a grid row.
TEST_F(SettingsPagesTest, ThePreviewsFollowThePanelSizeTheAlbumGridTakes) {
  form->resize(1024, 600);
  const QColor face(0xF0, 0xE0, 0x10), top(0x20, 0xC0, 0xE0);
  values().SetColour(S("SettingsLibraryPanelColor1"), ui::FromQColor(face));
  values().SetColour(S("SettingsLibraryTopColor1"), ui::FromQColor(top));
  form->ShowView(6);
  QApplication::processEvents();
  form->ShowView(0);
  // The rightmost pixel of Colour on row Y of a grab, -1 when none.
  const auto rightmost = [](const QImage& shot, int y, const QColor& colour) {
    for (int x = shot.width() - 1; x >= 0; --x)
      if (shot.pixelColor(x, y) == colour) return x;
    return -1;
  };
  const auto lowest = [](const QImage& shot, int x, const QColor& colour) {
    for (int y = shot.height() - 1; y >= 0; --y)
      if (shot.pixelColor(x, y) == colour) return y;
    return -1;
  };
  const auto type = [&](const char* control, const char* typed) {
    auto* spin = Control<QSpinBox>(control);
    Reveal(spin);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, S(typed));
    QTest::keyClick(spin, Qt::Key_Return);
    QApplication::processEvents();
  };
  // The previews and the grid's panel size, the grid looked at in its own view.
  struct Seen {
    int faceRight, headerBottom, width, height;
  };
  const auto look = [&](const QString& name) {
    form->SettingsPageControl->SetActivePageIndex(2);
    form->SettingsLibraryPageControl->SetActivePageIndex(0);
    QApplication::processEvents();
    const QImage library = form->SettingsLibraryLibraryExample->grab().toImage();
    form->SettingsLibraryPageControl->SetActivePageIndex(1);
    QApplication::processEvents();
    const QImage header = form->SettingsLibraryTopExample->grab().toImage();
    EXPECT_TRUE(library.save(
        Shots() + QStringLiteral("library_preview_%1.png").arg(name)));
    form->ShowView(6);
    QApplication::processEvents();
    Seen seen{rightmost(library, values().Integer(S("SettingsLibraryPanelBorderHeight")) + 20, face),
              lowest(header, header.width() / 2, top), form->DBCtrlGrid1->PanelWidth(),
              form->DBCtrlGrid1->PanelHeight()};
    form->ShowView(0);
    return seen;
  };
  // As shown with the grid laid out: the previews' edges for the grid's panels.
  const Seen first = look(S("first"));
  ASSERT_GT(first.faceRight, 0);
  ASSERT_GT(first.headerBottom, 0);
  struct Step {
    const char* control;
    const char* typed;
  };
  for (const Step& step : {Step{"SettingsLibraryPanelWidth", "240"}, Step{"SettingsLibraryPanelHeight", "120"}}) {
    SCOPED_TRACE(step.control);
    const int columns = form->DBCtrlGrid1->ColCount(), rows = form->DBCtrlGrid1->RowCount();
    type(step.control, step.typed);
    ASSERT_TRUE(form->DBCtrlGrid1->ColCount() != columns || form->DBCtrlGrid1->RowCount() != rows)
        << "the grid's counts follow the panel size";
    const Seen now = look(S(step.typed));
    EXPECT_EQ(now.faceRight - first.faceRight, now.width - first.width) << "the grid's panels are " << now.width;
    EXPECT_EQ(now.headerBottom - first.headerBottom, now.height - first.height)
        << "the grid's rows are " << now.height;
  }
}

// At the window's default size, 1024 x 600, every page shows whole: no
// scroll bar, every control inside the page's view (the song panel page's
// preview and fourth column of sizes lay past the right edge, and most pages
// ran below the bottom). Each page is grabbed to PNG to look at.
TEST_F(SettingsPagesTest, EveryPageFitsTheWindowsDefaultSize) {
  form->resize(1024, 600);
  const QString shots = Shots();
  int n = 0;
  for (int page = 0; page < 4; ++page) {
    form->SettingsPageControl->SetActivePageIndex(page);
    for (int sub = 0; sub < (page == 2 ? 3 : 1); ++sub) {
      if (page == 2) form->SettingsLibraryPageControl->SetActivePageIndex(sub);
      QApplication::processEvents();
      ++n;
      SCOPED_TRACE(testing::Message() << "page " << n);
      EXPECT_TRUE(form->grab().toImage().save(shots + QStringLiteral("default_size_page%1.png").arg(n)));
      QScrollArea* shown = nullptr;
      for (QScrollArea* area : form->MainSettingsTab->findChildren<QScrollArea*>())
        if (area->isVisible()) shown = area;
      ASSERT_NE(shown, nullptr);
      EXPECT_FALSE(shown->horizontalScrollBar()->isVisible()) << shown->objectName().toStdString();
      EXPECT_FALSE(shown->verticalScrollBar()->isVisible()) << shown->objectName().toStdString();
      const QRect view = shown->viewport()->rect();
      for (QWidget* control : shown->widget()->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->objectName().isEmpty()) continue;
        const QRect at(control->mapTo(shown->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(view.contains(at)) << control->objectName().toStdString() << " stands at " << at.x() << ","
                                       << at.y() << " " << at.width() << "x" << at.height();
      }
    }
  }
}

// Tab walks each group's rows as they read: left to right along a row, then
// the next row down (a check box heading its row's fields came after them).
TEST_F(SettingsPagesTest, TabWalksEachGroupsRowsAsTheyRead) {
  form->resize(1024, 600);
  // The window's focus chain once round, each widget with its place in it.
  QHash<const QWidget*, int> chain;
  QWidget* const window = form.get();
  QWidget* w = window;
  do {
    chain.insert(w, chain.size());
    w = w->nextInFocusChain();
  } while (w && w != window && !chain.contains(w));
  int grids = 0;
  for (QGridLayout* grid : form->MainSettingsTab->findChildren<QGridLayout*>()) {
    std::vector<QWidget*> reading;
    for (int row = 0; row < grid->rowCount(); ++row)
      for (int column = 0; column < grid->columnCount(); ++column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        QWidget* control = item ? item->widget() : nullptr;
        // A control across several columns stands in each of them.
        if (!control || (control->focusPolicy() & Qt::TabFocus) == 0 ||
            (!reading.empty() && reading.back() == control))
          continue;
        reading.push_back(control);
      }
    if (reading.size() < 2) continue;
    ++grids;
    for (size_t i = 1; i < reading.size(); ++i) {
      EXPECT_LT(chain.value(reading[i - 1], -1), chain.value(reading[i], -1))
          << reading[i - 1]->objectName().toStdString() << " then " << reading[i]->objectName().toStdString();
    }
  }
  EXPECT_GT(grids, 10);
}

TEST_F(SettingsPagesTest, EveryPageGrabs) {
  form->resize(1234, 850);
  values().SetColour(S("SettingsLibraryPanelColor1"), *platform::ini::ColorFromText(S("clYellow"), ui::ColourConstants()));
  form->ApplyLookSettings();
  const QString shots = Shots();
  int n = 0;
  for (int page = 0; page < 4; ++page) {
    form->SettingsPageControl->SetActivePageIndex(page);
    const int subPages = page == 2 ? 3 : 1;
    for (int sub = 0; sub < subPages; ++sub) {
      if (page == 2) form->SettingsLibraryPageControl->SetActivePageIndex(sub);
      QApplication::processEvents();
      const QImage shot = form->grab().toImage();
      EXPECT_TRUE(shot.save(shots + QStringLiteral("page%1.png").arg(++n)));
      // Something other than the page's ground is drawn in its upper half.
      const QColor ground = shot.pixelColor(form->width() / 2, form->height() - 80);
      int others = 0;
      for (const int y : {shot.height() / 5, shot.height() / 4, shot.height() / 3})
        for (int x = 20; x < shot.width() - 20; x += 7) others += shot.pixelColor(x, y) != ground ? 1 : 0;
      EXPECT_GT(others, 5) << "page " << n;
    }
  }
  // The library panel preview draws the panel colour just set.
  form->SettingsPageControl->SetActivePageIndex(2);
  form->SettingsLibraryPageControl->SetActivePageIndex(0);
  QApplication::processEvents();
  const QImage preview = form->SettingsLibraryLibraryExample->grab().toImage();
  int yellow = 0;
  for (int x = 0; x < preview.width(); x += 3) yellow += preview.pixelColor(x, 20) == QColor(Qt::yellow) ? 1 : 0;
  EXPECT_GT(yellow, 10);
}

// Each box of the tag-kind groups carries the one caption it has at every
// moment: as built, after the load's apply, and while tags are saved as version 2.4.
class SettingsPagesAsBuilt : public test_support::SettingsFormTest {};

TEST_F(SettingsPagesAsBuilt, TagKindBoxesHaveOneCaptionFromTheStart) {
  const struct {
    const char* format;
    const char* own;
    const char* ownCaption;
  } groups[] = {{"Ape", "APE", "Save as APE v2 tag"},
                {"Flac", "FLA", "Save as FLAC tag"},
                {"Ogg", "OGG", "Save as OGG tag"},
                {"Mp3", "APE", "Save as APE v2 tag"}};
  const auto check = [&](const char* moment, bool version24) {
    for (const auto& g : groups) {
      const QString prefix = S("SettingsPlayTagTag") + S(g.format);
      const QList<QPair<QString, QString>> boxes = {
          {prefix + S("v11"), S("Save as ID3 v1.1 tag")},
          {prefix + S("v23"), version24 ? S("Save as ID3 v2.4 tag") : S("Save as ID3 v2.3 tag")},
          {prefix + S(g.own), S(g.ownCaption)},
          {prefix + S("DEL"), S("Delete unused tags")}};
      for (const auto& [name, caption] : boxes) {
        auto* box = dynamic_cast<QCheckBox*>(form->SettingsPages().Widget(name));
        ASSERT_NE(box, nullptr) << name.toStdString();
        EXPECT_EQ(box->text(), caption) << moment << ": " << name.toStdString();
      }
    }
  };
  check("as built", false);
  form->LoadAllSettings();
  check("after the load", false);
  ShowForm();
  values().SetBoolean(S("SettingsPlayTagTagv24"), true);
  check("saving version 2.4", true);
  values().SetBoolean(S("SettingsPlayTagTagv24"), false);
  check("saving version 2.3 again", false);
}

}  // namespace

namespace {

// The font-and-colour dialog on its own: the choice shown and read back, an
// unknown family kept, its colour picker, grabbed to PNG with Qt's colour dialog.
TEST_F(SettingsPagesTest, TheFontDialogKeepsItsChoiceAndPicksAColour) {
  ui::TFontColourDialog dialog(form.get());
  QFont shown(S("No Such Family"), 14);
  shown.setBold(true);
  dialog.SetChoice(shown, QColor(Qt::red));
  EXPECT_EQ(dialog.ChosenFont().family(), S("No Such Family"));
  EXPECT_EQ(dialog.ChosenFont().pointSize(), 14);
  EXPECT_TRUE(dialog.ChosenFont().bold());
  int asked = 0;
  dialog.PickColour = [&](QColor& c) {
    ++asked;
    c = QColor(Qt::blue);
    return true;
  };
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
  QTest::mouseClick(dialog.FontColour, Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialog.ChosenColour(), QColor(Qt::blue));
  dialog.FontSize->setFocus();
  dialog.FontSize->selectAll();
  QTest::keyClicks(dialog.FontSize, S("40"));
  EXPECT_EQ(dialog.ChosenFont().pointSize(), 40);
  QApplication::processEvents();
  const QImage sample = dialog.Sample->grab().toImage();
  int blue = 0;
  for (int y = 0; y < sample.height(); ++y)
    for (int x = 0; x < sample.width(); ++x) blue += QColor(sample.pixel(x, y)).blue() > 200 && QColor(sample.pixel(x, y)).red() < 80;
  EXPECT_GT(blue, 50) << "the sample is drawn in the chosen colour";
  const QString shots = Shots();
  EXPECT_TRUE(dialog.grab().save(shots + S("font_dialog.png")));

  QColorDialog colours(QColor(Qt::darkCyan), form.get());
  colours.setOption(QColorDialog::DontUseNativeDialog, true);
  colours.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&colours, 30000));
  EXPECT_TRUE(colours.grab().save(shots + S("colour_dialog.png")));
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), 2);
}

}  // namespace
