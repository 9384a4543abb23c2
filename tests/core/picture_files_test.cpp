/*
 * Checks the picture helpers. DetectImageType reads a file's content to tell PNG, JPEG, BMP and
 * GIF apart; it gives a negative code when the content contradicts the extension, and kPictureNone
 * otherwise. It remembers its answers until the file's size or time changes, and it can require
 * that the picture decodes. FixImageExtension and ForceImageExtension rename a file from that
 * answer, and the path variable follows the rename. FindAlbumArtFile and SearchAlbumArtFiles match
 * cover names with WildcardMatch in album and shared folders through the global folder cache, move
 * placeholder pictures to the trash, and work from several threads and in folders whose names are
 * not UTF-8. The fixture installs the decode check and clears the folder cache around every test.
 */
#include "core/picture_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "core/folder_cache.h"
#include "core/native_names.h"
#include "platform/image/image_codec.h"
#include "tests/platform/image/image_peers.h"

namespace {

using namespace core;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

// Picture bytes of every kind, made once by ImageMagick.
struct Pictures {
  // bareJpeg is the JPEG without its JFIF segment; bmpV3 and bmpV5 differ in their header version.
  QByteArray png, jpeg, bareJpeg, bmpV3, bmpV5, gif;
};

const Pictures& pictures() {
  // The function-local static is built once, even when threads ask at the same time, and its
  // temporary directory is gone as soon as the bytes have been read.
  static const Pictures made = [] {
    Pictures p;
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    // One 24x16 gradient is made first, and every other format is converted from it.
    image_test::Convert({"-size", "24x16", "gradient:yellow-green", root + "p.png"});
    image_test::Convert({root + "p.png", root + "p.jpg"});
    image_test::Convert({root + "p.png", "BMP3:" + root + "p3.bmp"});
    image_test::Convert({root + "p.png", "BMP:" + root + "p5.bmp"});
    image_test::Convert({root + "p.png", root + "p.gif"});
    p.png = ReadFileBytes(root + "p.png");
    p.jpeg = ReadFileBytes(root + "p.jpg");
    p.bareJpeg = image_test::WithoutJfif(p.jpeg);
    p.bmpV3 = ReadFileBytes(root + "p3.bmp");
    p.bmpV5 = ReadFileBytes(root + "p5.bmp");
    p.gif = ReadFileBytes(root + "p.gif");
    return p;
  }();
  return made;
}

class PictureFilesTest : public ::testing::Test {
 protected:
  // These tests call Qt from plain worker threads, which gives each of them a
  // GLib main context of its own. This compiler's LeakSanitizer then crashes at
  // exit on the dynamic thread-local storage GLib left behind (no leak and no
  // fault of ours); Qt's own event dispatcher leaves none. Set before the
  // first thread, for these tests only (other tests share the program).
  static void SetUpTestSuite() { qputenv("QT_NO_GLIB", "1"); }
  // ImageFileDecodes makes a header alone insufficient. The folder cache is global and shared by
  // every test, so it starts empty here.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path() + "/";
    SetPictureDecodeCheck(platform::image::ImageFileDecodes);
    ClearFolderCache();
  }
  void TearDown() override {
    ClearFolderCache();
    // The decode check is global too; resetting it lets other tests decide from the header alone.
    SetPictureDecodeCheck(nullptr);
  }
  // Writes or overwrites the file and returns its full path.
  QString put(const QString& name, const QByteArray& bytes) {
    WriteFileBytes(root_ + name, bytes);
    return root_ + name;
  }
  QStringList names() const { return QDir(root_).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir_;
  QString root_;
};

// ---- type by content ---------------------------------------------------------------------

TEST_F(PictureFilesTest, TypeByContentAgreesWithFile) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int code;
    const char* mime;
  };
  const Pictures& p = pictures();
  const Case cases[] = {
      {"cover.png", p.png, kPicturePng, "image/png"},
      {"cover png.jpg", p.png, -kPicturePng, "image/png"},
      {"jfif.JPEG", p.jpeg, kPictureJpeg, "image/jpeg"},
      {"bare.jpg", p.bareJpeg, kPictureJpeg, "image/jpeg"},  // no JFIF or Exif segment
      {"v3.bmp", p.bmpV3, kPictureBmp, "image/bmp"},
      {"v5.bmp", p.bmpV5, kPictureBmp, "image/bmp"},
      {"v4.bmp", image_test::BmpV5ToV4(p.bmpV5), kPictureBmp, "image/bmp"},
      {"anim.gif", p.gif, kPictureGif, "image/gif"},
      {"gif.jpg", p.gif, -kPictureGif, "image/gif"},
      {"cut.png", p.png.left(40), kPictureNone, "image/png"},  // the header alone does not make a picture
      {"words.jpg", "no picture in here\n", kPictureNone, "text/plain"},
      {"zero.jpg", QByteArray(), kPictureNone, "inode/x-empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = put(c.name, c.bytes);
    EXPECT_EQ(DetectImageType(path), c.code);
    // The MIME type comes from an independent tool, as a second opinion on the content.
    EXPECT_EQ(image_test::MimeType(path), QString::fromLatin1(c.mime));
  }
}

