/*
 * Checks how ReadPlaylistFile turns playlists written in other programs' styles into absolute
 * paths of existing songs plus a count of skipped entries, and how PlaylistLineToFileName picks
 * the entry out of one line. The fixture creates songs under music/ and other/, one song beside
 * the playlists in lists/, a text file and a folder named like a song. read() writes a list into
 * lists/ with "@" as the tree root, so relative entries resolve against lists/. The last test
 * covers PlaylistSkipRecord.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "core/playlist_entries.h"
#include "tests/ui/main/queue/playlist_test_tree.h"
#include "ui/main/queue/playlist_files.h"

namespace {

using core::PlaylistFormat;
using test_support::PlaylistTree;
using ui::PlaylistReadStatus;

// Songs the playlists below name; "lists/" holds the playlists.
class PlaylistReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"music/a.mp3", "music/b \xC3\xA9.flac", "music/x=1.mp3", "music/a&b.mp3", "lists/c.ogg",
                             "other/d.wav", "music/notes.txt"}) {
      tree.touch(QString::fromUtf8(name));
    }
    // A folder with a song's extension, which an entry must not be taken for.
    QDir().mkpath(tree.path("lists/folder.mp3"));
  }

  ui::PlaylistReadResult read(const QString& name, const QByteArray& bytes) {
    test_support::WriteFileBytes(tree.path("lists/" + name), tree.rooted(bytes));
    return ui::ReadPlaylistFile(tree.path("lists/" + name));
  }

  QStringList under(const QStringList& relative) const {
    QStringList paths;
    for (const QString& name : relative) paths << tree.path(name);
    return paths;
  }

  PlaylistTree tree;
};

// One table case: files are relative to the tree root, and skipped counts the dropped entries.
struct ForeignFile {
  const char* what;
  const char* name;  // of the playlist, in lists/
  QByteArray bytes;  // "@" stands for the tree's root
  QStringList files;
  int skipped;
};

TEST_F(PlaylistReadTest, ReadsFilesAsOtherProgramsWriteThem) {
  const QString e = QString::fromUtf8("music/b \xC3\xA9.flac");
  const ForeignFile cases[] = {
      {"PLS with blank lines, count first, lower-case keys",
       "a.pls",
       "[playlist]\r\nNumberOfEntries=3\r\n\r\nfile1=@/music/a.mp3\r\ntitle1=A\r\nlength1=3\r\n\r\n"
       "File2=../music/x=1.mp3\r\nFILE3 = c.ogg \r\nVersion=2\r\n",
       {"music/a.mp3", "music/x=1.mp3", "lists/c.ogg"},
       0},
      {"PLS by content under another name", "a.txt", "[Playlist]\nFile1=c.ogg\n", {"lists/c.ogg"}, 0},
      {"M3U plain in LF", "a.m3u", "@/music/a.mp3\n../other/d.wav\n", {"music/a.mp3", "other/d.wav"}, 0},
      {"M3U extended in CRLF, an empty line inside",
       "a.m3u",
       "#EXTM3U\r\n#EXTINF:3,A - T\r\n@/music/a.mp3\r\n\r\n#EXTINF:3,B - U\r\nc.ogg\r\n",
       {"music/a.mp3", "lists/c.ogg"},
       0},
      {"M3U8 behind a BOM, non-ASCII", "a.m3u8", "\xEF\xBB\xBF@/music/b \xC3\xA9.flac\r\n", {e}, 0},
      {"M3U in Windows-1252", "a.m3u", "../music/b \xE9.flac\r\n", {e}, 0},
      {"M3U lines are names whole, '=' and '&' included",
       "a.m3u",
       "@/music/x=1.mp3\n../music/a&b.mp3\n",
       {"music/x=1.mp3", "music/a&b.mp3"},
       0},
      {"file:// addresses, local only",
       "a.m3u",
       "file://@/music/b%20%C3%A9.flac\nfile://localhost@/music/a.mp3\nfile://elsewhere@/music/a.mp3\n",
       {e, "music/a.mp3"},
       1},
      {"Windows paths",
       "a.m3u",
       "C:\\Users\\me\\Music\\c.ogg\r\n..\\music\\a.mp3\r\nD:\\Music\\gone.mp3\r\nfile:///E:/Songs/c.ogg\r\n",
       {"lists/c.ogg", "music/a.mp3", "lists/c.ogg"},
       1},
      {"ASX in capitals, single quotes, entities, a comment",
       "a.asx",
       "<ASX VERSION=\"3.0\">\r\n<ENTRY><REF HREF='@/music/a&amp;b.mp3'/></ENTRY>\r\n"
       "<Entry><Ref Href = \"../music/x=1.mp3\" /></Entry><!-- <ref href=\"c.ogg\"/> -->\r\n"
       "<entry><ref href=c.ogg /></entry><entryref href=\"other.asx\"/>\r\n</ASX>\r\n",
       {"music/a&b.mp3", "music/x=1.mp3", "lists/c.ogg"},
       0},
      {"addresses and things that are no songs",
       "a.m3u",
       "http://radio.example/stream.mp3\nmms://radio.example/live.wma\n@/music/notes.txt\nfolder.mp3\n"
       "gone.mp3\n-\nc.ogg\n",
       {"lists/c.ogg"},
       6},
  };
  // EXPECT keeps the loop going, so one run reports every failing case under its trace.
  for (const ForeignFile& c : cases) {
    SCOPED_TRACE(c.what);
    const ui::PlaylistReadResult result = read(QString::fromLatin1(c.name), c.bytes);
    EXPECT_EQ(result.status, PlaylistReadStatus::Read);
    EXPECT_EQ(result.files, under(c.files));
    EXPECT_EQ(result.skipped, c.skipped);
  }
}

// The working folder holds a.mp3, which a reader resolving against it would find. Neither entry
// exists relative to lists/, so both are skipped.
TEST_F(PlaylistReadTest, RelativeEntriesNeverComeFromTheWorkingDirectory) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tree.path("music")));
  const ui::PlaylistReadResult result = read("a.m3u", "a.mp3\nother/d.wav\n");
  QDir::setCurrent(before);
  EXPECT_TRUE(result.files.isEmpty());
  EXPECT_EQ(result.skipped, 2);
}

// When the named path is gone, the file of the same name in the playlist's folder is taken; a path
// that exists is taken as written.
TEST_F(PlaylistReadTest, NameAloneInThePlaylistFolderIsTheLastTry) {
  // The folder the entry names is gone, the song lies beside the playlist.
  EXPECT_EQ(read("a.m3u", "/mnt/gone/c.ogg\n").files, under({"lists/c.ogg"}));
  EXPECT_EQ(read("a.m3u", "@/music/a.mp3\n").files, under({"music/a.mp3"}));
}

// Opening a FIFO for reading blocks while no writer has it open, and /dev/zero never ends. A FIFO
// entry and a link to /dev/zero are therefore skipped, and a FIFO given as the playlist is
// Unreadable.
TEST_F(PlaylistReadTest, FifosAndDevicesAreNeverOpened) {
  ASSERT_EQ(::mkfifo(tree.path("lists/pipe.mp3").toUtf8().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", tree.path("lists/zero.mp3")));
  const ui::PlaylistReadResult result = read("a.m3u", "pipe.mp3\nzero.mp3\nc.ogg\n");
  EXPECT_EQ(result.files, under({"lists/c.ogg"}));
  EXPECT_EQ(result.skipped, 2);

  // A FIFO chosen as the playlist itself, and a folder.
  ASSERT_EQ(::mkfifo(tree.path("lists/pipe.m3u").toUtf8().constData(), 0600), 0);
  EXPECT_EQ(ui::ReadPlaylistFile(tree.path("lists/pipe.m3u")).status, PlaylistReadStatus::Unreadable);
  EXPECT_EQ(ui::ReadPlaylistFile(tree.path("lists")).status, PlaylistReadStatus::Unreadable);
  EXPECT_EQ(ui::ReadPlaylistFile(tree.path("lists/missing.m3u")).status, PlaylistReadStatus::Unreadable);
}

// Sixteen bytes: fourteen of text and two NULs, which the explicit length keeps. Any NUL makes the
// file NotPlaylist with no files, though its first line names an existing song.
TEST_F(PlaylistReadTest, FileWithNulBytesIsNoPlaylist) {
  const ui::PlaylistReadResult nul = read("a.m3u", QByteArray("@/music/a.mp3\n\0\0", 16));
  EXPECT_EQ(nul.status, PlaylistReadStatus::NotPlaylist);
  EXPECT_TRUE(nul.files.isEmpty());
  // UTF-16 text is full of NULs too.
  const ui::PlaylistReadResult utf16 = read("b.m3u", QByteArray("\xFF\xFE"
                                                                "c\0.\0o\0g\0g\0",
                                                                12));
  EXPECT_EQ(utf16.status, PlaylistReadStatus::NotPlaylist);
}

// Only the entry part of a line yields a path, resolved against the folder of list. Comment lines,
// other PLS keys, empty File values and ASX titles give an empty string, and File12 shows that
// multi-digit indexes work.
TEST_F(PlaylistReadTest, LineToFileNameTakesOnlyTheEntryOfEachFormat) {
  const QString list = tree.path("lists/list.any");
  const QString a = tree.path("music/a.mp3");
  struct Line {
    const char* line;
    PlaylistFormat format;
    QString file;
  } lines[] = {
      {"#EXTINF:215,Artist - Title", PlaylistFormat::M3u, {}},
      {"#EXTM3U", PlaylistFormat::M3u, {}},
      {"../music/x=1.mp3", PlaylistFormat::M3u, tree.path("music/x=1.mp3")},
      {"Title1=../music/a.mp3", PlaylistFormat::Pls, {}},
      {"NumberOfEntries=../music/a.mp3", PlaylistFormat::Pls, {}},
      {"File12=../music/a.mp3", PlaylistFormat::Pls, a},
      {"File1=", PlaylistFormat::Pls, {}},
      {"    <ref href=\"../music/a.mp3\" />", PlaylistFormat::Asx, a},
      {"    <title>../music/a.mp3</title>", PlaylistFormat::Asx, {}},
      // The old reader answered "x" for no file, which a file in the working directory could match.
      {"x", PlaylistFormat::M3u, {}},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.line);
    EXPECT_EQ(core::PlaylistLineToFileName(QString::fromUtf8(l.line), l.format, list), l.file);
  }
}

// NoteOpened records how many entries a list skipped. SaveNeedsQuestion is true only for a path
// last opened with skips and not saved since. ".." is resolved before matching but letter case
// counts, and a later open with no skips replaces an earlier one.
TEST(PlaylistSkipRecordTest, AsksOnlyBeforeOverwritingAFileWhoseEntriesWereSkipped) {
  ui::PlaylistSkipRecord record;
  record.NoteOpened("/lists/a.m3u", 2);
  record.NoteOpened("/lists/b.m3u", 0);
  EXPECT_TRUE(record.SaveNeedsQuestion("/lists/a.m3u"));
  EXPECT_TRUE(record.SaveNeedsQuestion("/lists/../lists/a.m3u"));
  EXPECT_FALSE(record.SaveNeedsQuestion("/lists/A.m3u"));
  EXPECT_FALSE(record.SaveNeedsQuestion("/lists/b.m3u"));
  record.NoteSaved("/lists/a.m3u");
  EXPECT_FALSE(record.SaveNeedsQuestion("/lists/a.m3u"));
  // Opened again with everything found: the file holds nothing the queue lacks.
  record.NoteOpened("/lists/b.m3u", 1);
  record.NoteOpened("/lists/b.m3u", 0);
  EXPECT_FALSE(record.SaveNeedsQuestion("/lists/b.m3u"));
}

}  // namespace
