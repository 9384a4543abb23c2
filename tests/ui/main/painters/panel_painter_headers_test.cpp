// The header bands and the settings previews: the album header follows the
// current song's album, the station header the station grid's anchor, the
// play-queue header only draws in its view and shows only its outline while
// the player is stopped; the rating's fourth corner lies beside the picture.
// The previews paint a plain paint box.

#include <QLayout>
#include <QPainter>

#include "tests/ui/main/painters/panel_painter_fixture.h"

namespace {

using test_support::PanelPainterTest;
using ui::panel::LineHeight;

class HeaderTest : public PanelPainterTest {
 protected:
  void SetUp() override {
    PanelPainterTest::SetUp();
    SetFont(QStringLiteral("SettingsLibraryTopDetailFont1"), 12, Qt::red);
    SetFont(QStringLiteral("SettingsLibraryTopDetailFont2"), 8, Qt::blue);
    SetColour(QStringLiteral("SettingsLibraryTopRatingColor"), Qt::green);
    SetColour(QStringLiteral("SettingsLibraryTopColor1"), QColor(255, 160, 0));  // orange: no other colour is near
    form->resize(1000, 800);
    Show();
  }
  static constexpr QRgb kUntouched = 0xffff00ff;
  // Calls the handler on a picture of the box's size filled with magenta.
  QImage PaintDirect(ui::TPaintBox* box, void (ui::TForm1::*handler)(ui::TPaintBox*, QPainter&)) {
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(kUntouched);
    QPainter painter(&image);
    (form.get()->*handler)(box, painter);
    return image;
  }
  void SongOfAlbum(const QString& title, const QString& albumKey) {
    songs().Append();
    songs().SetValue(QStringLiteral("albumindex"), albumKey);
    songs().SetValue(QStringLiteral("filename"), QStringLiteral("/music/%1.mp3").arg(title));
    songs().SetValue(QStringLiteral("title"), title);
    songs().Post();
    songs().First();
  }
};

TEST_F(HeaderTest, AlbumHeaderMovesToTheCurrentSongsAlbumAfterThePaint) {
  AddAlbumRow(QStringLiteral("A first"), QByteArray(), 0);
  AddAlbumRow(QStringLiteral("B second"), YellowJpeg(), 3);
  albums().First();
  SongOfAlbum(QStringLiteral("Song"), QStringLiteral("00000001"));
  form->ShowView(7);
  QTest::qWait(20);
  ui::TPaintBox* box = form->PanelAlbumAlbumPaint;
  // The song moves to the second album (as a tag edit would).
  songs().Edit();
  songs().SetValue(QStringLiteral("albumindex"), QStringLiteral("00000002"));
  songs().Post();
  PaintDirect(box, &ui::TForm1::PanelAlbumAlbumPaintPaint);
  EXPECT_EQ(albums().AsString(QStringLiteral("album")), QStringLiteral("A first")) << "no move inside the paint";
  QTest::qWait(20);
  EXPECT_EQ(albums().AsString(QStringLiteral("album")), QStringLiteral("B second"));

  // Now the header shows the second album: its picture, its rating beside the picture (corner 4).
  SetInteger("SettingsLibraryTopRatingAlign", 4);
  const QImage header = GrabBox(box);
  Save(header, "album_header.png");
  Save(GrabBox(form.get()), "window_album_songs.png");
  const int h = box->height();
  const auto yellow = Near(Qt::yellow, 30);
  EXPECT_EQ(LeftColumn(header, yellow), 5 + 3);
  EXPECT_EQ(RightColumn(header, yellow), 5 + 3 + (h - 6) - 1);
  const QFontMetrics metrics(ui::panel::RatingFont(12));
  const QString stars = ui::panel::RatingMarkText(1, QStringLiteral("3"));
  const QRect mark(5 + 3 + (h - 6) + 10, h - metrics.height() - 5, metrics.horizontalAdvance(stars), metrics.height());
  const int inside = Count(header, mark, Ink('g'));
  EXPECT_GT(inside, 20);
  EXPECT_EQ(Count(header, header.rect(), Ink('g')), inside);
  EXPECT_GT(Count(header, header.rect(), Ink('r')), 0) << "the album line";
}

TEST_F(HeaderTest, StationHeaderFollowsTheGridsAnchor) {
  AddStationRow(QStringLiteral("A one"), QStringLiteral("Jazz"));
  AddStationRow(QStringLiteral("B two"), QStringLiteral("Rock"));
  form->DBCtrlGrid4->SelectedItem = 2;
  form->ShowView(5);
  GrabBox(form->PanelRadioRadioPaint);
  QTest::qWait(20);
  EXPECT_EQ(stations().RecNo(), 2);
  Save(GrabBox(form->PanelRadioRadioPaint), "station_header.png");
}

TEST_F(HeaderTest, QueueHeaderDrawsOnlyInItsViewAndOnlyItsOutlineWhileStopped) {
  form->ShowView(1);
  ui::TPaintBox* box = form->PanelPlaylistAlbumPaint;
  const QImage shown = PaintDirect(box, &ui::TForm1::PanelPlaylistAlbumPaintPaint);
  Save(shown, "queue_header_stopped.png");
  const QColor fill(255, 160, 0);
  EXPECT_GT(Count(shown, shown.rect(), Near(fill, 10)), shown.width() * shown.height() / 2);
  EXPECT_EQ(Count(shown, shown.rect(), Ink('r')), 0) << "no lines";
  EXPECT_EQ(Count(shown, shown.rect(), Ink('g')), 0) << "no rating";
  EXPECT_EQ(shown.pixelColor(5, shown.height() / 2), settings().Colour(QStringLiteral("SettingsLibraryTopColor2")));
  EXPECT_EQ(shown.pixelColor(2, shown.height() / 2), form->MainSettingsTab->palette().color(QPalette::Window));

  form->ShowView(6);
  const QImage elsewhere = PaintDirect(box, &ui::TForm1::PanelPlaylistAlbumPaintPaint);
  EXPECT_EQ(Count(elsewhere, elsewhere.rect(), [](QColor c) { return c.rgb() != kUntouched; }), 0);
}

// A header shown in its view is painted, then rests: a paint that asked for
// another (the buttons' strip over it repainted) painted the header again and
// again, so the window spun and its timers (a termination's steps among
// them) waited behind the paints for good.
TEST_F(HeaderTest, AHeaderPaintsAndThenRests) {
  AddAlbumRow(QStringLiteral("A first"), YellowJpeg(), 3);
  albums().First();
  SongOfAlbum(QStringLiteral("Song"), QStringLiteral("00000001"));
  AddStationRow(QStringLiteral("A one"), QStringLiteral("Jazz"));
  form->DBCtrlGrid4->SelectedItem = 1;
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  const struct {
    int view;
    ui::TPaintBox* box;
  } headers[] = {{7, form->PanelAlbumAlbumPaint},
                 {5, form->PanelRadioRadioPaint},
                 {2, form->PanelPlayRadioPanelPaint},
                 {1, form->PanelPlaylistAlbumPaint}};
  for (const auto& header : headers) {
    SCOPED_TRACE(header.box->objectName().toStdString());
    PaintCounter counter;
    header.box->installEventFilter(&counter);
    form->ShowView(header.view);
    ASSERT_EQ(form->CurrentView(), header.view);
    header.box->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 10000)) << "never painted";
    // Every paint asked for is done within a few turns of the event loop.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    const int settled = counter.paints;
    for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, settled) << "the header went on painting";
    header.box->removeEventFilter(&counter);
  }
}

