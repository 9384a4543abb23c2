#pragma once
// Panel painters on a shown main form over a small real library: grabs of
// grid cells and header boxes, probed pixel by pixel. Pictures come from
// ffmpeg, so the painters read JPEG and PNG files a real encoder made.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <functional>

#include "tests/platform/image/image_peers.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/main/window/form_library.h"
#include "ui/main/painters/panel_painter_layout.h"

namespace test_support {

class PanelPainterTest : public FormLibraryTest {
 protected:
  // Before the application object is made: GLib's event dispatcher keeps
  // thread-local memory that the leak checker reports. For these tests only
  // (other tests share the program).
  static void SetUpTestSuite() { qputenv("QT_NO_GLIB", "1"); }
  ui::SettingsValues& settings() { return ui::SettingsValues::Instance(); }
  void SetInteger(const char* control, int value) { settings().SetInteger(QString::fromLatin1(control), value); }
  void SetBoolean(const char* control, bool value) { settings().SetBoolean(QString::fromLatin1(control), value); }
  void SetText(const char* control, const QString& value) { settings().SetText(QString::fromLatin1(control), value); }
  // Colours as the settings keep them: 0x00BBGGRR.
  static platform::ini::ColorValue Bgr(const QColor& c) {
    return platform::ini::ColorValue(c.red() | (c.green() << 8) | (c.blue() << 16));
  }
  void SetColour(const QString& control, const QColor& colour) { settings().SetColour(control, Bgr(colour)); }
  void SetFont(const QString& control, int size, const QColor& colour) {
    platform::ini::IniFont font = settings().Get(control).value.font;
    font.size = size;
    font.color = Bgr(colour);
    settings().SetFont(control, font);
  }
  QFont Font(const QString& control) { return settings().Font(control); }

  // A picture of one colour made by ffmpeg, as File (its extension names the format).
  QByteArray SolidPicture(const QString& name, const char* colour, int width, int height, const char* pixelFormat) {
    return image_test::SolidPicture(dir.filePath(name), colour, width, height, pixelFormat);
  }

  // Yellow: no line's ink has that colour.
  QByteArray YellowJpeg() { return SolidPicture(QStringLiteral("yellow.jpg"), "yellow", 100, 100, "yuvj444p"); }

  // Album rows with a picture and a rating; the album table stays on the first.
  void AddAlbumRow(const QString& album, const QByteArray& picture, const QVariant& rating) {
    AddAlbum(album);  // the cursor stays on the posted row
    albums().Edit();
    albums().SetValue(QStringLiteral("image"), picture.isEmpty() ? QVariant() : QVariant(picture));
    albums().SetValue(QStringLiteral("rating"), rating);
    albums().Post();
    albums().First();
  }

  void AddStationRow(const QString& name, const QString& genre, const QByteArray& realImage = {}) {
    stations().Append();
    stations().SetValue(QStringLiteral("Name"), name);
    stations().SetValue(QStringLiteral("Genre"), genre);
    if (!realImage.isEmpty()) stations().SetValue(QStringLiteral("RealImage"), realImage);
    stations().Post();
    stations().First();
  }

  // Cols x Rows cells of Width x Height: the grids fill their panes, so the
  // grid is taken out of its pane's layout and given the size of those cells.
  static void FixCells(ui::TDBCtrlGrid* grid, int cols, int rows, int width = 392, int height = 105) {
    if (QLayout* layout = grid->parentWidget() ? grid->parentWidget()->layout() : nullptr) layout->removeWidget(grid);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->setGeometry(0, 0, cols * width, rows * height);
  }

  // The grid as the screen would show it after its paint.
  static QImage Grab(ui::TDBCtrlGrid* grid) { return grid->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static QImage GrabCell(ui::TDBCtrlGrid* grid, int index) { return Grab(grid).copy(grid->CellRect(index)); }
  static QImage GrabBox(QWidget* box) { return box->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Saved for a look by eye when ORBELANTO_GRAB_DIR is set.
  static void Save(const QImage& image, const char* name) {
    if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
    image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + QLatin1String(name));
  }

  static bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; !done(); waited += 10) {
      if (waited > ms) return false;
      QTest::qWait(10);
    }
    return true;
  }

  using PixelTest = std::function<bool(QColor)>;
  static PixelTest Near(const QColor& target, int tolerance = 40) {
    return [target, tolerance](QColor c) {
      return std::abs(c.red() - target.red()) <= tolerance && std::abs(c.green() - target.green()) <= tolerance &&
             std::abs(c.blue() - target.blue()) <= tolerance;
    };
  }
  // Strongly one colour: that channel high, the other two low (text ink is blended).
  static PixelTest Ink(char channel) {
    return [channel](QColor c) {
      const int r = c.red(), g = c.green(), b = c.blue();
      if (channel == 'r') return r > 150 && g < 100 && b < 100;
      if (channel == 'g') return g > 150 && r < 100 && b < 100;
      return b > 150 && r < 100 && g < 100;
    };
  }
  static int Count(const QImage& image, const QRect& area, const PixelTest& test) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  }
  // The first and last rows (and columns) with a matching pixel; -1 when none.
  static int TopRow(const QImage& image, const PixelTest& test, QRect area = {}) {
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (test(image.pixelColor(x, y))) return y;
    return -1;
  }
  static int BottomRow(const QImage& image, const PixelTest& test) {
    for (int y = image.height() - 1; y >= 0; --y)
      for (int x = 0; x < image.width(); ++x)
        if (test(image.pixelColor(x, y))) return y;
    return -1;
  }
  static int LeftColumn(const QImage& image, const PixelTest& test) {
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (test(image.pixelColor(x, y))) return x;
    return -1;
  }
  static int RightColumn(const QImage& image, const PixelTest& test) {
    for (int x = image.width() - 1; x >= 0; --x)
      for (int y = 0; y < image.height(); ++y)
        if (test(image.pixelColor(x, y))) return x;
    return -1;
  }
};

}  // namespace test_support
