/*
 * Checks that AddToPlaylistFile appends rows to an existing PLS, ASX or M3U file in place. addTo
 * writes a list whose "@" stands for the temporary tree's root, appends two rows naming songs 6
 * and 7, requires a backup holding the old bytes and returns the new bytes. Tests compare those
 * bytes with expected text or outside parsers, and read the list back with ReadPlaylistFile. The
 * last test covers failures, which must change nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "tests/ui/main/queue/playlist_test_tree.h"
#include "ui/main/queue/playlist_files.h"

namespace {

using core::PlaylistRow;
using test_support::PlaylistTree;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using ui::PlaylistWriteStatus;

class PlaylistAppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read-back keeps only songs that exist on disk, and empty files suffice for that.
    for (int k = 1; k <= 7; ++k) tree.touch(QString("songs/%1.mp3").arg(k));
    // Lengths are in milliseconds and are written as whole seconds, so 6000 gives Length6=6.
    added = {{tree.path("songs/6.mp3"), "Six", "Band", 6000}, {tree.path("songs/7.mp3"), "Seven", "Band", 7000}};
  }

  // Adds Added to a playlist holding Bytes; the new file's bytes.
  QByteArray addTo(const QString& name, const QByteArray& bytes) {
    WriteFileBytes(tree.path(name), tree.rooted(bytes));
    EXPECT_EQ(ui::AddToPlaylistFile(tree.path(name), added), PlaylistWriteStatus::Written);
    // The backup must hold the exact bytes from before the append.
    EXPECT_EQ(ReadFileBytes(ui::PlaylistBackupName(tree.path(name))), tree.rooted(bytes));
    return ReadFileBytes(tree.path(name));
  }

  QStringList songs(std::initializer_list<int> numbers) const {
    QStringList paths;
    for (int k : numbers) paths << tree.path(QString("songs/%1.mp3").arg(k));
    return paths;
  }

  PlaylistTree tree;
  QList<PlaylistRow> added;
};

// New entries continue as File6 and File7, and the count, now 7, moves after them together with
// Version.
TEST_F(PlaylistAppendTest, PlsNumbersOnAndWritesTheCountLast) {
  QByteArray five = "[playlist]\r\n";
  for (int k = 1; k <= 5; ++k)
    five += QString("File%1=@/songs/%1.mp3\r\nTitle%1=T%1\r\nLength%1=%1\r\n").arg(k).toUtf8();
  five += "NumberOfEntries=5\r\nVersion=2\r\n";
  const QByteArray result = addTo("list.pls", five);
  EXPECT_EQ(result,
            tree.rooted(five.left(five.indexOf("NumberOfEntries")) +
                        "File6=@/songs/6.mp3\r\nTitle6=Six\r\nLength6=6\r\n"
                        "File7=@/songs/7.mp3\r\nTitle7=Seven\r\nLength7=7\r\nNumberOfEntries=7\r\nVersion=2\r\n"));
  EXPECT_EQ(ui::ReadPlaylistFile(tree.path("list.pls")).files, songs({1, 2, 3, 4, 5, 6, 7}));
}

// After file1 and file4, the added songs take indexes 5 and 6, one past the highest index rather
// than the count, so song 7 is File6. The count becomes 4 and is written once, in its usual case,
// after them.
TEST_F(PlaylistAppendTest, PlsWithTheCountFirstKeepsEveryEntry) {
  // Count first, lower-case keys, numbered with a gap, a blank line, LF ends.
  const QByteArray result =
      addTo("list.pls", "[playlist]\nnumberofentries=2\nversion=2\n\nfile1=@/songs/1.mp3\nfile4=@/songs/4.mp3\n");
  EXPECT_TRUE(result.endsWith("File6=" + tree.path("songs/7.mp3").toUtf8() +
                              "\r\nTitle6=Seven\r\nLength6=7\r\n"
                              "NumberOfEntries=4\r\nVersion=2\r\n"))
      << result.toStdString();
  EXPECT_FALSE(result.contains("numberofentries"));
  EXPECT_EQ(ui::ReadPlaylistFile(tree.path("list.pls")).files, songs({1, 4, 6, 7}));
}

// The closing tag shares the entry's line, so new entries must go before it. xmllint must accept
// the file, and the hrefs must name songs 1, 6 and 7 in order.
TEST_F(PlaylistAppendTest, AsxClosedOnTheLineOfTheLastEntryKeepsIt) {
  addTo("list.asx",
        "<asx version=\"3.0\">\r\n<entry><title>One</title><ref href=\"@/songs/1.mp3\"/></entry></asx>\r\n");
  const test_support::ToolResult lint = test_support::RunTool("xmllint", {"--noout", tree.path("list.asx")});
  EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
  const test_support::ToolResult hrefs = test_support::RunPython(
      "import sys, json, xml.etree.ElementTree as ET\n"
      "print(json.dumps([r.get('href') for r in ET.parse(sys.argv[1]).getroot().iter('ref')]))\n",
      {tree.path("list.asx")});
  ASSERT_EQ(hrefs.exitCode, 0) << hrefs.err.toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(hrefs.out.toUtf8()).array(), QJsonArray::fromStringList(songs({1, 6, 7})));
}

// Plain lists get bare paths, and the kept LF line end comes back as CRLF.
TEST_F(PlaylistAppendTest, M3uEntriesFollowTheFileKind) {
  // "#EXTM3U" alone already makes an extended list.
  EXPECT_EQ(
      addTo("ext.m3u", "#EXTM3U\r\n"),
      tree.rooted("#EXTM3U\r\n#EXTINF:6,Band - Six\r\n@/songs/6.mp3\r\n#EXTINF:7,Band - Seven\r\n@/songs/7.mp3\r\n"));
  EXPECT_EQ(addTo("plain.m3u", "@/songs/1.mp3\n"), tree.rooted("@/songs/1.mp3\r\n@/songs/6.mp3\r\n@/songs/7.mp3\r\n"));
}

// Covers a file with a NUL byte, a missing file that must not be created, a folder holding the
// backup name, and a folder without write permission.
TEST_F(PlaylistAppendTest, FailuresLeaveTheFileAsItWas) {
  WriteFileBytes(tree.path("nul.m3u"), QByteArray("a\0b", 3));
  EXPECT_EQ(ui::AddToPlaylistFile(tree.path("nul.m3u"), added), PlaylistWriteStatus::Failed);
  EXPECT_EQ(ReadFileBytes(tree.path("nul.m3u")), QByteArray("a\0b", 3));
  EXPECT_FALSE(QFile::exists(tree.path("nul.bak")));
  EXPECT_EQ(ui::AddToPlaylistFile(tree.path("missing.m3u"), added), PlaylistWriteStatus::Failed);
  EXPECT_FALSE(QFile::exists(tree.path("missing.m3u")));
  // No backup, no change.
  WriteFileBytes(tree.path("held.m3u"), "/old.mp3\n");
  QDir().mkpath(tree.path("held.bak"));
  EXPECT_EQ(ui::AddToPlaylistFile(tree.path("held.m3u"), added), PlaylistWriteStatus::Failed);
  EXPECT_EQ(ReadFileBytes(tree.path("held.m3u")), "/old.mp3\n");

  if (test_support::RunningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  const QString list = tree.path("locked/list.pls");
  WriteFileBytes(list, "[playlist]\r\nFile1=/old.mp3\r\nNumberOfEntries=1\r\n");
  // Only the folder loses write permission; the file keeps its own, yet nothing may change.
  ASSERT_TRUE(QFile::setPermissions(tree.path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const PlaylistWriteStatus status = ui::AddToPlaylistFile(list, added);
  // Permission returns before any check, so the tree can still be removed.
  QFile::setPermissions(tree.path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(status, PlaylistWriteStatus::Failed);
  EXPECT_EQ(ReadFileBytes(list), "[playlist]\r\nFile1=/old.mp3\r\nNumberOfEntries=1\r\n");
  EXPECT_FALSE(QFile::exists(tree.path("locked/list.bak")));
}

}  // namespace
