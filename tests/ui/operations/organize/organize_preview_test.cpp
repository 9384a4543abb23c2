/*
 * Table-driven tests for PreviewMarks, the preview's marking logic. Marked builds existing and
 * proposed rows from a Case, treats the existing list as the disk, runs VerifySongs1 and then
 * VerifySongs2, and replays the case's clicks and buttons in order. Each case then compares every
 * row's state with the expected lists. A second test checks the state, bitrate and label texts,
 * and how ProposedRow fills a row from a song target and its tag info.
 */
#include "ui/operations/organize/organize_preview.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using namespace ui::organize;

// One incoming song. The source path goes into the row's original, the target becomes its
// fullPath, and its place in the list becomes its song index.
struct Proposed {
  const char* original;
  const char* target;
  qint64 sizeKB;
};
// One file already in the target folder. Its size is both the row's size and what the disk lookup
// reports for that path.
struct Existing {
  const char* path;
  qint64 sizeKB;
};
// An action after the dialog's verifying: 'p' / 'e' a click on a proposed /
// existing row (capital: with Ctrl), 'N' "Select all new files!", 'E'
// "Select all existing files!".
struct Action {
  char what;
  int row = 0;
};
// Expected states are given in row order. In the cases, 2 means written or kept, 3 means marked X,
// and 1 means an existing file no song replaces.
struct Case {
  const char* what;
  std::vector<Proposed> proposed;
  std::vector<Existing> existing;  // also the files on the disk
  std::vector<Action> actions;
  std::vector<int> proposedStates;
  std::vector<int> existingStates;
};

PreviewMarks Marked(const Case& c) {
  PreviewMarks marks;
  // Only paths listed as existing are on this disk. Any other path, such as a new target, comes
  // back as std::nullopt from the lookup below.
  QMap<QString, qint64> disk;
  for (const Existing& e : c.existing) {
    PreviewRow row;
    row.fullPath = e.path;
    row.sizeKB = e.sizeKB;
    marks.existing.append(row);
    disk.insert(e.path, e.sizeKB);
  }
  int song = 0;
  for (const Proposed& p : c.proposed) {
    PreviewRow row;
    row.original = p.original;
    row.fullPath = p.target;
    row.sizeKB = p.sizeKB;
    // Song indices count up from 0 in the order of c.proposed, so two proposed entries get songs 0
    // and 1.
    row.song = song++;
    marks.proposed.append(row);
  }
  marks.VerifySongs1([&](const QString& path) -> std::optional<qint64> {
    if (!disk.contains(path)) return std::nullopt;
    return disk.value(path);
  });
  // Called after VerifySongs1, in the same order as the plan test's Preview helper, so clicks act
  // on the verified states.
  marks.VerifySongs2();
  // The switch has no default, so an unlisted character does nothing.
  for (const Action& a : c.actions) {
    switch (a.what) {
      case 'p':
        marks.ClickProposed(a.row, false);
        break;
      case 'P':
        marks.ClickProposed(a.row, true);
        break;
      case 'e':
        marks.ClickExisting(a.row, false);
        break;
      case 'E':
        marks.ClickExisting(a.row, true);
        break;
      case 'N':
        marks.SelectAllNew();
        break;
      // 'X' is the code that runs SelectAllExisting. 'E' is a Ctrl click on an existing row.
      case 'X':
        marks.SelectAllExisting();
        break;
    }
  }
  return marks;
}