class PreviewTest : public HeaderTest {
 protected:
  void SetUp() override {
    HeaderTest::SetUp();
    SetFont(QStringLiteral("SettingsLibraryDetail1Font1"), 12, Qt::red);
    SetColour(QStringLiteral("SettingsLibraryRatingColor"), Qt::green);
    box = std::make_unique<ui::TPaintBox>(QStringLiteral("Example"));
    box->resize(500, 120);
  }
  QImage PaintPreview(void (ui::TForm1::*handler)(ui::TPaintBox*, QPainter&)) {
    box->OnPaint = [this, handler](ui::TPaintBox* b, QPainter& p) { (form.get()->*handler)(b, p); };
    return GrabBox(box.get());
  }
  std::unique_ptr<ui::TPaintBox> box;
};

// The album's songs shown once: the grid, hidden meanwhile, keeps its
// panels, and the library preview shows one of them as the grid does, not
// half as high as its texts.
TEST_F(PreviewTest, TheLibraryPreviewShowsTheGridsPanelAfterAnAlbumWasOpened) {
  AddAlbumRow(QStringLiteral("A first"), QByteArray(), 0);
  form->ShowView(6);
  QTest::qWait(50);
  const int panel = form->DBCtrlGrid1->PanelHeight();
  form->ShowView(7);
  QTest::qWait(50);
  form->ShowView(0);
  QTest::qWait(50);
  EXPECT_EQ(form->DBCtrlGrid1->PanelHeight(), panel);
  box->resize(500, panel + 20);
  const QImage preview = PaintPreview(&ui::TForm1::SettingsLibraryLibraryExamplePaint);
  Save(preview, "library_preview_after_album.png");
  const QColor pen = settings().Colour(QStringLiteral("SettingsLibraryPanelColor3"));
  EXPECT_EQ(preview.pixelColor(50, panel - 5 - 1), pen) << "the outline's bottom where the grid's panel ends";
}

