// A save that rewrites a song through a new file must not change what the
// user did not edit: a song with other names (hard links) keeps them all,
// and a song of another owner keeps its owner. Judged by stat, mutagen and
// sha256sum.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/other_user.h"
#include "tests/support/peer_tools.h"

namespace {

using facade_tests::CopyFixture;
using facade_tests::ReadWith;
using facade_tests::TagWith;
using media::tags::TVELQTag;
using test_support::RunTool;

// Each format whose save goes through a new file: Ogg always, MP3 and FLAC
// when the tag outgrows its room, M4A and WMA through an edited copy.
struct Format {
  const char* ext;
  const char* kind;
};
constexpr Format kFormats[] = {{"ogg", "vorbis"}, {"mp3", "id3v2"}, {"flac", "vorbis"}, {"m4a", "mp4"}, {"wma", "asf"}};

// A title long enough that no format finds room for it in place.
const QString kLongTitle = QString(20000, u'T');

// stat(1)'s answer for Path in Format ("%h %i").
std::string Stat(const QString& path, const char* format) {
  return RunTool("stat", {"-c", format, path}).out.trimmed().toStdString();
}

std::string Sha256(const QString& path) {
  return RunTool("sha256sum", {path}).out.section(u' ', 0, 0).toStdString();
}

// Every entry of Folder, hidden ones too.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Our save of a new title.
bool SaveTitle(const QString& path, const QString& title) {
  TVELQTag facade;
  facade.SetFilename(path);
  core::TTAGRec rec = facade.TAG();
  rec.title = title;
  return facade.WriteTAG(rec);
}

class TagFacadeKeepsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    facade_tests::UseTestPlugins();
    ASSERT_TRUE(dir_.isValid());
  }
  QString Make(const Format& format, const QString& path) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    CopyFixture(QString::fromLatin1(format.ext), path);
    TagWith(path, QString::fromLatin1(format.kind), {{"title", "Old"}});
    return path;
  }
  QTemporaryDir dir_;
};

// `ln music/A/song.ogg elsewhere/A.ogg`, then a new title: both names are
// still one file, and both read the new title.
TEST_F(TagFacadeKeepsFile, AHardLinkedSongKeepsEveryNameThroughARewrite) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.ext);
    const QString ext = QString::fromLatin1(format.ext);
    const QString song = Make(format, dir_.filePath("music/A/song." + ext));
    const QString other = dir_.filePath("elsewhere/A." + ext);
    QDir().mkpath(dir_.filePath("elsewhere"));
    ASSERT_EQ(RunTool("ln", {song, other}).exitCode, 0);
    const std::string inode = Stat(song, "%i");
    ASSERT_EQ(Stat(song, "%h %i"), "2 " + inode);

    EXPECT_TRUE(SaveTitle(song, kLongTitle));
    EXPECT_EQ(Stat(song, "%h %i"), "2 " + inode);
    EXPECT_EQ(Stat(other, "%h %i"), "2 " + inode);
    EXPECT_EQ(ReadWith(song, format.kind)["title"].toString().size(), kLongTitle.size());
    EXPECT_EQ(ReadWith(other, format.kind)["title"].toString().size(), kLongTitle.size());
    // Neither the new content nor the copy of the old one stayed behind.
    EXPECT_EQ(Entries(dir_.filePath("music/A")), QStringList{"song." + ext});
    EXPECT_EQ(Entries(dir_.filePath("elsewhere")), QStringList{"A." + ext});
    QDir(dir_.filePath("music")).removeRecursively();
    QDir(dir_.filePath("elsewhere")).removeRecursively();
  }
}

// A root-owned 0664 song in a root:nogroup 2775 folder, saved by another
// member of that group: the song stays root's, with its mode. One that group
// may not write (root:root 0644) is not saved at all, though the folder
// would let a new file take its name.
TEST_F(TagFacadeKeepsFile, ASongOfAnotherOwnerKeepsItsOwnerOrIsNotSaved) {
  if (::geteuid() != 0) GTEST_SKIP() << "saving as another member of a group needs root to set the owners up";
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
  const QString folder = dir_.filePath("shared");
  QDir().mkpath(folder);
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, test_support::kOtherGid), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.ext);
    const QString ext = QString::fromLatin1(format.ext);
    const QString song = Make(format, folder + "/song." + ext);
    ASSERT_EQ(::chown(QFile::encodeName(song).constData(), 0, test_support::kOtherGid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(song).constData(), 0664), 0);
    const QString locked = Make(format, folder + "/locked." + ext);
    ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0644), 0);
    const std::string lockedSum = Sha256(locked);

    bool saved = false, lockedSaved = true;
    {
      test_support::AsOtherUser member;
      if (!member.Active()) GTEST_SKIP() << member.Why();
      saved = SaveTitle(song, kLongTitle);
      lockedSaved = SaveTitle(locked, kLongTitle);
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(Stat(song, "%u %g %a"), "0 65534 664");
    EXPECT_EQ(ReadWith(song, format.kind)["title"].toString().size(), kLongTitle.size());
    EXPECT_FALSE(lockedSaved);
    EXPECT_EQ(Stat(locked, "%u %g %a"), "0 0 644");
    EXPECT_EQ(Sha256(locked), lockedSum);
    EXPECT_EQ(Entries(folder), (QStringList{"locked." + ext, "song." + ext}));
    QFile::remove(song);
    QFile::remove(locked);
  }
}

}  // namespace
