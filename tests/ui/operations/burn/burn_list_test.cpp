// The burn list's rules: each row's progress while the disc is written, the
// temp WAV names of songs decoded for a burn, the rows' names.

#include "ui/operations/burn/burn_list.h"

#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ui::burn;

// Each case gives the song sizes, the percent of all bytes written, each row's expected percent
// and the current row. For "three rows, a third", 33% of 900 is 297 bytes, and 297 of the first
// 300 is 99%. For "a row of no size", 50% of 400 is 200 bytes: that fills the first row, the empty
// row counts as done at 100, and row 2 is current. For 3 GiB, half is 1.5 GiB, a sum past the
// 32-bit range.
TEST(BurnListTest, RowsFollowTheBytesWritten) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> sizes;
    int percent;
    std::vector<int> rows;
    int current;
  };
  const std::int64_t gib = std::int64_t(1) << 30;
  const Case cases[] = {
      {"nothing written", {100, 100}, 0, {0, 0}, 0},
      {"half of the first", {100, 100}, 25, {50, 0}, 0},
      {"the first just done", {100, 100}, 50, {100, 0}, 1},  // both touch the point: the next is current
      {"inside the second", {100, 100}, 75, {100, 50}, 1},
      {"all written", {100, 100}, 100, {100, 100}, 1},
      {"three rows, a third", {300, 300, 300}, 33, {99, 0, 0}, 0},
      {"a row of no size (its size could not be read)", {200, 0, 200}, 50, {100, 100, 0}, 2},
      // Past 2 GiB the sums stay right (64-bit).
      {"three songs of 1 GiB", {gib, gib, gib}, 50, {100, 50, 0}, 1},
  };
  for (const Case& c : cases) {
    std::int64_t total = 0;
    for (std::int64_t s : c.sizes) total += s;
    const BurnRowsProgress got = BurnProgressRows(c.sizes, total, c.percent);
    EXPECT_EQ(got.rows, c.rows) << c.name;
    EXPECT_EQ(got.current, c.current) << c.name;
  }
  // With a total of 0, every row stays at 0 whatever the percent.
  EXPECT_EQ(BurnProgressRows({100}, 0, 50).rows, std::vector<int>{0}) << "nothing listed: nothing moves";
}

TEST(BurnListTest, DecodedSongsOfOneNameGetWavsOfTheirOwn) {
  QTemporaryDir dir;
  const QString temp = dir.path() + "/";
  const QString first = UniqueWavPath(temp, "/music/a/song.mp3");
  EXPECT_EQ(first, temp + "song.wav");
  // A name counts as taken only once its file exists, so writing it here makes the next call
  // choose "[2]".
  test_support::WriteFileBytes(first, "x");
  // The folder is given without its trailing slash here, yet the result is the same path as with
  // one.
  const QString second = UniqueWavPath(dir.path(), "/music/b/song.flac");
  EXPECT_EQ(second, temp + "song [2].wav");
  test_support::WriteFileBytes(second, "x");
  EXPECT_EQ(UniqueWavPath(temp, "/music/c/song.ogg"), temp + "song [3].wav");
  // Only the last suffix is swapped, so "other.tar.mp3" becomes "other.tar.wav".
  EXPECT_EQ(UniqueWavPath(temp, "/music/c/other.tar.mp3"), temp + "other.tar.wav");
}

TEST(BurnListTest, RowNames) {
  EXPECT_EQ(BurnRowName("/music/a/01 song.mp3"), "01 song");
  EXPECT_EQ(BurnRowName("/music/a/no extension"), "no extension");
  EXPECT_EQ(BurnRowName("/music/a/.hidden"), ".hidden");
  // A dot in a folder name does not count, and only the file name's last suffix is dropped. A
  // leading-dot name such as ".hidden" stays whole.
  EXPECT_EQ(BurnRowName("/music/a.b/name.x.flac"), "name.x");
}

// The limit is 4800 seconds, which is 80 minutes. Exactly 4800 is not full, and one second more is
// full.
TEST(BurnListTest, EightyMinutes) {
  EXPECT_FALSE(BurnListFull(4740));
  EXPECT_FALSE(BurnListFull(4800));
  EXPECT_TRUE(BurnListFull(4801));
}

}  // namespace