TEST_F(PreviewTest, LibraryPreviewShowsTheRawLinesAFrameAndFivePoints) {
  // The panel the album grid takes in this window: its view shown once.
  form->ShowView(6);
  QTest::qWait(50);
  const QSize panel(form->DBCtrlGrid1->PanelWidth(), form->DBCtrlGrid1->PanelHeight());
  form->ShowView(0);
  QTest::qWait(50);
  const QImage preview = PaintPreview(&ui::TForm1::SettingsLibraryLibraryExamplePaint);
  Save(preview, "library_preview.png");
  // One album panel of the grid's size with its gaps of 5 at the right and
  // below; the picture frame inside, square, 3 in from the panel's top, left
  // and bottom.
  const QColor pen = settings().Colour(QStringLiteral("SettingsLibraryPanelColor3"));
  const int right = panel.width() - 5, bottom = panel.height() - 5, side = bottom - 3 - 3;
  EXPECT_EQ(preview.pixelColor(3, 50), pen);
  EXPECT_EQ(preview.pixelColor(3 + side - 1, 50), pen);
  EXPECT_EQ(preview.pixelColor(right - 1, 50), pen) << "the outline's right edge";
  EXPECT_EQ(preview.pixelColor(50, 50), settings().Colour(QStringLiteral("SettingsLibraryPanelColor1")));
  EXPECT_GT(Count(preview, QRect(100, 0, 280, 40), Ink('r')), 0) << "the raw template";
  const QFontMetrics metrics(ui::panel::RatingFont(12));
  const int w = metrics.horizontalAdvance(ui::panel::RatingMarkText(1, QStringLiteral("5")));
  const QRect mark(right - w - 3, bottom - metrics.height() - 1, w, metrics.height());
  EXPECT_GT(Count(preview, mark, Ink('g')), 40);
  EXPECT_EQ(Count(preview, preview.rect(), Ink('g')), Count(preview, mark, Ink('g')));
}

TEST_F(PreviewTest, LibraryPreviewLaysTheGridOutAgainWhenItNoLongerMatches) {
  SetBoolean("SettingsLibraryFixedColumns", true);
  SetInteger("SettingsLibraryPanelColumns", form->DBCtrlGrid1->ColCount());
  SetInteger("SettingsLibraryPanelRows", form->DBCtrlGrid1->RowCount());
  QTest::qWait(20);
  const int before = form->layouts;
  PaintPreview(&ui::TForm1::SettingsLibraryLibraryExamplePaint);
  QTest::qWait(20);
  EXPECT_EQ(form->layouts, before);
  // The grid left behind the settings (a change of the page lays it out at once).
  form->DBCtrlGrid1->SetRowCount(form->DBCtrlGrid1->RowCount() + 1);
  PaintPreview(&ui::TForm1::SettingsLibraryLibraryExamplePaint);
  PaintPreview(&ui::TForm1::SettingsLibraryLibraryExamplePaint);
  EXPECT_EQ(form->layouts, before) << "not inside the paint";
  QTest::qWait(20);
  EXPECT_EQ(form->layouts, before + 1);
}

TEST_F(PreviewTest, TopPreviewTakesTheFixedHeight) {
  SetBoolean("SettingsLibraryTopFixedHeigth", true);
  SetInteger("SettingsLibraryTopFixedHeight", 60);
  const QImage preview = PaintPreview(&ui::TForm1::SettingsLibraryTopExamplePaint);
  Save(preview, "top_preview.png");
  const QColor pen = settings().Colour(QStringLiteral("SettingsLibraryTopColor2"));
  EXPECT_EQ(preview.pixelColor(250, 59), pen) << "the outline's bottom edge";
  EXPECT_EQ(preview.pixelColor(250, 70), box->palette().color(QPalette::Window));
  EXPECT_GT(Count(preview, preview.rect(), Ink('r')), 0);
  EXPECT_GT(Count(preview, preview.rect(), Ink('g')), 0);
}

TEST_F(PreviewTest, SongPreviewSetsTheSongGridsRows) {
  SetFont(QStringLiteral("SettingsLibrarySongDetail1Font1"), 14, Qt::red);
  AddAlbumRow(QStringLiteral("Album"), QByteArray(), 0);
  SongOfAlbum(QStringLiteral("Song"), QStringLiteral("00000001"));
  form->ShowView(7);
  QTest::qWait(20);
  const QImage preview = PaintPreview(&ui::TForm1::SettingsLibrarySongExamplePaint);
  Save(preview, "song_preview.png");
  QTest::qWait(20);
  const int content = LineHeight(Font(QStringLiteral("SettingsLibrarySongDetail1Font1"))) + 2 * 5 + 5 +
                      LineHeight(Font(QStringLiteral("SettingsLibrarySongDetail2Font1"))) + 5;
  ui::TDBCtrlGrid* songsGrid = form->DBCtrlGrid2;
  const int pane = songsGrid->parentWidget()->layout()->contentsRect().height();
  EXPECT_EQ(songsGrid->RowCount(), pane / content);
  // The duration's place shows "0:00".
  EXPECT_GT(Count(preview, QRect(box->width() - 60, 0, 60, 40), Ink('r')), 0);
}

}  // namespace
