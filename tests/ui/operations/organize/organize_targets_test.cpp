/*
 * Tests the rules that turn song and album rows into organize target paths. PathIsUnder decides
 * whether a path lies in a folder, SongTargetPath expands one template into a cleaned path under a
 * root, and ComputeAlbumTargets applies these to a whole album: it picks the normal or the
 * various-artists template, marks whether files move, and drops duplicate names. It also skips
 * albums that cannot be placed. Rows come from organize_test::Song and Album, so the default
 * artist "Band", album "Gold" and track numbers appear in the expected paths.
 */
#include "ui/operations/organize/organize_targets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/native_names.h"
#include "tests/support/application.h"
#include "tests/ui/operations/organize/organize_test_rows.h"

namespace {

using namespace ui::organize;
using organize_test::Album;
using organize_test::Song;

// Backslashes separate folder levels and capital words name fields. The second template serves
// albums judged to be various artists, which is why the pairing test expects
// "/music/Various/Gold/".
const TargetTemplates kTemplates{"ARTIST\\ALBUM\\TRACK - TITLE", "Various\\ALBUM\\TRACK - ARTIST - TITLE"};

// Folders compare by whole path components and exact case, with or without a trailing slash. A
// path holding "." or ".." is not normalised, so it never counts as under, and an empty path or
// folder never matches.
TEST(OrganizePathIsUnder, ComparesWholeComponentsExactly) {
  struct Case {
    const char* path;
    const char* folder;
    bool under;
  } cases[] = {
      {"/music/a/x.mp3", "/music/a", true},
      {"/music/a/x.mp3", "/music/a/", true},
      {"/music/a", "/music/a/", true},
      {"/music/abba/x.mp3", "/music/a", false},
      {"/music/abba/", "/music/a/", false},
      {"/Music/a/x.mp3", "/music/a", false},
      {"/music/a/../b/x.mp3", "/music/a", false},
      {"/music/a/./x.mp3", "/music/a", false},
      {"", "/music", false},
      {"/music/x.mp3", "", false},
      {"/x.mp3", "/", true},
  };
  for (const Case& c : cases) EXPECT_EQ(PathIsUnder(c.path, c.folder), c.under) << c.path << " in " << c.folder;
}

// Hostile tag values: each target lies under the root, one cleaned name per
// level, the root exactly as given, and the file is really made there.
TEST(OrganizeSongTargets, HostileValuesStayUnderTheExactRoot) {
  test_support::EnsureCoreApplication();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The root is canonical and keeps its blanks and parentheses, so the closing canonicalFilePath
  // check can demand the exact string back.
  const QString root = QDir(dir.path()).canonicalPath() + "/My Music (Lossless)";
  const QString long300 = QString(300, u'\u00E9');  // 600 bytes of UTF-8
  struct Case {
    const char* what;
    // Positions in the songs layout built by Song: 2 is the album, 3 the artist and 4 the title.
    int field;  // songs layout; -1 for none
    QString value;
    QString expected;  // relative to the root
  } cases[] = {
      {"plain", -1, "", "Band/Gold/05 - Title.mp3"},
      {"climbing", 4, "../../x", "Band/Gold/05 - ..-..-x.mp3"},
      {"absolute", 4, "/etc/x", "Band/Gold/05 - -etc-x.mp3"},
      {"a separator in the artist", 3, "AC/DC", "AC-DC/Gold/05 - Title.mp3"},
      {"characters FAT refuses", 2, "a:b?*|", "Band/a-b\u00BF+^/05 - Title.mp3"},
      {"a dot for the album", 2, ".", "Band/_/05 - Title.mp3"},
      {"two dots for the artist", 3, "..", "_/Gold/05 - Title.mp3"},
      {"control characters", 4, "a\x01\x1f\nb", "Band/Gold/05 - ab.mp3"},
      {"capitals stay", 2, "ABBEY Road", "Band/ABBEY Road/05 - Title.mp3"},
      {"characters that stand for raw bytes in names from the disk", 4, QString::fromUtf16(u"Caf\uF7C3\uF7A9"),
       "Band/Gold/05 - Caf__.mp3"},
  };
  // From the expected paths, "/" becomes "-", ":" becomes "-", "?" becomes "¿", "*" becomes "+"
  // and "|" becomes "^". A lone "." or ".." becomes "_", control characters are dropped, and each
  // U+F7xx character becomes "_".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The source ends in ".MP3" but every expected name ends in ".mp3", so the extension is
    // lower-cased.
    SongRow song = Song("/elsewhere/Band/Gold Song.MP3", "Title", "05");
    if (c.field >= 0) song.values[c.field] = c.value;
    const QString target = SongTargetPath(root, song, Album("/elsewhere/Band/"), kTemplates.normal);
    EXPECT_EQ(target, root + "/" + c.expected);
    // The name on the disk is the UTF-8 of the row's text, as a scan reads it back.
    EXPECT_EQ(core::EncodeFileName(target), target.toUtf8());
  }
  // A 300-character title and album: every level fits a file system's name.
  SongRow song = Song("/elsewhere/a.flac", long300, "05", "Band", long300);
  const QString target = SongTargetPath(root, song, Album("/elsewhere/"), kTemplates.normal);
  ASSERT_FALSE(target.isEmpty());
  ASSERT_TRUE(target.startsWith(root + "/Band/"));
  for (const QString& level : target.mid(root.size() + 1).split('/')) EXPECT_LE(level.toUtf8().size(), 255);
  EXPECT_TRUE(target.endsWith(".flac"));
  // Creating the file proves the shortened levels are accepted by the file system. The canonical
  // path afterwards matching the target shows that no level was altered on the way.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(QFileInfo(target).canonicalFilePath(), target);
}

