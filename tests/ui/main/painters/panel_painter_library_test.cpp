// The album and station panels of the library grids, grabbed from a shown
// form and probed: the picture's box, the fill by selection, the fonts by
// selection (reversed for stations), line places, spread lines and the
// rating mark's corner.

#include "platform/image/scaled_pictures.h"
#include "tests/ui/main/painters/panel_painter_fixture.h"

namespace {

using test_support::PanelPainterTest;
using ui::panel::LineHeight;

class LibraryPanelTest : public PanelPainterTest {
 protected:
  void SetUp() override {
    PanelPainterTest::SetUp();
    // Each line in a colour of its own, so its ink can be told apart.
    SetFont(QStringLiteral("SettingsLibraryDetail1Font1"), 12, Qt::red);
    SetFont(QStringLiteral("SettingsLibraryDetail1Font2"), 12, Qt::red);
    SetFont(QStringLiteral("SettingsLibraryDetail2Font1"), 8, Qt::blue);
    SetFont(QStringLiteral("SettingsLibraryDetail2Font2"), 8, Qt::blue);
    SetColour(QStringLiteral("SettingsLibraryRatingColor"), Qt::green);
    SetText("SettingsLibraryDetail1Template", QStringLiteral("ALBUM"));
    SetText("SettingsLibraryDetail2Template", QStringLiteral("ARTIST"));
    SetText("SettingsLibraryDetail3Template", QString());
    SetText("SettingsLibraryDetail4Template", QString());
    form->resize(1400, 1000);
    Show();
    form->ShowView(6);
    FixCells(grid(), 2, 2);
  }
  ui::TDBCtrlGrid* grid() { return form->DBCtrlGrid1; }
  // The outline of a 392 x 105 cell with the built-in gaps of 5.
  static constexpr int kRight = 392;
  static constexpr int kBottom = 100;
};

TEST_F(LibraryPanelTest, PictureFillsItsBoxAndABrokenOrMissingOneDrawsNothing) {
  const QByteArray yellow = YellowJpeg();
  const QByteArray broken = yellow.left(200);  // a JPEG's head, then nothing
  AddAlbumRow(QStringLiteral("A with"), yellow, 0);
  AddAlbumRow(QStringLiteral("B broken"), broken, 0);
  AddAlbumRow(QStringLiteral("C without"), QByteArray(), 0);
  const QImage page = Grab(grid());
  Save(page, "library_panels.png");
  Save(GrabBox(form.get()), "window_albums.png");

  const QImage with = page.copy(grid()->CellRect(0));
  // Outline from x 5; picture 3 in from its top, left and bottom, square.
  const auto yellowPixel = Near(Qt::yellow, 30);
  EXPECT_EQ(LeftColumn(with, yellowPixel), 8);
  EXPECT_EQ(TopRow(with, yellowPixel), 3);
  EXPECT_EQ(BottomRow(with, yellowPixel), kBottom - 3 - 1);
  EXPECT_EQ(RightColumn(with, yellowPixel), 8 + 94 - 1) << "square";
  EXPECT_EQ(Count(with, QRect(8, 3, 94, 94), yellowPixel), 94 * 94);

  const QColor fill = settings().Colour(QStringLiteral("SettingsLibraryPanelColor1"));
  for (int cell : {1, 2}) {
    const QImage panel = page.copy(grid()->CellRect(cell));
    EXPECT_EQ(Count(panel, QRect(8, 3, 94, 94), Near(fill, 8)), 94 * 94) << "cell " << cell;
    EXPECT_GT(Count(panel, QRect(102, 0, 290, 100), Ink('r')), 0) << "the album line is drawn, cell " << cell;
    EXPECT_GT(Count(panel, QRect(102, 0, 290, 100), Ink('b')), 0) << "the artist line is drawn, cell " << cell;
  }
  // The gaps: left of the outline and below it the grid's own colour shows.
  EXPECT_EQ(with.pixelColor(2, 50), grid()->Color());
  EXPECT_EQ(with.pixelColor(200, 102), grid()->Color());
}

TEST_F(LibraryPanelTest, ARepaintDrawsTheKeptPicturesAndAChangedOneIsMadeAgain) {
  AddAlbumRow(QStringLiteral("A yellow"), YellowJpeg(), 0);
  AddAlbumRow(QStringLiteral("B red"), SolidPicture(QStringLiteral("red.png"), "red", 300, 300, "rgb24"), 0);
  AddAlbumRow(QStringLiteral("C broken"), QByteArray("not a picture"), 0);
  platform::image::ScaledPictures& kept = platform::image::PaintedPictures();
  const QImage first = Grab(grid());
  const std::int64_t made = kept.Work();
  for (int i = 0; i < 10; ++i) grid()->repaint();
  EXPECT_EQ(kept.Work(), made) << "a repaint decoded or resampled a picture";
  EXPECT_EQ(Grab(grid()), first);

  // A new picture for the first album is made once, at the next paint.
  albums().First();
  albums().Edit();
  albums().SetValue(QStringLiteral("image"), SolidPicture(QStringLiteral("blue.png"), "blue", 120, 120, "rgb24"));
  albums().Post();
  albums().First();
  const QImage changed = GrabCell(grid(), 0);
  EXPECT_EQ(Count(changed, QRect(8, 3, 94, 94), Near(Qt::blue, 30)), 94 * 94);
  EXPECT_EQ(kept.Work(), made + 1);
  for (int i = 0; i < 10; ++i) grid()->repaint();
  EXPECT_EQ(kept.Work(), made + 1);

  // Larger panels: each picture is made again at its new size.
  FixCells(grid(), 2, 2, 392, 140);
  Grab(grid());
  EXPECT_EQ(kept.Work(), made + 4);
}

TEST_F(LibraryPanelTest, PictureBoxFollowsTheArtSettings) {
  struct Case {
    bool leftRight, topBottom;
    int left, right, top, bottom;
    QRect expected;  // in the cell
  };
  const Case cases[] = {
      // Not square: the right edge is the picture's height plus ArtRight, counted from the panel's left.
      {true, false, 10, 20, 10, 10, QRect(QPoint(15, 10), QPoint(99, 89))},
      // Bottom counted from the outline's top.
      {false, true, 3, 0, 3, 25, QRect(QPoint(8, 3), QPoint(29, 24))},
      {false, false, 0, 0, 0, 0, QRect(QPoint(5, 0), QPoint(104, 99))},
  };
  AddAlbumRow(QStringLiteral("With"), YellowJpeg(), 0);
  for (const Case& c : cases) {
    SetBoolean("SettingsLibraryArtLeftRight", c.leftRight);
    SetBoolean("SettingsLibraryArtTopBottom", c.topBottom);
    SetInteger("SettingsLibraryArtLeft", c.left);
    SetInteger("SettingsLibraryArtRight", c.right);
    SetInteger("SettingsLibraryArtTop", c.top);
    SetInteger("SettingsLibraryArtBottom", c.bottom);
    const QImage cell = GrabCell(grid(), 0);
    const auto yellow = Near(Qt::yellow, 30);
    EXPECT_EQ(QRect(QPoint(LeftColumn(cell, yellow), TopRow(cell, yellow)),
                    QPoint(RightColumn(cell, yellow), BottomRow(cell, yellow))),
              c.expected)
        << "left/right " << c.leftRight << " top/bottom " << c.topBottom;
  }
}

TEST_F(LibraryPanelTest, SelectedPanelTakesTheSelectedFillAndFonts) {
  // The selected album's first line is twice as large: its second line starts lower by the difference.
  SetFont(QStringLiteral("SettingsLibraryDetail1Font2"), 24, Qt::red);
  AddAlbumRow(QStringLiteral("A plain"), QByteArray(), 0);
  AddAlbumRow(QStringLiteral("B chosen"), QByteArray(), 0);
  grid()->AddSelectedItem(2);
  const QImage page = Grab(grid());
  Save(page, "library_selected.png");
  const QImage plain = page.copy(grid()->CellRect(0));
  const QImage chosen = page.copy(grid()->CellRect(1));

  const QPoint blank(380, 8);
  EXPECT_EQ(plain.pixelColor(blank), settings().Colour(QStringLiteral("SettingsLibraryPanelColor1")));
  EXPECT_EQ(chosen.pixelColor(blank), settings().Colour(QStringLiteral("SettingsLibraryPanelColor2")));
  const int grown = LineHeight(Font(QStringLiteral("SettingsLibraryDetail1Font2"))) -
                    LineHeight(Font(QStringLiteral("SettingsLibraryDetail1Font1")));
  ASSERT_GT(grown, 0);
  EXPECT_EQ(TopRow(chosen, Ink('b')) - TopRow(plain, Ink('b')), grown);
}

TEST_F(LibraryPanelTest, StationsTakeTheFontsTheOtherWayRound) {
  SetFont(QStringLiteral("SettingsLibraryDetail1Font2"), 24, Qt::red);
  SetText("SettingsRadioDetail1Template", QStringLiteral("NAME"));
  SetText("SettingsRadioDetail2Template", QStringLiteral("GENRE"));
  SetText("SettingsRadioDetail3Template", QString());
  AddStationRow(QStringLiteral("A plain"), QStringLiteral("Jazz"));
  AddStationRow(QStringLiteral("B chosen"), QStringLiteral("Jazz"));
  form->ShowView(4);
  ui::TDBCtrlGrid* radios = form->DBCtrlGrid4;
  FixCells(radios, 2, 2);
  radios->AddSelectedItem(2);
  const QImage page = Grab(radios);
  Save(page, "station_panels.png");
  const QImage plain = page.copy(radios->CellRect(0));
  const QImage chosen = page.copy(radios->CellRect(1));
  EXPECT_EQ(chosen.pixelColor(380, 8), settings().Colour(QStringLiteral("SettingsLibraryPanelColor2")));
  // Not selected: the large Font2; selected: Font1.
  EXPECT_GT(TopRow(plain, Ink('b')), TopRow(chosen, Ink('b')));
}

TEST_F(LibraryPanelTest, AnEmptyLineLeavesNoGap) {
  // Lines 2 and 3 alike: an empty line 2 puts line 3 where line 2 would have been.
  SetFont(QStringLiteral("SettingsLibraryDetail3Font1"), 8, Qt::blue);
  AddAlbumRow(QStringLiteral("Album"), QByteArray(), 0);
  const int asLine2 = TopRow(GrabCell(grid(), 0), Ink('b'));
  SetFont(QStringLiteral("SettingsLibraryDetail2Font1"), 8, Qt::black);
  SetText("SettingsLibraryDetail2Template", QString());
  SetText("SettingsLibraryDetail3Template", QStringLiteral("ARTIST"));
  const QImage cell = GrabCell(grid(), 0);
  ASSERT_GT(asLine2, 0);
  EXPECT_EQ(TopRow(cell, Ink('b')), asLine2);
}

TEST_F(LibraryPanelTest, SpreadLinesShareTheSpareHeightAndOneLineKeepsItsPlace) {
  AddAlbumRow(QStringLiteral("Album"), QByteArray(), 0);
  const QImage stacked = GrabCell(grid(), 0);
  SetBoolean("SettingsLibraryDetailTopAlign", false);
  const QImage spread = GrabCell(grid(), 0);
  Save(spread, "library_spread.png");

  // Text area: the picture's height, 94; each line takes its font's height and margins (5 top, 0 bottom).
  const int used = LineHeight(Font(QStringLiteral("SettingsLibraryDetail1Font1"))) + 5 +
                   LineHeight(Font(QStringLiteral("SettingsLibraryDetail2Font1"))) + 5;
  EXPECT_EQ(TopRow(spread, Ink('r')), TopRow(stacked, Ink('r')));
  EXPECT_EQ(TopRow(spread, Ink('b')) - TopRow(stacked, Ink('b')), 94 - used);

  // A single line has nothing to share a gap with: it stays at the top.
  SetText("SettingsLibraryDetail2Template", QString());
  const QImage single = GrabCell(grid(), 0);
  EXPECT_EQ(TopRow(single, Ink('r')), TopRow(stacked, Ink('r')));
  EXPECT_EQ(TopRow(single, Ink('b')), -1);
}

// A line in letters a fallback font draws (CJK, taller than the panel's
// font) takes the height that font needs: the line below keeps at least the
// gap it has under a Latin line with descenders, so the two never touch.
TEST_F(LibraryPanelTest, ACjkLineKeepsItsGapToTheLineBelow) {
  const auto gapUnder = [this](const QString& album) {
    albums().First();
    while (!albums().IsEmpty()) albums().Delete();
    AddAlbumRow(album, QByteArray(), 0);
    const QImage cell = GrabCell(grid(), 0);
    return TopRow(cell, Ink('b')) - BottomRow(cell, Ink('r')) - 1;
  };
  const int latin = gapUnder(QStringLiteral("Jupiter gypsy"));
  const int cjk = gapUnder(QString::fromUtf8("東京の空"));
  Save(GrabCell(grid(), 0), "library_cjk.png");
  ASSERT_GT(latin, 0);
  EXPECT_GE(cjk, latin) << "the CJK line runs into the one below";
}

TEST_F(LibraryPanelTest, RatingMarkSitsInItsCorner) {
  AddAlbumRow(QStringLiteral("Rated"), QByteArray(), 3);
  const QFont font = ui::panel::RatingFont(12);
  const QFontMetrics metrics(font);
  const int w = metrics.horizontalAdvance(ui::panel::RatingMarkText(1, QStringLiteral("3")));
  const int h = metrics.height();
  struct Case {
    int align;
    QRect box;  // the mark's rectangle in the cell: distances 3 across, 1 down or up
  };
  const Case cases[] = {
      {1, QRect(5 + 3, 1, w, h)},
      {2, QRect(kRight - w - 3, 1, w, h)},
      {3, QRect(5 + 3, kBottom - h - 1, w, h)},
      {4, QRect(kRight - w - 3, kBottom - h - 1, w, h)},
      {0, QRect(5, 0, w, h)},
  };
  SetText("SettingsLibraryDetail1Template", QString());
  SetText("SettingsLibraryDetail2Template", QString());
  for (const Case& c : cases) {
    SetInteger("SettingsLibraryRatingAlign", c.align);
    const QImage cell = GrabCell(grid(), 0);
    if (c.align == 4) Save(cell, "library_rating.png");
    const int inside = Count(cell, c.box, Ink('g'));
    EXPECT_GT(inside, 20) << "corner " << c.align;
    EXPECT_EQ(Count(cell, cell.rect(), Ink('g')), inside) << "corner " << c.align;
  }
  SetBoolean("SettingsLibraryRatingTopLeft", false);
  EXPECT_EQ(Count(GrabCell(grid(), 0), QRect(0, 0, 392, 105), Ink('g')), 0);
}

TEST(RatingMarkText, PointsOneToFiveOnly) {
  struct Case {
    int type;
    const char* rating;
    QString mark;
  };
  const Case cases[] = {
      {1, "3", QString(3, QChar(0x2605))},
      {2, "3", QString(QChar(0x2778))},
      {3, "1", QString(QChar(0x2776))},
      {2, "5", QString(QChar(0x277A))},
      {1, "0", QString()},
      {1, "6", QString()},
      {1, "-1", QString()},
      {2, "x", QString()},
      {1, "", QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::panel::RatingMarkText(c.type, QString::fromLatin1(c.rating)), c.mark)
        << "type " << c.type << " rating '" << c.rating << "'";
  }
}

TEST(PlainLine, ControlCharactersBecomeBlanksAndMarkupStaysText) {
  EXPECT_EQ(ui::panel::PlainLine(QStringLiteral("<b>News</b>\tNow\r\nLive\x1b; \u0085end")),
            QStringLiteral("<b>News</b> Now  Live ;  end"));
}

}  // namespace