TEST_F(PictureFilesTest, SpecialFilesAreNeverOpened) {
  // A folder, a FIFO, a dangling link, a missing file and an empty path must all give kPictureNone
  // without being opened; opening the FIFO would block the test.
  ASSERT_TRUE(QDir().mkpath(root_ + "folder.jpg"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(root_ + "fifo.jpg").constData(), 0600), 0);  // opening would block
  ASSERT_TRUE(QFile::link(root_ + "gone.png", root_ + "dangling.png"));
  for (const char* name : {"folder.jpg", "fifo.jpg", "dangling.png", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DetectImageType(root_ + name), kPictureNone);
  }
  EXPECT_EQ(DetectImageType(QString()), kPictureNone);
}

TEST_F(PictureFilesTest, RememberedAnswerFollowsTheFilesSizeAndTime) {
  const QString path = put("art.png", pictures().png);
  EXPECT_EQ(DetectImageType(path), kPicturePng);
  // Rewritten in place with another picture: read again.
  put("art.png", pictures().jpeg);
  // The new content has a different size, so the remembered PNG answer is dropped and the JPEG
  // content is seen under the .png name.
  EXPECT_EQ(DetectImageType(path), -kPictureJpeg);
  // Same size, other content, a later time.
  QByteArray noise(pictures().jpeg.size(), 'x');
  put("art.png", noise);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(DetectImageType(path), kPictureNone);
  // An empty file is no picture; filled later, it is one.
  const QString empty = put("later.png", QByteArray());
  EXPECT_EQ(DetectImageType(empty), kPictureNone);
  put("later.png", pictures().png);
  EXPECT_EQ(DetectImageType(empty), kPicturePng);
}

TEST_F(PictureFilesTest, WithoutADecoderTheHeaderDecides) {
  // With no decode check, the 40-byte header alone counts as a PNG.
  SetPictureDecodeCheck(nullptr);
  EXPECT_EQ(DetectImageType(put("cut.png", pictures().png.left(40))), kPicturePng);
}

// ---- extensions --------------------------------------------------------------------------------

TEST(ReplaceExtension, ReplacesWhatFollowsTheLastDot) {
  // Only text after the last dot of the last component is replaced. A name without a dot gets the
  // extension added, and ".jpg" is replaced as a whole.
  EXPECT_EQ(ReplaceExtension("/m/a.jpeg", ".png"), "/m/a.png");
  EXPECT_EQ(ReplaceExtension("/m/a.b.jpg", ".png"), "/m/a.b.png");
  EXPECT_EQ(ReplaceExtension("/m.d/download", ".jpg"), "/m.d/download.jpg");
  EXPECT_EQ(ReplaceExtension("/m/.jpg", ".png"), "/m/.png");
}

TEST_F(PictureFilesTest, FixImageExtensionRenamesOnlyWhatContentContradicts) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* after;
  };
  const Pictures& p = pictures();
  // Rename only where the detected type differs from the extension's, and ignore case and the
  // jpg/jpeg spelling. The result is true for any existing file with a picture extension, renamed
  // or not; a missing file or a .txt name gives false and keeps its path.
  const Case cases[] = {
      {"a.jpeg", p.png, "a.png"},  // not "a..png"
      {"cover.jpg", p.png, "cover.png"},    {"Scan.BMP", p.jpeg, "Scan.jpg"},
      {"Cover.JPG", p.jpeg, "Cover.JPG"},  // right type, any case
      {"front.jpeg", p.jpeg, "front.jpeg"}, {"words.jpg", "no picture", "words.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = put(c.name, c.bytes);
    EXPECT_TRUE(FixImageExtension(path));
    // The path passed by reference follows the rename, and the bytes are untouched.
    EXPECT_EQ(path, root_ + c.after);
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
  }
  QString missing = root_ + "missing.jpg";
  EXPECT_FALSE(FixImageExtension(missing));
  QString text = put("notes.txt", p.png);
  EXPECT_FALSE(FixImageExtension(text));
  EXPECT_EQ(text, root_ + "notes.txt");
}

