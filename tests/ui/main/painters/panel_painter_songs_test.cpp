// The song rows of the play queue (and album songs): the playing mark by
// exact file name, the row count that follows the lines or the fixed height,
// and the spread of lines in a row, also for one line and no height at all.

#include <QLayout>

#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"
#include "tests/ui/main/painters/panel_painter_fixture.h"

namespace {

using test_support::PanelPainterTest;
using ui::panel::LineHeight;

class SongRowTest : public PanelPainterTest {
 protected:
  void SetUp() override {
    PanelPainterTest::SetUp();
    SetFont(QStringLiteral("SettingsLibrarySongDetail1Font1"), 8, Qt::red);
    SetFont(QStringLiteral("SettingsLibrarySongDetail2Font1"), 7, Qt::blue);
    for (const char* kind : {"Album", "Playlist"}) {
      settings().SetText(QStringLiteral("SettingsLibrarySong%1Detail1Template").arg(QLatin1String(kind)),
                         QStringLiteral("TITLE"));
      settings().SetText(QStringLiteral("SettingsLibrarySong%1Detail2Template").arg(QLatin1String(kind)),
                         QStringLiteral("ARTIST"));
    }
    form->resize(1000, 900);
    Show();
  }
  void AddQueueRow(const QString& title, const QString& file) {
    queue().Append();
    queue().SetValue(QStringLiteral("position"), queue().RecordCount() + 1);
    queue().SetValue(QStringLiteral("albumindex"), QStringLiteral("00000001"));
    queue().SetValue(QStringLiteral("filename"), file);
    queue().SetValue(QStringLiteral("title"), title);
    queue().SetValue(QStringLiteral("composer"), title);
    queue().SetValue(QStringLiteral("artist"), QStringLiteral("Artist"));
    queue().SetValue(QStringLiteral("duration"), 185000);
    queue().Post();
    queue().First();
  }
  ui::TDBCtrlGrid* grid() { return form->DBCtrlGrid3; }
  // The queue's song list within its margins.
  int PaneHeight() { return form->PanelPlaylistTracks->layout()->contentsRect().height(); }
  // Paints until the row count the paints ask for has taken effect: the
  // picture stays the same over a few paints (a busy machine may need many).
  QImage Settled() {
    QImage last = Grab(grid());
    for (int round = 0, same = 0; round < 500 && same < 3; ++round) {
      QTest::qWait(20);
      const QImage now = Grab(grid());
      same = now == last ? same + 1 : 0;
      last = now;
    }
    return last;
  }
  // The row height the lines need with the built-in margins and extra height.
  int ContentHeight() {
    return LineHeight(Font(QStringLiteral("SettingsLibrarySongDetail1Font1"))) + 2 * 5 + 5 +
           LineHeight(Font(QStringLiteral("SettingsLibrarySongDetail2Font1"))) + 0 + 0 + 5;
  }
};

TEST_F(SongRowTest, PlayingMarkFollowsTheExactFileNameAndNeedsTheFirstLine) {
  AddQueueRow(QStringLiteral("A One"), QStringLiteral("/music/One.mp3"));
  AddQueueRow(QStringLiteral("B one"), QStringLiteral("/music/one.mp3"));
  AddQueueRow(QStringLiteral("C One again"), QStringLiteral("/music/One.mp3"));
  AddQueueRow(QString(), QStringLiteral("/music/One.mp3"));  // no composer: an empty first line
  SetText("SettingsLibrarySongPlaylistDetail1Template", QStringLiteral("COMPOSER"));
  form->AudioPlayer = std::make_unique<media::playback::TBassPlayer>(
      [](int, int) { return std::make_unique<platform::audio::NullOutput>(true); });
  form->AudioPlayer->SetFilename(QStringLiteral("/music/One.mp3"));
  form->ShowView(1);
  const QImage page = Settled();
  Save(page, "queue_rows.png");
  Save(GrabBox(form.get()), "window_queue.png");

  const QFontMetrics metrics(Font(QStringLiteral("SettingsLibrarySongDetail1Font1")));
  const int lineRight = grid()->PanelWidth() - 5;
  const int durationLeft = lineRight - metrics.horizontalAdvance(QStringLiteral("3:05"));
  const int markLeft = durationLeft - metrics.horizontalAdvance(QStringLiteral("__"));
  struct Row {
    int cell;
    bool mark;
    bool duration;
  };
  // Sorted by position: the three file names, then the row without title.
  for (const Row& r : {Row{0, true, true}, Row{1, false, true}, Row{2, true, true}, Row{3, false, false}}) {
    const QImage cell = page.copy(grid()->CellRect(r.cell));
    const int markInk = Count(cell, QRect(markLeft, 0, durationLeft - markLeft, cell.height()), Ink('r'));
    const int durationInk = Count(cell, QRect(durationLeft, 0, lineRight - durationLeft, cell.height()), Ink('r'));
    EXPECT_EQ(markInk > 0, r.mark) << "row " << r.cell;
    EXPECT_EQ(durationInk > 0, r.duration) << "row " << r.cell;
  }
}

TEST_F(SongRowTest, RowsFollowTheirLinesOrTheFixedHeight) {
  for (int i = 1; i <= 40; ++i) AddQueueRow(QStringLiteral("Song %1").arg(i), QStringLiteral("/music/%1.mp3").arg(i));
  form->ShowView(1);
  Settled();
  const int pane = PaneHeight();
  ASSERT_GT(pane, 200);
  const int rows = pane / ContentHeight();
  EXPECT_EQ(grid()->RowCount(), rows);
  EXPECT_EQ(grid()->PanelHeight(), pane / rows);

  // A larger font: fewer rows at the next paint.
  SetFont(QStringLiteral("SettingsLibrarySongDetail1Font1"), 20, Qt::red);
  const QImage stacked = Settled();
  EXPECT_EQ(grid()->RowCount(), pane / ContentHeight());
  EXPECT_LT(grid()->RowCount(), rows);

  // Fixed: the rows are that high whatever the lines, and the lines spread over them.
  SetInteger("SettingsLibrarySongFixedHeight", 90);
  SetBoolean("SettingsLibrarySongFixedHeigth", true);
  const QImage fixed = Settled();
  Save(fixed, "queue_fixed_rows.png");
  EXPECT_EQ(grid()->RowCount(), pane / 90);
  const int rowHeight = grid()->PanelHeight();
  EXPECT_EQ(rowHeight, pane / (pane / 90));
  const QImage first = fixed.copy(grid()->CellRect(0));
  const QImage before = stacked.copy(QRect(0, 0, grid()->PanelWidth(), 200));
  EXPECT_EQ(TopRow(first, Ink('r')), TopRow(before, Ink('r')));
  EXPECT_EQ(TopRow(first, Ink('b')) - TopRow(before, Ink('b')), rowHeight - ContentHeight());
}

TEST_F(SongRowTest, OneSpreadLineHasNoGapAndNoHeightKeepsTheRowCount) {
  for (int i = 1; i <= 5; ++i) AddQueueRow(QStringLiteral("Song %1").arg(i), QStringLiteral("/music/%1.mp3").arg(i));
  form->ShowView(1);
  const QImage stacked = Settled();
  const int rows = grid()->RowCount();

  // One line, spread: nobody to share the spare height with.
  SetText("SettingsLibrarySongPlaylistDetail2Template", QString());
  SetBoolean("SettingsLibrarySongDetailAlign", false);
  const QImage single = Settled();
  EXPECT_EQ(TopRow(single.copy(grid()->CellRect(0)), Ink('r')), TopRow(stacked.copy(grid()->CellRect(0)), Ink('r')));
  EXPECT_EQ(Count(single, single.rect(), Ink('b')), 0);

  // No line with text, no margins, no extra height: a row of no height
  // fits any number of times; the grid keeps the rows it has.
  const int before = grid()->RowCount();
  SetText("SettingsLibrarySongPlaylistDetail1Template", QString());
  SetInteger("SettingsLibrarySongBorder1", 0);
  for (int i = 1; i <= 4; ++i) settings().SetInteger(QStringLiteral("SettingsLibrarySongDetail1Size%1").arg(i), 0);
  Settled();
  EXPECT_EQ(grid()->RowCount(), before);
  EXPECT_GE(rows, 1);
}

}  // namespace
