/*
 * Checks playlist writing at two levels. FormatPlaylist output is compared byte for byte for each
 * format, including how tag text with line breaks or markup characters is flattened or escaped.
 * SavePlaylistFile is run on real short MP3s with awkward names. The results are read back by
 * ReadPlaylistFile, by ffmpeg's HLS reader for M3U, by Python's configparser for PLS, and by
 * xmllint and ElementTree for ASX. The last tests cover names without a playlist extension and
 * failed saves.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "tests/ui/main/queue/playlist_test_tree.h"
#include "ui/main/queue/playlist_files.h"

namespace {

using core::PlaylistFormat;
using core::PlaylistRow;
using test_support::PlaylistTree;
using test_support::ReadFileBytes;
using test_support::RunPython;
using test_support::RunTool;
using ui::PlaylistWriteStatus;

TEST(PlaylistFormatTest, WritesEachFormatLineByLine) {
  // Lengths are milliseconds written as truncated seconds: 215'999 gives 215 and 61'000 gives 61.
  const QList<PlaylistRow> rows = {{"/m/one.mp3", "One", "Band", 215'999}, {"/m/two.flac", "Two", "Duo", 61'000}};
  // PLS writes the count and Version after the entries, with every line ending in CRLF.
  EXPECT_EQ(core::FormatPlaylist(rows, PlaylistFormat::Pls),
            "[playlist]\r\nFile1=/m/one.mp3\r\nTitle1=One\r\nLength1=215\r\nFile2=/m/two.flac\r\nTitle2=Two\r\n"
            "Length2=61\r\nNumberOfEntries=2\r\nVersion=2\r\n");
  EXPECT_EQ(core::FormatPlaylist(rows, PlaylistFormat::M3u),
            "#EXTM3U\r\n#EXTINF:215,Band - One\r\n/m/one.mp3\r\n#EXTINF:61,Duo - Two\r\n/m/two.flac\r\n");
  EXPECT_EQ(core::FormatPlaylist(rows.mid(0, 1), PlaylistFormat::Asx),
            "<asx version=\"3.0\">\r\n<title>Orbelanto playlist</title>\r\n  <entry>\r\n    <title>One</title>\r\n"
            "    <artist>Band</artist>\r\n    <ref href=\"/m/one.mp3\" />\r\n  </entry>\r\n</asx>\r\n");
  // Asf yields no bytes, while an empty PLS still has its header, a count of 0 and Version.
  EXPECT_EQ(core::FormatPlaylist(rows, PlaylistFormat::Asf), QByteArray());
  EXPECT_EQ(core::FormatPlaylist({}, PlaylistFormat::Pls), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
}

// A CRLF pair, an LF and U+2028 each become one space, so a title cannot start a File9 line of its
// own. In ASX hrefs, &, <, > and double quotes become entities.
TEST(PlaylistFormatTest, TagTextsCannotAddLinesOrMarkup) {
  const QList<PlaylistRow> rows = {{"/m/R&B <live> \"1\".mp3", "A\r\nFile9=/etc/passwd", "X\nY\u2028Z", 1000}};
  const QString pls = QString::fromUtf8(core::FormatPlaylist(rows, PlaylistFormat::Pls));
  EXPECT_TRUE(pls.contains("Title1=A File9=/etc/passwd\r\n"));
  EXPECT_FALSE(pls.contains("\r\nFile9"));
  EXPECT_TRUE(QString::fromUtf8(core::FormatPlaylist(rows, PlaylistFormat::M3u)).contains("#EXTINF:1,X Y Z - A File9"));
  const QString asx = QString::fromUtf8(core::FormatPlaylist(rows, PlaylistFormat::Asx));
  EXPECT_TRUE(asx.contains("<ref href=\"/m/R&amp;B &lt;live&gt; &quot;1&quot;.mp3\" />"));
}

class PlaylistSaveTest : public ::testing::Test {
 protected:
  // Names that trip up lists: non-ASCII, "=", "&", quotes, a leading "#", a line break.
  void SetUp() override {
    for (const QString& name : {QString::fromUtf8("songs/Bj\xC3\xB6rk \xE2\x80\x93 J\xC3\xB3ga.mp3"),
                                QStringLiteral("songs/a=b&c.mp3"), QStringLiteral("songs/it's \"here\".mp3"),
                                QStringLiteral("songs/#1 hit.mp3"), QStringLiteral("songs/two\nlines.mp3")}) {
      // song() makes a real MP3 so ffmpeg can open it. The title is the name up to its first dot,
      // and 200 ms is written as a length of 0.
      rows.append({tree.song(name), QFileInfo(name).baseName(), "Artist & Co", 200});
      files.append(tree.path(name));
    }
  }

  PlaylistTree tree;
  QList<PlaylistRow> rows;
  QStringList files;
};

// Each format must bring back all five names, line break included, in order and with none skipped.
TEST_F(PlaylistSaveTest, SavedPlaylistsOpenWithEveryRowInOrder) {
  for (const char* name : {"list.m3u", "list.pls", "list.asx"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(ui::SavePlaylistFile(tree.path(name), rows), PlaylistWriteStatus::Written);
    const ui::PlaylistReadResult back = ui::ReadPlaylistFile(tree.path(name));
    EXPECT_EQ(back.files, files);
    EXPECT_EQ(back.skipped, 0);
  }
}

TEST_F(PlaylistSaveTest, FfmpegOpensEveryM3uEntryInOrder) {
  // ffmpeg reads no file:// addresses from a list; the line-break name is for our own reader only.
  // Without an end tag the list is live to ffmpeg, which would start three entries from the end.
  rows.removeLast();
  files.removeLast();
  ASSERT_EQ(ui::SavePlaylistFile(tree.path("list.m3u"), rows), PlaylistWriteStatus::Written);
  const test_support::ToolResult run =
      RunTool("ffmpeg", {"-v", "verbose", "-f", "hls", "-protocol_whitelist", "file", "-allowed_extensions", "ALL",
                         "-live_start_index", "0", "-i", tree.path("list.m3u"), "-f", "null", "-"});
  QStringList opened;
  // At verbose level ffmpeg logs each file it opens, and the list itself is dropped from the
  // matches.
  static const QRegularExpression opening("Opening '(.*)' for reading");
  for (QRegularExpressionMatchIterator it = opening.globalMatch(run.err); it.hasNext();) {
    const QString path = it.next().captured(1);
    if (path != tree.path("list.m3u")) opened.append(path);
  }
  EXPECT_EQ(opened, files) << run.err.toStdString();
}

TEST_F(PlaylistSaveTest, PythonConfigparserReadsEveryPlsKey) {
  ASSERT_EQ(ui::SavePlaylistFile(tree.path("list.pls"), rows), PlaylistWriteStatus::Written);
  // optionxform = str stops configparser from lower-casing keys, so keys must match their written
  // case. The script prints file, title and length for each entry.
  const test_support::ToolResult run = RunPython(
      "import configparser, sys\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "c = configparser.RawConfigParser(); c.optionxform = str\n"
      "c.read(sys.argv[1], encoding='utf-8')\n"
      "s = c['playlist']\n"
      "n = int(s['NumberOfEntries'])\n"
      "assert s['Version'] == '2'\n"
      "for k in range(1, n + 1):\n"
      "    print(s['File%d' % k]); print(s['Title%d' % k]); print(s['Length%d' % k])\n",
      {tree.path("list.pls")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QStringList expected;
  // Four rows print twelve lines: the plain path, the name and 0, since 200 ms truncates to no
  // whole second.
  for (const PlaylistRow& row : rows.mid(0, 4)) expected << row.fileName << row.title << "0";
  const QStringList printed = run.out.split('\n');
  EXPECT_EQ(printed.mid(0, 12), expected);
  EXPECT_TRUE(printed.value(12).startsWith("file://")) << printed.value(12).toStdString();
}

TEST_F(PlaylistSaveTest, AsxIsWellFormedXmlWithEveryHrefAndTitle) {
  rows[1].title += "\x01";  // a control character XML cannot hold
  ASSERT_EQ(ui::SavePlaylistFile(tree.path("list.asx"), rows), PlaylistWriteStatus::Written);
  const test_support::ToolResult lint = RunTool("xmllint", {"--noout", tree.path("list.asx")});
  ASSERT_EQ(lint.exitCode, 0) << lint.err.toStdString();
  const test_support::ToolResult run = RunPython(
      "import sys, json, xml.etree.ElementTree as ET\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "print(json.dumps([[e.find('ref').get('href'), e.findtext('title'), e.findtext('artist')]"
      " for e in root.findall('entry')]))\n",
      {tree.path("list.asx")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QJsonArray expected;
  for (const PlaylistRow& row : rows) {
    // Each title comes back with its line break and the control character turned into spaces.
    expected.append(
        QJsonArray{row.fileName, QString(row.title).replace('\n', ' ').replace('\x01', ' '), "Artist & Co"});
  }
  EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).array(), expected) << run.out.toStdString();
}

// A .txt name is refused before anything is written. A .asf name is accepted and gives an empty
// file, as FormatPlaylist returns no bytes for it.
TEST_F(PlaylistSaveTest, NameWithoutPlaylistExtensionWritesNothing) {
  EXPECT_EQ(ui::SavePlaylistFile(tree.path("list.txt"), rows), PlaylistWriteStatus::NoPlaylistName);
  EXPECT_FALSE(QFile::exists(tree.path("list.txt")));
  ASSERT_EQ(ui::SavePlaylistFile(tree.path("list.asf"), rows), PlaylistWriteStatus::Written);
  EXPECT_EQ(QFileInfo(tree.path("list.asf")).size(), 0);
}

TEST_F(PlaylistSaveTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  // A missing parent folder is not created, and the save fails.
  EXPECT_EQ(ui::SavePlaylistFile(tree.path("gone/list.m3u"), rows), PlaylistWriteStatus::Failed);

  if (test_support::RunningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  const QString folder = tree.path("locked");
  const QString list = folder + "/list.pls";
  test_support::WriteFileBytes(list, "[playlist]\r\nFile1=/old.mp3\r\n");
  // With the folder read-only, the old list must survive unchanged.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const PlaylistWriteStatus status = ui::SavePlaylistFile(list, rows);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(status, PlaylistWriteStatus::Failed);
  EXPECT_EQ(ReadFileBytes(list), "[playlist]\r\nFile1=/old.mp3\r\n");
}

}  // namespace