TEST_F(PictureFilesTest, PathStaysWhenTheRenameFails) {
  QString path = put("b.jpg", pictures().png);
  put("b.png", "already here");
  // The target name is taken, so the rename fails. The call still returns true, the path keeps its
  // old name, and the other file is left alone; ForceImageExtension behaves the same way.
  EXPECT_TRUE(FixImageExtension(path));
  EXPECT_EQ(path, root_ + "b.jpg");
  EXPECT_EQ(ReadFileBytes(root_ + "b.png"), "already here");
  ForceImageExtension(path);
  EXPECT_EQ(path, root_ + "b.jpg");
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(PictureFilesTest, ForceImageExtensionGivesDownloadsTheirContentsExtension) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* after;
  };
  const Pictures& p = pictures();
  const Case cases[] = {
      {"download", p.jpeg, "download.jpg"},
      {"logo.php", p.gif, "logo.gif"},
      {"art.jpeg", p.jpeg, "art.jpg"},
      {"art2.JPG", p.jpeg, "art2.JPG"},  // only the case differs: the file keeps its name
      {"Pic.PNG", p.png, "Pic.PNG"},
      {"page.html", "<html></html>", "page.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = put(c.name, c.bytes);
    ForceImageExtension(path);
    EXPECT_EQ(path, root_ + c.after);
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
  }
}

// ---- the search ----------------------------------------------------------------------------------

TEST(WildcardMatch, Patterns) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"abc", "a?c", true},     {"abc", "*", true},     {"ab", "abc", false},   {"", "*", true},
      {"", "?", false},         {"abc", "ABC", false},  {"abc", "a*", true},    {"abcbd", "a*bd", true},
      {"abcbe", "a*bd", false}, {"x.jpg", "*.*", true}, {"xjpg", "*.*", false}, {"aaa", "a*a*a*a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
  // 299 a's and a trailing '*' must match 300 a's.
  EXPECT_TRUE(WildcardMatch(QString(300, 'a'), QString(299, 'a') + "*"));
}

TEST_F(PictureFilesTest, FixedNamesFoundIgnoringCaseWithTheirRealSpelling) {
  put("Folder.jpg", pictures().jpeg);
  // The fixed name is found without regard to case and returned as it is spelt on disk.
  EXPECT_EQ(FindAlbumArtFile(false, false, root_, "Band", "Gold", "2001"), root_ + "Folder.jpg");
  // In a shared folder "folder.jpg" belongs to no album in particular.
  EXPECT_EQ(FindAlbumArtFile(true, false, root_, "Band", "Gold", "2001"), root_);
  put("Gold - Front.JPG", pictures().jpeg);
  EXPECT_EQ(FindAlbumArtFile(false, false, root_, "Band", "Gold", "2001"), root_ + "Gold - Front.JPG");
  // An album-named file is accepted in a shared folder.
  put("gold - empty.jpg", pictures().jpeg);
  EXPECT_EQ(FindAlbumArtFile(true, false, root_, "Band", "Gold", "2001"), root_ + "gold - empty.jpg");
}

TEST_F(PictureFilesTest, AlbumNameIsOneComponent) {
  put("ac/dc live - front.jpg", pictures().jpeg);
  put("ac/dc live.jpg", pictures().jpeg);
  // The album's '/' is cleaned to '-' before matching, so only names spelt "ac-dc live" can match.
  EXPECT_EQ(FindAlbumArtFile(true, false, root_, "AC/DC", "AC/DC Live", ""), root_);
  put("ac-dc live - front.jpg", pictures().jpeg);
  EXPECT_EQ(FindAlbumArtFile(true, false, root_, "AC/DC", "AC/DC Live", ""), root_ + "ac-dc live - front.jpg");
}

TEST_F(PictureFilesTest, SharedFolderNameTest) {
  struct Case {
    const char* name;
    bool shortTable;  // accepted by the first search (base names only)
    bool fullTable;   // accepted with every cover word
  };
  // The short table accepts base names only; the full table adds the other cover words. "live" is
  // no cover word, and another album's name never matches.
  const Case cases[] = {
      {"best_of_band_1999.jpg", true, true}, {"Best Of - Front.JPG", true, true}, {"best of (cover) 2.png", true, true},
      {"best of p1.jpg", true, true},        {"best of - back.jpg", false, true}, {"best of - live.jpg", false, false},
      {"another album.jpg", false, false},
  };
  for (const Case& c : cases) {
    for (bool all : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (all ? " full" : " short"));
      // Each case gets a fresh folder, so earlier files cannot match.
      QTemporaryDir dir;
      const QString folder = dir.path() + "/";
      WriteFileBytes(folder + c.name, pictures().jpeg);
      const QStringList found = SearchAlbumArtFiles(true, false, all, folder, "Band", "Best Of", "1999");
      EXPECT_EQ(found, (all ? c.fullTable : c.shortTable) ? QStringList{folder + c.name} : QStringList());
    }
  }
}