// Each call should give an empty result. GENRE with an empty genre expands to nothing, the escaped
// "\\\\" is two backslashes and so gives only empty levels, and an empty template or an empty root
// yields nothing as well.
TEST(OrganizeSongTargets, AnEmptyExpansionGivesNoTarget) {
  SongRow song = Song("/elsewhere/a.mp3", "Title", "05");
  song.values[5] = "";  // no genre
  const AlbumRow album = Album("/elsewhere/");
  EXPECT_EQ(SongTargetPath("/music", song, album, "GENRE"), QString());
  EXPECT_EQ(SongTargetPath("/music", song, album, "\\\\"), QString());
  EXPECT_EQ(SongTargetPath("/music", song, album, ""), QString());
  EXPECT_EQ(SongTargetPath("", song, album, "TITLE"), QString());
  // Whole album: with no name for any song, nothing is moved at all.
  const AlbumTargets targets = ComputeAlbumTargets("/music", {song, song}, album, {"GENRE", "GENRE"});
  EXPECT_TRUE(targets.skipped);
  EXPECT_TRUE(targets.Targets().isEmpty());
}

// The third song's artist "guest" makes the album various. The second song shares its title and
// track with the first and so would share its target; it gets an empty target and a "same name"
// reason instead. Sources keeps the order of the songs that still have targets.
TEST(OrganizeAlbumTargets, PairsVariousArtistsNamesTakenTwiceAndSongsInPlace) {
  const AlbumRow album = Album("/old/Band - Gold/");
  const QList<SongRow> songs = {
      Song("/old/Band - Gold/01.mp3", "Intro", "01"),
      Song("/old/Band - Gold/02.MP3", "Intro", "01"),  // the same name as the first
      Song("/old/Band - Gold/03.flac", "Song", "03", "guest"),
      Song("/old/Band - Gold/04.ogg", "Other", "04"),
  };
  const AlbumTargets t = ComputeAlbumTargets("/music", songs, album, kTemplates);
  ASSERT_FALSE(t.skipped);
  EXPECT_TRUE(t.various);
  EXPECT_TRUE(t.moving);
  EXPECT_EQ(t.targetFolder, "/music/Various/Gold/");
  ASSERT_EQ(t.songs.size(), 4);
  EXPECT_EQ(t.songs[0].target, "/music/Various/Gold/01 - Band - Intro.mp3");
  EXPECT_EQ(t.songs[1].target, QString());
  EXPECT_TRUE(t.songs[1].skipped.contains("same name")) << t.songs[1].skipped.toStdString();
  EXPECT_EQ(t.songs[2].target, "/music/Various/Gold/03 - guest - Song.flac");
  EXPECT_EQ(t.Sources(), QStringList({songs[0].FileName(), songs[2].FileName(), songs[3].FileName()}));

  // The artist check ignores case; an album of one artist takes the normal template.
  const AlbumTargets one =
      ComputeAlbumTargets("/music", {Song("/music/Band/Gold/05 - Title.mp3", "Title", "05", "BAND")},
                          Album("/music/Band/Gold/"), kTemplates);
  // "BAND" matches the album's "Band" when case is ignored, so the album is not various. The
  // target still uses the song's own capitals, so it differs from the source and is not in place.
  EXPECT_FALSE(one.various);
  // No move happens because the album folder already lies under the root "/music".
  EXPECT_FALSE(one.moving);
  ASSERT_EQ(one.songs.size(), 1);
  EXPECT_EQ(one.songs[0].target, "/music/BAND/Gold/05 - Title.mp3");
  EXPECT_FALSE(one.songs[0].inPlace);
  const AlbumTargets there = ComputeAlbumTargets("/music", {Song("/music/Band/Gold/05 - Title.mp3", "Title", "05")},
                                                 Album("/music/Band/Gold/"), kTemplates);
  // The same song with the album's own casing expands to its current path, so it is marked in
  // place.
  EXPECT_TRUE(there.songs[0].inPlace);
}

