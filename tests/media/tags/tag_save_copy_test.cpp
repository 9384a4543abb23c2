// WMA and M4A tags are saved into a copy of the song that replaces it only
// when whole: a full disk, a read-only song and a save that works, judged by
// sha256sum, mutagen, ffmpeg and getfattr.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "core/folders.h"
#include "media/tags/mp4/mp4_file.h"
#include "media/tags/wma/wma_file.h"
#include "tests/media/tags/mp4_wma_fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::TMP4file;
using media::tags::TWMAfile;

struct Song {
  const char* name;
  bool wma;
  bool faststart;  // M4A: the movie box before the audio, so a growing tag moves the audio
};
constexpr Song kSongs[] = {{"song.wma", true, false}, {"moov-last.m4a", false, false}, {"moov-first.m4a", false, true}};

const char kAlbumScript[] = R"(
import sys
from mutagen.asf import ASF
from mutagen.mp4 import MP4
path, album = sys.argv[1], sys.argv[2]
if path.endswith('.wma'):
    f = ASF(path)
    if len(sys.argv) > 3:
        f['WM/AlbumTitle'] = [album]
        f.save()
    print(f.get('WM/AlbumTitle', [''])[0])
else:
    f = MP4(path)
    if len(sys.argv) > 3:
        f['\xa9alb'] = [album]
        f.save()
    print((f.tags or {}).get('\xa9alb', [''])[0])
)";

// The song made by ffmpeg, its album set by mutagen.
void Make(const Song& song, const QString& path, const QString& album) {
  const QString error = song.wma ? mp4wma_tests::CopyWma(path) : mp4wma_tests::CopyM4a({44100, 2, song.faststart}, path);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  mp4wma_tests::RunMutagen(kAlbumScript, path, {album, "set"});
}

std::string Album(const QString& path) {
  return mp4wma_tests::RunMutagen(kAlbumScript, path, {""}).trimmed().toStdString();
}

// Our writer of the song's format, Album given; Error receives why it failed.
bool SaveAlbum(const Song& song, const QString& path, const QString& album, QString& error) {
  if (song.wma) {
    TWMAfile wma;
    if (!wma.ReadFromFile(path)) return false;
    wma.Album = album;
    const bool saved = wma.SaveToFile(path);
    error = wma.LastError();
    return saved;
  }
  TMP4file mp4;
  if (!mp4.ReadFromFile(path)) return false;
  mp4.Album = album;
  const bool saved = mp4.SaveToFile(path);
  error = mp4.LastError();
  return saved;
}

std::string Sha256(const QString& path) {
  return test_support::RunTool("sha256sum", {path}).out.section(u' ', 0, 0).toStdString();
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class TagSaveCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
  }
  QTemporaryDir dir_;
};

// A tag grown by 120 KB on a disk with 4 KB free (no room for the copy) and
// with room for the copy but not for the grown tag (TagLib's save says it
// succeeded): every song stays as it was, decodes whole, and no temporary
// file is left; once there is room the same saves work.
TEST_F(TagSaveCopyTest, AFullDiskLeavesEverySongWhole) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString full = dir_.filePath("full");
  ASSERT_TRUE(test_support::MountTmpfs(full, "2m")) << "tmpfs refused";
  const test_support::Unmount unmount(full);
  QStringList names{"filler.bin"};
  QMap<QString, std::string> sums;
  for (const Song& song : kSongs) {
    const QString path = full + "/" + song.name;
    Make(song, path, "Old album");
    sums[song.name] = Sha256(path);
    names << song.name;
  }
  names.sort();
  QFile filler(full + "/filler.bin");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(4096, 'x');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();
  const qint64 filled = QFileInfo(filler.fileName()).size();

  const QString album(120 * 1024, u'A');
  for (const qint64 room : {qint64(4) << 10, qint64(48) << 10}) {
    ASSERT_EQ(::truncate(QFile::encodeName(filler.fileName()).constData(), filled - room), 0);
    for (const Song& song : kSongs) {
      SCOPED_TRACE(std::string(song.name) + " with " + std::to_string(room >> 10) + " KB free");
      const QString path = full + "/" + song.name;
      QString error;
      EXPECT_FALSE(SaveAlbum(song, path, album, error));
      // No room for the copy; else a copy that TagLib's save left cut short, found so.
      EXPECT_TRUE(error.contains(room < (8 << 10) ? "No space left" : "cut short")) << error.toStdString();
      EXPECT_EQ(Sha256(path), sums[song.name]);
      EXPECT_EQ(Album(path), "Old album");
      QString errors;
      EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path, &errors)) << errors.toStdString();
      EXPECT_EQ(Entries(full).join(u' ').toStdString(), names.join(u' ').toStdString());
    }
  }

  ASSERT_TRUE(QFile::remove(full + "/filler.bin"));
  for (const Song& song : kSongs) {
    SCOPED_TRACE(song.name);
    const QString path = full + "/" + song.name;
    QString error;
    EXPECT_TRUE(SaveAlbum(song, path, album, error)) << error.toStdString();
    EXPECT_EQ(Album(path), album.toStdString());
    QString errors;
    EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path, &errors)) << errors.toStdString();
  }
}

// The copy that replaces a song keeps what the song had beside its bytes;
// a song that is read-only (for root too) is not written.
TEST_F(TagSaveCopyTest, ASavedSongKeepsItsAttributesAndAReadOnlyOneIsNotWritten) {
  for (const Song& song : kSongs) {
    SCOPED_TRACE(song.name);
    const QString path = dir_.filePath(song.name);
    Make(song, path, "Old album");
    const QString refused = test_support::SetUserAttribute(path, "user.xdg.origin.url", "http://example.org/song");
    if (!refused.isEmpty()) GTEST_SKIP() << "this file system refuses user attributes: " << refused.toStdString();
    const QString attributes = test_support::UserAttributes(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QString error;
    EXPECT_TRUE(SaveAlbum(song, path, "New album", error)) << error.toStdString();
    EXPECT_EQ(Album(path), "New album");
    EXPECT_EQ(test_support::UserAttributes(path).toStdString(), attributes.toStdString());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t{0640});
    QString errors;
    EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path, &errors)) << errors.toStdString();

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const std::string sum = Sha256(path);
    EXPECT_FALSE(SaveAlbum(song, path, "Newer album", error));
    EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
    EXPECT_EQ(Sha256(path), sum);
    QFile::remove(path);
  }
  EXPECT_TRUE(Entries(dir_.path()).isEmpty()) << Entries(dir_.path()).join(' ').toStdString();
}

}  // namespace