TEST_F(PictureFilesTest, SearchFindsArtInSharedFolders) {
  put("Best_Of_Band_1999.jpg", pictures().jpeg);
  put("Other - front.jpg", pictures().jpeg);
  // In a shared folder, an album, band and year name is found. A missing album, or an empty album
  // and year, finds nothing.
  EXPECT_EQ(FindAlbumArtFile(true, true, root_, "Band", "Best Of", "1999"), root_ + "Best_Of_Band_1999.jpg");
  EXPECT_EQ(FindAlbumArtFile(true, true, root_, "Band", "Missing", "1999"), QString());
  EXPECT_EQ(FindAlbumArtFile(true, true, root_, "Band", "", ""), QString());
}

TEST_F(PictureFilesTest, OwnFolderOrdersFrontFirstAndFolderLast) {
  for (const char* name : {"back.jpg", "Folder.jpg", "Front.jpg", "inlay.png"}) put(name, pictures().jpeg);
  // The full search returns all four pictures, with Front first and Folder last.
  const QStringList found = SearchAlbumArtFiles(false, false, true, root_, "Band", "Gold", "");
  ASSERT_EQ(found.size(), 4);
  EXPECT_EQ(found.first(), root_ + "Front.jpg");
  EXPECT_EQ(found.last(), root_ + "Folder.jpg");
  // The first search takes one picture only.
  EXPECT_EQ(SearchAlbumArtFiles(false, false, false, root_, "Band", "Gold", "").size(), 1);
}

TEST_F(PictureFilesTest, SearchListsTheFolderIntoTheSharedCache) {
  put("a.jpg", pictures().jpeg);
  put("notes.txt", "x");
  // The search loads the listing of the folder into the shared cache, keeping only picture files,
  // so notes.txt is absent.
  SearchAlbumArtFiles(false, false, true, root_, "", "x", "");
  EXPECT_EQ(FolderCacheFolder(), root_);
  EXPECT_EQ(FolderCacheNames(), QStringList{"a.jpg"});
  // A later picture is seen only through the cache's own updates.
  put("b.jpg", pictures().jpeg);
  EXPECT_EQ(SearchAlbumArtFiles(false, false, true, root_, "", "x", "").size(), 1);
  FolderCacheAdd(root_ + "b.jpg");
  EXPECT_EQ(SearchAlbumArtFiles(false, false, true, root_, "", "x", "").size(), 2);
}

class PlaceholderTest : public PictureFilesTest {
 protected:
  void SetUp() override {
    PictureFilesTest::SetUp();
    // XDG_DATA_HOME is pointed inside the temporary directory, so the trash lands there. isNull
    // tells an unset variable from an empty one, so TearDown can restore either state.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root_ + "data-home"));
    ASSERT_TRUE(QDir().mkpath(root_ + "album"));
    album_ = root_ + "album/";
  }
  void TearDown() override {
    if (oldDataHome_.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", oldDataHome_);
    }
    PictureFilesTest::TearDown();
  }
  QString trashed(const QString& name) const { return root_ + "data-home/Trash/files/" + name; }

  QByteArray oldDataHome_;
  QString album_;
};

TEST_F(PlaceholderTest, PlaceholderBesideRealArtGoesToTheTrash) {
  // A placeholder picture next to a real cover is moved to the trash, where it can still be
  // recovered, and only the real cover is returned.
  put("album/running on empty.jpg", pictures().jpeg);
  put("album/front.jpg", pictures().jpeg);
  const QStringList found = SearchAlbumArtFiles(false, false, true, album_, "", "x", "");
  EXPECT_EQ(found, QStringList{album_ + "front.jpg"});
  EXPECT_FALSE(QFileInfo::exists(album_ + "running on empty.jpg"));
  EXPECT_EQ(ReadFileBytes(trashed("running on empty.jpg")), pictures().jpeg);  // recoverable
}

TEST_F(PlaceholderTest, LonePlaceholderStays) {
  // A placeholder with no real cover next to it is kept and returned.
  put("album/x - empty.jpg", pictures().jpeg);
  EXPECT_EQ(SearchAlbumArtFiles(false, false, true, album_, "", "x", ""), QStringList{album_ + "x - empty.jpg"});
  EXPECT_TRUE(QFileInfo::exists(album_ + "x - empty.jpg"));
}

