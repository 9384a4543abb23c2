/*
 * Checks the folder look-ups on a small folder holding a file, a hidden file, a subfolder and a
 * link. The attribute mask chooses which kinds of entry appear, name patterns ignore case while
 * folder parts must match exactly, and names without wildcards are looked up exactly. It also
 * checks attributes and times in FindData, sizes over 32 bits, counting with a limit, and that a
 * large folder gives each entry once.
 */
#include "core/directory_lookups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace core;

// An ASSERT here leaves only this helper, and the calling test goes on.
void Write(const QString& path, const QByteArray& bytes = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Gathers names while each step reports kFindFound, then closes the search. Sorting keeps the
// comparisons independent of the order the look-up gives.
QStringList Find(const QString& pattern, std::uint32_t attr) {
  QStringList names;
  SearchRec search;
  for (int result = ThreadedFindFirst(pattern, attr, search); result == kFindFound;
       result = ThreadedFindNext(search))
    names.append(search.data.name);
  CloseSearchRec(search);
  names.sort();
  return names;
}

// A small folder with one entry of each kind.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path() + "/Album/";
    ASSERT_TRUE(QDir().mkpath(folder_ + "Sub"));
    Write(folder_ + "Song.MP3", "12345");
    Write(folder_ + "cover.jpg");
    Write(folder_ + "README");
    Write(folder_ + ".hidden");
    // The relative target resolves inside the folder, to the 5-byte Song.MP3.
    ASSERT_EQ(::symlink("Song.MP3", QFile::encodeName(folder_ + "link.mp3").constData()), 0);
  }

  QTemporaryDir dir_;
  QString folder_;
};

TEST_F(LookupTest, AttributesChooseTheKindsOfEntry) {
  // A zero mask gives plain files and the link only: no folders, dot entries or hidden files.
  EXPECT_EQ(Find(folder_ + "*", 0), (QStringList{"README", "Song.MP3", "cover.jpg", "link.mp3"}));
  // kFaDirectory adds folders, "." and ".." among them, but still no hidden file.
  EXPECT_EQ(Find(folder_ + "*", kFaDirectory),
            (QStringList{".", "..", "README", "Song.MP3", "Sub", "cover.jpg", "link.mp3"}));
  // "*.*" also matches README, a name with no dot.
  EXPECT_EQ(Find(folder_ + "*.*", kFaAnyFile),
            (QStringList{".", "..", ".hidden", "README", "Song.MP3", "Sub", "cover.jpg", "link.mp3"}));
}

TEST_F(LookupTest, PatternsMatchNamesIgnoringCaseButFoldersExactly) {
  EXPECT_EQ(Find(folder_ + "*.mp3", kFaAnyFile), (QStringList{"Song.MP3", "link.mp3"}));
  EXPECT_EQ(Find(folder_ + "s?ng*", kFaAnyFile), QStringList{"Song.MP3"});
  // "album" does not match the folder "Album", so nothing is found.
  EXPECT_EQ(Find(dir_.path() + "/album/*", kFaAnyFile), QStringList());
  SearchRec search;
  EXPECT_NE(ThreadedFindFirst(dir_.path() + "/missing/*", kFaAnyFile, search), kFindFound);
  // After a failed first step, the next step reports no more entries.
  EXPECT_EQ(ThreadedFindNext(search), kFindNoMoreEntries);
}

TEST_F(LookupTest, ANameWithoutWildcardsIsLookedUpExactly) {
  EXPECT_EQ(ThreadedFileSize(folder_ + "Song.MP3"), 5);
  // An exact look-up keeps case, so "song.mp3" is not found and gives size 0.
  EXPECT_EQ(ThreadedFileSize(folder_ + "song.mp3"), 0);
  // The link is followed to its target's size.
  EXPECT_EQ(ThreadedFileSize(folder_ + "link.mp3"), 5);
  EXPECT_EQ(ThreadedFileSize(folder_ + "missing"), 0);
  // A name starting with "So" and ending in ".mp3", case ignored, is Song.MP3.
  EXPECT_TRUE(MatchingFileExists(folder_ + "So", ".mp3"));
  EXPECT_TRUE(MatchingFileExists(folder_, ".MP3"));
  EXPECT_FALSE(MatchingFileExists(folder_, ".flac"));
}

TEST_F(LookupTest, FindDataTellsKindTimesAndProtection) {
  // 0444 removes every write bit, so kFaReadOnly is the only attribute.
  ASSERT_EQ(::chmod(QFile::encodeName(folder_ + "cover.jpg").constData(), 0444), 0);
  const FindData picture = ThreadedFindData(folder_ + "cover.jpg");
  EXPECT_EQ(picture.name, QStringLiteral("cover.jpg"));
  EXPECT_EQ(picture.attributes, std::uint32_t{kFaReadOnly});
  EXPECT_TRUE(picture.lastWriteTime.isValid());
  EXPECT_LE(picture.lastWriteTime, QDateTime::currentDateTime().addSecs(1));

  EXPECT_EQ(ThreadedFindData(folder_ + "Sub").attributes, std::uint32_t{kFaDirectory});
  // Here the link itself is described, not followed.
  EXPECT_EQ(ThreadedFindData(folder_ + "link.mp3").attributes, std::uint32_t{kFaSymLink});
  EXPECT_EQ(ThreadedFindData(folder_ + ".hidden").attributes, std::uint32_t{kFaHidden});
  const FindData none = ThreadedFindData(folder_ + "missing");
  EXPECT_TRUE(none.name.isEmpty());
  EXPECT_FALSE(none.lastWriteTime.isValid());
}

TEST_F(LookupTest, SizesPastFourGigabytesAreWhole) {
  const QString big = folder_ + "big.wav";
  Write(big);
  // 5 << 30 plus 7 is 5368709127 bytes, more than 32 bits can hold, made sparse so nothing is
  // written.
  ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), (5LL << 30) + 7), 0);  // sparse
  EXPECT_EQ(ThreadedFileSize(big), (5LL << 30) + 7);
}

TEST_F(LookupTest, CountingIncludesTheDotEntriesAndStopsPastTheLimit) {
  // ".", "..", four files, a folder and a link.
  EXPECT_EQ(CountFolderEntries(folder_, 100), 8);
  // With a limit of 3, counting stops at the first entry past it, giving 4.
  EXPECT_EQ(CountFolderEntries(folder_, 3), 4);
  EXPECT_FALSE(FolderHasFewEntries(folder_));
  EXPECT_EQ(CountFolderEntries(folder_ + "Sub", 100), 2);
  EXPECT_TRUE(FolderHasFewEntries(folder_ + "Sub/"));
  EXPECT_EQ(CountFolderEntries(dir_.path() + "/missing", 10), 0);
}

TEST(Lookups, EveryEntryOfALargeFolderOnceAlsoWhilePumping) {
  // Makes an application if none exists yet. The static argc and argv outlive it as
  // QCoreApplication requires.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "orbelanto_core_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int i = 0; i < 600; ++i) Write(dir.path() + QStringLiteral("/%1.jpg").arg(i));
  QSet<QString> seen;
  int found = 0;
  SearchRec search;
  // "*.JPG" finds the ".jpg" files because case is ignored.
  for (int result = ThreadedFindFirst(dir.path() + "/*.JPG", 0, search); result == kFindFound;
       result = ThreadedFindNext(search)) {
    seen.insert(search.data.name);
    ++found;
  }
  EXPECT_EQ(found, 600);
  // Equal counts of names seen and distinct names show that none was missed or repeated.
  EXPECT_EQ(seen.size(), 600);
}

}  // namespace
