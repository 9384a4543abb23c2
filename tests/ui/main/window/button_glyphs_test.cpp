// The header's player buttons and the headers' view buttons show their
// pictures on the shown form, light up under the mouse, and the stop button
// shows pause, stop and play apart. Probed pixel by pixel on grabs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTemporaryDir>
#include <QTest>

#include "core/folders.h"
#include "tests/support/widget_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

using ui::TSpeedButton;

void Save(const QImage& image, const QString& name) {
  if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
  image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + name);
}

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Pixels of the middle square (Size wide) of Image that differ clearly from
// the same pixels of Ground.
int DrawnPixels(const QImage& image, const QImage& ground, int size) {
  int drawn = 0;
  const int x0 = (image.width() - size) / 2, y0 = (image.height() - size) / 2;
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) {
      if (Distance(image.pixel(x, y), ground.pixel(x, y)) > 60) ++drawn;
    }
  }
  return drawn;
}

int Lightness(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

class ButtonGlyphsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
    QApplication::processEvents();
  }

  // The button as the header shows it, and the header's background behind it.
  QImage InHeader(TSpeedButton* button) {
    const QRect place(button->mapTo(form->MainPanelHeader, QPoint(0, 0)), button->size());
    return form->MainPanelHeader->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage HeaderGround(TSpeedButton* button) {
    const QRect place(button->mapTo(form->MainPanelHeader, QPoint(0, 0)), button->size());
    return form->HeaderBackGround->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
  }
  static void Enter(QWidget* w) {
    const QPointF local = QRectF(w->rect()).center();
    QEnterEvent event(local, local, w->mapToGlobal(local));
    QApplication::sendEvent(w, &event);
  }
  static void Leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
  }

  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
};

TEST_F(ButtonGlyphsTest, EveryHeaderButtonShowsItsPictureOnTheHeaderAndLightsUpUnderTheMouse) {
  Save(form->MainPanelHeader->grab().toImage(), QStringLiteral("header_buttons.png"));
  QList<QImage> normals;
  for (TSpeedButton* button : form->HeaderButtons()) {
    SCOPED_TRACE(button->objectName().toStdString());
    const QImage normal = InHeader(button);
    const QImage ground = HeaderGround(button);
    EXPECT_GT(DrawnPixels(normal, ground, 16), 40) << "a picture in the middle";
    // The glyph's corners are the header's own gradient: no square around the picture.
    EXPECT_LE(Distance(normal.pixel(0, 0), ground.pixel(0, 0)), 12);
    EXPECT_LE(Distance(normal.pixel(31, 31), ground.pixel(31, 31)), 12);

    Enter(button);
    const QImage hover = InHeader(button);
    Save(form->MainPanelHeader->grab().toImage(), button->objectName() + QStringLiteral("_hover.png"));
    EXPECT_GT(DrawnPixels(hover, normal, 32), 40) << "lit under the mouse";
    EXPECT_GT(DrawnPixels(hover, ground, 16), 40) << "still the picture, not a blank square";
    Leave(button);
    EXPECT_EQ(InHeader(button), normal) << "back to normal when the mouse leaves";
    normals << normal;
  }
  // Six different pictures: menu, previous, stop, play, next and exit are told apart.
  for (int i = 0; i < normals.size(); ++i) {
    for (int j = i + 1; j < normals.size(); ++j) EXPECT_NE(normals[i], normals[j]) << i << " " << j;
  }
}

TEST_F(ButtonGlyphsTest, TheStopButtonShowsPauseWhilePlayingAndStopWhilePaused) {
  // The player's handlers: paused shows stop (the next press stops), playing
  // or stopped shows pause (the next press pauses).
  form->SetStopButtonState(ui::kPictureStop);
  const QImage stop = InHeader(form->HeaderPlayerStop);
  form->SetStopButtonState(ui::kPicturePause);
  const QImage pause = InHeader(form->HeaderPlayerStop);
  const QImage play = InHeader(form->HeaderPlayerPlay);
  Save(stop, QStringLiteral("stop_button_stop.png"));
  Save(pause, QStringLiteral("stop_button_pause.png"));
  EXPECT_EQ(form->HeaderPlayerStop->Tag, ui::kPicturePause);
  // Pause: two bars with a dark gap between them.
  EXPECT_GT(Lightness(pause, 12, 16), Lightness(pause, 16, 16) + 80);
  EXPECT_GT(Lightness(pause, 20, 11), Lightness(pause, 16, 11) + 80);
  // Stop: one filled square, its middle and corners alike.
  EXPECT_GT(Lightness(stop, 16, 16), Lightness(pause, 16, 16) + 80);
  EXPECT_NEAR(Lightness(stop, 12, 12), Lightness(stop, 16, 16), 20);
  EXPECT_NEAR(Lightness(stop, 20, 20), Lightness(stop, 16, 16), 20);
  // Play: a triangle pointing right, so its upper right is dark where stop is lit.
  EXPECT_GT(Lightness(play, 16, 16), Lightness(pause, 16, 16) + 80);
  EXPECT_GT(Lightness(stop, 20, 11), Lightness(play, 20, 11) + 80);
}

TEST_F(ButtonGlyphsTest, EveryViewButtonShowsItsPictureAndLightsUpUnderTheMouse) {
  form->ShowView(7);
  QApplication::processEvents();
  Save(form->PanelAlbumPanel->grab().toImage(), QStringLiteral("album_header_buttons.png"));
  for (TSpeedButton* button : form->ViewButtons()) {
    SCOPED_TRACE(button->objectName().toStdString());
    const QImage normal = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage corner(normal.size(), QImage::Format_RGB32);
    corner.fill(normal.pixel(0, 0));
    EXPECT_GT(DrawnPixels(normal, corner, 16), 20) << "a picture in the middle";
    Enter(button);
    const QImage hover = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(DrawnPixels(hover, normal, 24), 20);
    Leave(button);
    EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_RGB32), normal);
  }
}

TEST_F(ButtonGlyphsTest, AReplacedPictureShowsOnceTheGlyphsAreRefreshed) {
  // The look settings load pictures into the lists; the glyphs follow.
  const QImage before = InHeader(form->HeaderMainMenu);
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(form->ImageList1.Replace(ui::kPictureMenu, red));
  EXPECT_FALSE(form->ImageList1.Replace(ui::kHeaderPictureCount, red));
  form->RefreshButtonGlyphs();
  const QImage after = InHeader(form->HeaderMainMenu);
  EXPECT_NE(after, before);
  EXPECT_EQ(QColor(after.pixel(16, 16)), QColor(Qt::red));
}

}  // namespace
