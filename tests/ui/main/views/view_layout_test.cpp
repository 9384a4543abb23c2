// The grids of the station list and the album songs are laid out before
// their page first shows, on a form of the built-in size: the first visit
// looks as every later one does, every panel row and column fits its pane,
// and the songs grid and the album header span the page (on the shell
// tests' monitors, where the form keeps its built-in 1234 x 850).

#include <QApplication>

#include "tests/ui/main/window/form_library.h"
#include "tests/ui/main/window/shell_application.h"

namespace {

using test_support::FormLibraryTest;
using ui::TDBCtrlGrid;

struct GridLayout {
  int cols, rows, panelWidth, panelHeight;
  QRect place;  // in the pane
  bool operator==(const GridLayout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GridLayout& g) {
  return out << g.cols << "x" << g.rows << " of " << g.panelWidth << "x" << g.panelHeight << " at " << g.place.x()
             << "," << g.place.y() << " " << g.place.width() << "x" << g.place.height();
}

class ViewLayoutTest : public FormLibraryTest {
 protected:
  // On a monitor that holds the form at its built-in size.
  void SetUp() override {
    test_support::EnsureShellApplication();
    FormLibraryTest::SetUp();
  }
  static GridLayout Layout(TDBCtrlGrid* grid, QWidget* pane) {
    return {grid->ColCount(), grid->RowCount(), grid->PanelWidth(), grid->PanelHeight(),
            QRect(grid->mapTo(pane, QPoint(0, 0)), grid->size())};
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(10);
    }
  }
  static void Save(const QImage& image, const QString& name) {
    if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
    image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + name);
  }
  // Pixels of Area in Image close to Colour.
  static int Near(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     30
                 ? 1
                 : 0;
      }
    }
    return n;
  }
  // Every cell lies inside the pane, and the pane holds no room for another
  // column or row of the built-in panel size.
  void ExpectFits(const GridLayout& g, QWidget* pane) {
    const ui::SettingsValues& s = ui::SettingsValues::Instance();
    const int width = s.Integer(QStringLiteral("SettingsLibraryPanelWidth"));
    const int height = s.Integer(QStringLiteral("SettingsLibraryPanelHeight"));
    EXPECT_GE(g.place.left(), 0);
    EXPECT_GE(g.place.top(), 0);
    EXPECT_LE(g.place.left() + g.cols * g.panelWidth, pane->width()) << "every column shows";
    EXPECT_LE(g.place.top() + g.rows * g.panelHeight, pane->height()) << "every row shows";
    EXPECT_LE(g.cols * g.panelWidth, g.place.width());
    EXPECT_LE(g.rows * g.panelHeight, g.place.height());
    EXPECT_GE(g.panelWidth, width);
    EXPECT_GE(g.panelHeight, height);
    EXPECT_LT(pane->width() - g.cols * g.panelWidth, width) << "no room left for another column";
    EXPECT_LT(pane->height() - g.rows * g.panelHeight, height) << "no room left for another row";
  }
};

TEST_F(ViewLayoutTest, TheStationListFitsItsPageAtTheFirstVisitAsLater) {
  for (int i = 1; i <= 60; ++i) AddStation(QStringLiteral("Station %1").arg(i, 2, 10, QLatin1Char('0')));
  AddAlbums({QStringLiteral("Alpha")});
  Show();
  ASSERT_EQ(form->size(), QSize(1234, 850));

  form->ShowView(4);
  Settle();
  const GridLayout first = Layout(form->DBCtrlGrid4, form->PanelRadios);
  const QImage firstGrab = form->PanelRadios->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Save(form->grab().toImage(), QStringLiteral("radio_first_visit.png"));
  {
    SCOPED_TRACE("first visit");
    ExpectFits(first, form->PanelRadios);
  }
  // The last cell (bottom right) holds a station: its white panel shows in the pane.
  const int last = first.cols * first.rows - 1;
  const QRect lastCell = form->DBCtrlGrid4->CellRect(last).translated(first.place.topLeft());
  EXPECT_GT(Near(firstGrab, lastCell, Qt::white), lastCell.width() * lastCell.height() / 2)
      << "the last panel is drawn inside the pane";

  form->ShowView(6);
  Settle();
  form->ShowView(4);
  Settle();
  const GridLayout later = Layout(form->DBCtrlGrid4, form->PanelRadios);
  EXPECT_EQ(later, first) << "later visits look like the first";
  EXPECT_EQ(form->PanelRadios->grab().toImage().convertToFormat(QImage::Format_RGB32), firstGrab);
}

TEST_F(ViewLayoutTest, TheAlbumSongsAndTheirHeaderSpanThePageAtTheFirstVisit) {
  AddAlbums({QStringLiteral("Alpha")});
  for (int i = 1; i <= 5; ++i) AddSong(QStringLiteral("Song %1").arg(i));
  Show();
  ASSERT_EQ(form->size(), QSize(1234, 850));

  QPixmap picture(300, 300);
  picture.fill(Qt::darkCyan);
  form->PanelAlbumImage->setPixmap(picture);
  form->ShowView(7);
  Settle();
  ASSERT_EQ(form->CurrentView(), 7);
  Save(form->grab().toImage(), QStringLiteral("album_songs_first_visit.png"));
  QWidget* pane = form->PanelAlbumPanelSongs;
  const GridLayout songs = Layout(form->DBCtrlGrid2, pane);
  // The songs run from the pane's left edge to the album picture beside
  // them, which ends at the pane's right edge.
  ASSERT_FALSE(form->PanelAlbumInformation->isHidden());
  const int pictureLeft = form->PanelAlbumInformation->x();
  EXPECT_EQ(form->PanelAlbumInformation->geometry().right() + 1, pane->width());
  EXPECT_LE(songs.place.left(), 10);
  EXPECT_GE(songs.place.right() + 1, pictureLeft - 10) << songs;
  EXPECT_LE(songs.place.right() + 1, pictureLeft) << songs;
  EXPECT_EQ(songs.panelWidth, songs.place.width()) << "one column as wide as the grid";
  EXPECT_LE(songs.place.top() + songs.rows * songs.panelHeight, pane->height());

  // The header band: the album header's colour runs across the page, behind
  // the strip of view buttons too.
  const QColor band = ui::SettingsValues::Instance().Colour(QStringLiteral("SettingsLibraryTopColor1"));
  const QImage header = form->PanelAlbumPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Save(header, QStringLiteral("album_header_first_visit.png"));
  EXPECT_EQ(form->PanelAlbumPanel->width(), form->PanelAlbum->width());
  const int w = header.width();
  for (int x : {w / 4, w / 2, (3 * w) / 4, w - 40, w - 8}) {
    EXPECT_GT(Near(header, QRect(x, 0, 1, header.height()), band), header.height() / 3)
        << "the header's colour at x " << x << " of " << w;
  }

  // A later visit is the same.
  const GridLayout first = songs;
  form->ShowView(6);
  Settle();
  form->ShowView(7);
  Settle();
  EXPECT_EQ(Layout(form->DBCtrlGrid2, pane), first);
}

}  // namespace
