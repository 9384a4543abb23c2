// Album keys under every scheme, checked against an independent CRC-32 of the
// UTF-16LE text (Python's zlib), and the order album look-ups try them in.

#include "media/tags/album_key.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/tag_record.h"
#include "tests/support/peer_tools.h"

namespace {

using namespace media::tags;

// The key Python computes for each text (passed as UTF-8 hex, whatever the locale).
QStringList PythonKeys(const QStringList& texts) {
  // The reference script runs zlib.crc32 over each text's UTF-16LE bytes, XORs the result with
  // 0xFFFFFFFF and prints it as eight uppercase hex digits in a JSON array. The fixed value
  // checked for "abc" at the end of the first test pins the reference itself.
  const QString script = QStringLiteral(R"(
import json, sys, zlib
texts = [bytes.fromhex(h).decode('utf-8') for h in sys.argv[1:]]
print(json.dumps(['%08X' % (zlib.crc32(s.encode('utf-16-le')) ^ 0xFFFFFFFF) for s in texts]))
)");
  QStringList hex;
  // Texts travel as the hex of their UTF-8 bytes, so accented letters and characters beyond the
  // BMP reach Python intact whatever the command-line encoding.
  for (const QString& text : texts) hex.append(QString::fromLatin1(text.toUtf8().toHex()));
  const test_support::ToolResult run = test_support::RunPython(script, hex);
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
  QStringList keys;
  // If Python fails or prints no JSON array, the list comes back empty, so the caller's size check
  // of 3 fails before anything is indexed.
  for (const QJsonValue& key : QJsonDocument::fromJson(run.out.toUtf8()).array()) keys.append(key.toString());
  return keys;
}

core::TTAGRec Song(const QString& filename, const QString& albumartist, const QString& artist, const QString& album) {
  core::TTAGRec rec;
  rec.filename = filename;
  rec.albumartist = albumartist;
  rec.artist = artist;
  rec.album = album;
  return rec;
}

// The scheme switches are program-wide; every test leaves them cleared.
class AlbumKey : public testing::Test {
 protected:
  // Both switches are globals; clearing them after each test, including one that fails midway,
  // keeps a switch set by one test from changing the keys of the next.
  void TearDown() override { IndexOnDirectory = IndexWithoutDirectory = false; }
};

// Each case gives the text each scheme hashes. The artist scheme uses "albumartist - album",
// falling back to the artist when the album artist is empty. The folder-artist scheme puts the
// parent folder's name in front, and the folder scheme uses the directory path with its trailing
// slash. Only A to Z are lowered. Example: "/Music/Band Folder/Gold/01 Song.mp3" with ABBA and
// Gold gives "gold - abba - gold"; a file in the root has an empty folder name, giving " - a - b".
TEST_F(AlbumKey, EverySchemeHashesItsTextLikeAnIndependentCrc) {
  const struct {
    const char* name;
    core::TTAGRec song;
    QString artistText, folderArtistText, folderText;
  } cases[] = {
      {"album artist over artist", Song("/Music/Band Folder/Gold/01 Song.mp3", "ABBA", "Agnetha", "Gold"),
       "abba - gold", "gold - abba - gold", "/music/band folder/gold/"},
      {"no album artist: the artist", Song("/m/Greatest/x.mp3", "", "The Band", "Hits"), "the band - hits",
       "greatest - the band - hits", "/m/greatest/"},
      {"a lone dash is an album artist", Song("/m/a/x.mp3", "-", "The Band", "Hits"), "- - hits", "a - - - hits",
       "/m/a/"},
      {"only A to Z are lowered", Song("/Mü/ÄÖ Ñ/x.mp3", "ÄBBA", "", "ÉTÉ Été"), "Äbba - ÉtÉ Été",
       "ÄÖ Ñ - Äbba - ÉtÉ Été", "/mü/ÄÖ Ñ/"},
      {"characters beyond the BMP", Song("/m/日本/x.mp3", "🎸 Band", "", "Ω"), "🎸 band - Ω", "日本 - 🎸 band - Ω",
       "/m/日本/"},
      {"nothing but separators", Song("/m/Folder/x.mp3", "", "", ""), " - ", "folder -  - ", "/m/folder/"},
      {"a song in the root folder", Song("/x.mp3", "A", "", "B"), "a - b", " - a - b", "/"},
      {"a folder named like a song", Song("/m/x.mp3/y.mp3", "A", "", "B"), "a - b", "x.mp3 - a - b", "/m/x.mp3/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList expected = PythonKeys({c.artistText, c.folderArtistText, c.folderText});
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(MakeAlbumIndexArtist(c.song), expected[0]);
    EXPECT_EQ(MakeAlbumIndexFolderArtist(c.song), expected[1]);
    EXPECT_EQ(MakeAlbumIndexFolder(c.song), expected[2]);
    EXPECT_EQ(MakeAlbumIndex(c.song), expected[1]);  // the default scheme
    // Each key must already be uppercase, so the hex letters are capitals on both sides.
    for (const QString& key : expected) EXPECT_EQ(key, key.toUpper());
  }
  EXPECT_EQ(PythonKeys({"abc"}), QStringList{"526A854F"});
}

TEST_F(AlbumKey, SchemesJoinAndSplitAlbumsAsTheyShould) {
  const core::TTAGRec one = Song("/m/Gold/01.mp3", "ABBA", "", "Gold");
  const core::TTAGRec two = Song("/m/Gold/02.mp3", "abba", "Other singer", "GOLD");
  const core::TTAGRec elsewhere = Song("/m/Copy of Gold/01.mp3", "ABBA", "", "Gold");
  const core::TTAGRec accented = Song("/m/Gold/03.mp3", "äbba", "", "Gold");
  const core::TTAGRec accentedUpper = Song("/m/Gold/04.mp3", "ÄBBA", "", "Gold");

  // Every scheme ignores case in the album artist and album, and ignores the artist once an album
  // artist exists, so these two songs share each key.
  for (const auto scheme : {MakeAlbumIndexArtist, MakeAlbumIndexFolderArtist, MakeAlbumIndexFolder})
    EXPECT_EQ(scheme(one), scheme(two));
  // The default scheme includes the folder name, so the same tags in another folder give another
  // key; "ä" and "Ä" differ because only ASCII letters are lowered.
  EXPECT_NE(MakeAlbumIndex(one), MakeAlbumIndex(elsewhere));
  EXPECT_NE(MakeAlbumIndex(accented), MakeAlbumIndex(accentedUpper));

  // With IndexWithoutDirectory the default becomes the artist scheme. Once IndexOnDirectory is
  // also set, it takes precedence and uses only the directory, so even unrelated tags in the same
  // folder share a key.
  IndexWithoutDirectory = true;
  EXPECT_EQ(MakeAlbumIndex(one), MakeAlbumIndex(elsewhere));
  EXPECT_EQ(MakeAlbumIndex(one), MakeAlbumIndexArtist(one));
  IndexOnDirectory = true;  // wins over the other switch
  EXPECT_EQ(MakeAlbumIndex(one), MakeAlbumIndexFolder(one));
  EXPECT_EQ(MakeAlbumIndex(one), MakeAlbumIndex(Song("/m/Gold/05.mp3", "Someone", "", "Else")));
}

TEST_F(AlbumKey, LookUpsTryTheSchemeInForceFirstThenEveryOtherOnce) {
  const core::TTAGRec song = Song("/m/Gold/01.mp3", "ABBA", "", "Gold");
  const QString artist = MakeAlbumIndexArtist(song), folderArtist = MakeAlbumIndexFolderArtist(song),
                folder = MakeAlbumIndexFolder(song);
  // Look-ups start with the scheme in force and then try each remaining scheme once, in a fixed
  // order that depends on which scheme leads.
  EXPECT_EQ(AlbumIndexLookupKeys(song), (QStringList{folderArtist, artist, folder}));
  IndexOnDirectory = true;
  EXPECT_EQ(AlbumIndexLookupKeys(song), (QStringList{folder, artist, folderArtist}));
  IndexOnDirectory = false;
  IndexWithoutDirectory = true;
  EXPECT_EQ(AlbumIndexLookupKeys(song), (QStringList{artist, folderArtist, folder}));
}

// A scheme passed in answers as the switches would, and the switches in force
// do not reach it.
TEST_F(AlbumKey, APassedSchemeIsTheSwitchesReadOnce) {
  // For each of the four switch combinations, the key and look-ups are first taken with the
  // switches set to match the scheme, then both switches are flipped. The same results for the
  // passed scheme show that it ignores the globals.
  const core::TTAGRec song = Song("/m/Gold/01.mp3", "ABBA", "", "Gold");
  for (const AlbumKeyScheme scheme : {AlbumKeyScheme{false, false}, AlbumKeyScheme{false, true},
                                      AlbumKeyScheme{true, false}, AlbumKeyScheme{true, true}}) {
    IndexOnDirectory = scheme.onDirectory;
    IndexWithoutDirectory = scheme.withoutDirectory;
    ASSERT_EQ(AlbumKeyScheme::Current(), scheme);
    const QString key = MakeAlbumIndex(song);
    const QStringList lookUps = AlbumIndexLookupKeys(song);
    IndexOnDirectory = !scheme.onDirectory;
    IndexWithoutDirectory = !scheme.withoutDirectory;
    EXPECT_EQ(MakeAlbumIndex(song, scheme), key);
    EXPECT_EQ(AlbumIndexLookupKeys(song, scheme), lookUps);
  }
}

}  // namespace