// ---- threads ------------------------------------------------------------------------------------

TEST_F(PictureFilesTest, WorkersShareTheMemoryAndTheCache) {
  const Pictures& p = pictures();
  // Four folders hold a named cover and a back picture; the odd folders have PNG content under a
  // .jpg name.
  for (int f = 0; f < 4; ++f) {
    put(QStringLiteral("f%1/Album %1 - cover.jpg").arg(f), f % 2 ? p.png : p.jpeg);
    put(QStringLiteral("f%1/back.bmp").arg(f), p.bmpV3);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w) {
    // Eight threads run 20 rounds each, and (w + round) % 4 sends several threads into the same
    // folder at the same time. Mismatches are counted in an atomic.
    workers.emplace_back([&, w] {
      for (int round = 0; round < 20; ++round) {
        const int f = (w + round) % 4;
        const QString folder = root_ + QStringLiteral("f%1/").arg(f);
        const QString art = FindAlbumArtFile(true, true, folder, "", QStringLiteral("Album %1").arg(f), "");
        if (art != folder + QStringLiteral("Album %1 - cover.jpg").arg(f)) ++wrong;
        // The odd folders must report the negated PNG code.
        if (DetectImageType(art) != (f % 2 ? -kPicturePng : kPictureJpeg)) ++wrong;
        if (DetectImageType(folder + "back.bmp") != kPictureBmp) ++wrong;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(wrong, 0);
}

// An album folder whose name is no UTF-8 ("caf\xE9/", from an old disk):
// its pictures are found, on the main thread (through the wait thread) and
// on a worker (the scan's), by fixed name and by the search, their type is
// read, and a wrong extension is put right.
TEST_F(PictureFilesTest, FoldersWhoseNamesAreNoUtf8AreSearched) {
  // The program's check, by the native name.
  SetPictureDecodeCheck(
      [](const QString& path) { return !platform::image::DecodeImageFile(EncodeFileName(path)).isNull(); });
  // Raw bytes are appended to the encoded root, then decoded, so the folder's path carries escape
  // characters.
  const QString folder = DecodeFileName(EncodeFileName(root_) + "caf\xE9/");
  // QTemporaryDir cannot remove names that are no UTF-8.
  struct RemovedAtEnd {
    QByteArray folder;
    // The removal is set up before mkdir, so it still runs when a later ASSERT leaves the test
    // early; entries are unlinked by their native names.
    ~RemovedAtEnd() {
      for (const QString& name : FolderEntryNames(DecodeFileName(folder)))
        ::unlink((folder + EncodeFileName(name)).constData());
      ::rmdir(folder.constData());
    }
  } removed{EncodeFileName(folder)};
  ASSERT_EQ(::mkdir(EncodeFileName(folder).constData(), 0755), 0);
  // open and write take the raw bytes. ASSERT inside the lambda leaves only the lambda.
  const auto write = [&](const QByteArray& name, const QByteArray& bytes) {
    const QByteArray native = EncodeFileName(folder) + name;
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
  };
  write("Gold - front.jpg", pictures().jpeg);
  write("\xE9t\xE9 back.png", pictures().png);
  // This PNG carries a JPEG's name and is the one to rename at the end.
  write("Folder.jpg", pictures().png);  // a PNG under a JPEG's name
  const QString front = folder + "Gold - front.jpg";
  const QString back = folder + DecodeFileName("\xE9t\xE9 back.png");
  // The same search runs on the main thread and then on a worker, and the cache is cleared before
  // each so that both list the folder afresh.
  for (const bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "on a worker" : "on the main thread");
    ClearFolderCache();
    QString fixed;
    QStringList found;
    const auto search = [&] {
      fixed = FindAlbumArtFile(false, false, folder, "Band", "Gold", "");
      found = SearchAlbumArtFiles(false, false, true, folder, "Band", "Gold", "");
    };
    if (worker) {
      std::thread thread(search);
      thread.join();
    } else {
      search();
    }
    EXPECT_EQ(fixed, front);
    // All three pictures are found, with the fixed-name front first.
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found.first(), front);
    EXPECT_TRUE(found.contains(back));
  }
  EXPECT_EQ(DetectImageType(front), kPictureJpeg);
  EXPECT_EQ(DetectImageType(back), kPicturePng);
  QString wrong = folder + "Folder.jpg";
  // The PNG content gets a .png name, and the native check finds the renamed file.
  EXPECT_TRUE(FixImageExtension(wrong));
  EXPECT_EQ(wrong, folder + "Folder.png");
  EXPECT_TRUE(IsRegularFilePath(folder + "Folder.png"));
}

}  // namespace