TEST(OrganizePreviewMarks, StatesAfterVerifyingClicksAndButtons) {
  const Case cases[] = {
      {"an empty target folder: every proposed file is written",
       {{"/o/a.mp3", "/m/a.mp3", 100}, {"/o/b.mp3", "/m/b.mp3", 5}},
       {},
       {},
       {2, 2},
       {}},
      {"the song's own file: written and kept", {{"/m/a.mp3", "/m/a.mp3", 100}}, {{"/m/a.mp3", 100}}, {}, {2}, {2}},
      {"a larger existing file of another kind wins",
       {{"/o/a.mp3", "/m/a.mp3", 100}},
       {{"/m/a.flac", 300}},
       {},
       {3},
       {2}},
      {"a larger incoming file of another kind wins",
       {{"/o/a.flac", "/m/a.flac", 300}},
       {{"/m/a.mp3", 100}},
       {},
       {2},
       {3}},
      {"equal sizes keep the existing file", {{"/o/a.mp3", "/m/a.mp3", 100}}, {{"/m/a.mp3", 100}}, {}, {3}, {2}},
      {"one KB either way is equal", {{"/o/a.mp3", "/m/a.mp3", 101}}, {{"/m/a.flac", 100}}, {}, {2}, {2}},
      {"an existing file nobody replaces shows 1", {{"/o/a.mp3", "/m/a.mp3", 1}}, {{"/m/z.mp3", 9}}, {}, {2}, {1}},
      {"names differ in case: two files", {{"/o/a.mp3", "/m/A.mp3", 100}}, {{"/m/a.mp3", 50}}, {}, {2}, {1}},
      {"a click on a proposed row: its existing twin follows",
       {{"/o/a.mp3", "/m/a.mp3", 100}},
       {{"/m/a.mp3", 200}},
       {{'p'}},
       {2},
       {3}},
      {"and back", {{"/o/a.mp3", "/m/a.mp3", 100}}, {{"/m/a.mp3", 200}}, {{'p'}, {'p'}}, {3}, {2}},
      {"with Ctrl only the clicked row", {{"/o/a.mp3", "/m/a.mp3", 100}}, {{"/m/a.mp3", 200}}, {{'P'}}, {2}, {2}},
      {"the twin follows by exact path only", {{"/o/a.mp3", "/m/a.mp3", 100}}, {{"/m/a.flac", 200}}, {{'p'}}, {2}, {2}},
      {"a click on an existing row: the proposed file follows",
       {{"/o/a.mp3", "/m/a.mp3", 300}},
       {{"/m/a.mp3", 100}},
       {{'e'}},
       {3},
       {2}},
      {"existing with Ctrl", {{"/o/a.mp3", "/m/a.mp3", 300}}, {{"/m/a.mp3", 100}}, {{'E'}}, {2}, {2}},
      {"marking an unmatched file X and back shows 1",
       {{"/o/a.mp3", "/m/a.mp3", 1}},
       {{"/m/z.mp3", 9}},
       {{'e'}, {'e'}},
       {2},
       {1}},
      {"an unmatched file marked X", {{"/o/a.mp3", "/m/a.mp3", 1}}, {{"/m/z.mp3", 9}}, {{'e'}}, {2}, {3}},
      {"Select all new files!",
       {{"/o/a.mp3", "/m/a.mp3", 1}, {"/o/b.mp3", "/m/b.mp3", 1}},
       {{"/m/a.mp3", 9}, {"/m/z.mp3", 9}},
       {{'N'}},
       {2, 2},
       {3, 3}},
      {"Select all existing files!",
       {{"/o/a.mp3", "/m/a.mp3", 90}},
       {{"/m/a.mp3", 9}, {"/m/z.mp3", 9}},
       {{'X'}},
       {3},
       {2, 2}},
  };
  for (const Case& c : cases) {
    // Names the failing case, since every case shares one loop.
    SCOPED_TRACE(c.what);
    const PreviewMarks marks = Marked(c);
    std::vector<int> proposed, existing;
    for (const PreviewRow& row : marks.proposed) proposed.push_back(row.state);
    for (const PreviewRow& row : marks.existing) existing.push_back(row.state);
    EXPECT_EQ(proposed, c.proposedStates);
    EXPECT_EQ(existing, c.existingStates);
  }
}

TEST(OrganizePreviewMarks, TextsOfStatesLabelsAndStreams) {
  EXPECT_EQ(PreviewStateText(0), "\u221A");
  EXPECT_EQ(PreviewStateText(2), "\u221A");
  EXPECT_EQ(PreviewStateText(3), "X");
  EXPECT_EQ(PreviewStateText(1), "\u203C");
  EXPECT_EQ(PreviewStateText(7), "\u203C");
  EXPECT_EQ(KbpsText(192, 3), "192 Joint");
  EXPECT_EQ(KbpsText(0, 9), "0 Unknown");
  // The rows keep their default state except row 1. With one of the three rows skipped, the label
  // counts 2 of 3.
  QList<PreviewRow> rows(3);
  rows[1].state = kStateSkip;
  EXPECT_EQ(PreviewMarks::LabelText(rows, "selected"), "2/3 selected");
  EXPECT_EQ(PreviewMarks::LabelText({}, "selected"), "0/0 selected");

  core::TTAGRec info;
  // 5 MiB plus 1023 bytes gives a sizeKB of exactly 5 * 1024, so the 1023 leftover bytes are
  // dropped rather than rounded up.
  info.filesize = 5 * 1024 * 1024 + 1023;
  info.bitrate = 320;
  info.channelmode = 2;
  info.samplerate = 44100;
  // The row's name comes from the target's file name ("x.mp3"), not from the source's "x.MP3". The
  // source is kept as original, and the first field, 4, becomes the song index.
  const PreviewRow row = ProposedRow({4, "/o/x.MP3", "/m/Band/x.mp3", false, {}}, info);
  EXPECT_EQ(row.name, "x.mp3");
  EXPECT_EQ(row.sizeKB, 5 * 1024);
  EXPECT_EQ(row.kbps, "320 Stereo");
  EXPECT_EQ(row.original, "/o/x.MP3");
  EXPECT_EQ(row.song, 4);
  EXPECT_FALSE(row.khz.isEmpty());
}

}  // namespace