TEST(OrganizeAlbumTargets, MovingComparesTheRootByWholeComponents) {
  const QList<SongRow> songs = {Song("/music/abba/a.mp3", "A", "01")};
  // "/music/abba" is not under "/music/a", is under itself and is not under "/Music", because the
  // comparison uses whole components and is case-sensitive.
  EXPECT_TRUE(ComputeAlbumTargets("/music/a", songs, Album("/music/abba/"), kTemplates).moving);
  EXPECT_FALSE(ComputeAlbumTargets("/music/abba", songs, Album("/music/abba/"), kTemplates).moving);
  EXPECT_TRUE(ComputeAlbumTargets("/Music", songs, Album("/music/abba/"), kTemplates).moving);
}

TEST(OrganizeAlbumTargets, AnExaminedSongWithoutTrackSkipsTheAlbum) {
  // The first song whose artist differs is the one examined ...
  const AlbumTargets various = ComputeAlbumTargets(
      "/music", {Song("/o/1.mp3", "A", "01"), Song("/o/2.mp3", "B", "", "Guest"), Song("/o/3.mp3", "C", "03")},
      Album("/o/"), kTemplates);
  EXPECT_TRUE(various.skipped);
  EXPECT_EQ(various.reason, "no track number");
  // ... else the last one.
  EXPECT_TRUE(
      ComputeAlbumTargets("/music", {Song("/o/1.mp3", "A", "01"), Song("/o/2.mp3", "B", "-")}, Album("/o/"), kTemplates)
          .skipped);
  // Here the first song lacks a track but the last song, the one examined, has "02", so the album
  // goes ahead.
  EXPECT_FALSE(
      ComputeAlbumTargets("/music", {Song("/o/1.mp3", "A", ""), Song("/o/2.mp3", "B", "02")}, Album("/o/"), kTemplates)
          .skipped);
  // An empty song list has nothing to examine and is skipped.
  EXPECT_TRUE(ComputeAlbumTargets("/music", {}, Album("/o/"), kTemplates).skipped);
}

}  // namespace
