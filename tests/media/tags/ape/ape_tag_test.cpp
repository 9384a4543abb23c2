// APEv2 tags: items into properties and back, items kept byte for byte unless
// set, the layout written, where the tag goes, and agreement with mutagen.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/byte_stream.h"
#include "media/tags/ape/ape_tag.h"
#include "tests/media/tags/stream_fixtures.h"
#include "tests/media/tags/tag_test_files.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::TAPETag;
using stream_tests::ApeItem;
using stream_tests::ApeTagBytes;
using tag_tests::AudioStandIn;
using tag_tests::CountOf;
using tag_tests::Record;

// A file name, a NUL, then image bytes ending in a NUL; the explicit length of 20 keeps every
// embedded NUL.
const QByteArray kCover = QByteArray("front.jpg\0\xFF\xD8\xFF\xE0\0\x10JFIF\0", 20);

// A failed read counts as a test failure, but the tag is still returned so the test can report
// what it did read.
TAPETag ReadBytes(const QByteArray& bytes) {
  core::MemoryStream stream(bytes);
  TAPETag tag;
  EXPECT_TRUE(tag.ReadFromStream(stream));
  return tag;
}

// Saves into a stream made from the bytes and returns the stream's contents; the caller's array is
// const, so the same original file can be saved onto again and again.
QByteArray SaveOnto(TAPETag& tag, const QByteArray& bytes) {
  core::MemoryStream stream(bytes);
  EXPECT_TRUE(tag.SaveToStream(stream)) << qPrintable(tag.LastError());
  return stream.Data();
}

// The items of a tag as (key, value bytes, flags), in file order.
struct RawItem {
  QByteArray key, value;
  quint32 flags;
  bool operator==(const RawItem&) const = default;
};
// Takes the last "APETAGEX" as the footer. The size word at +12 counts the items plus the footer,
// so the items start at footer + 32 - size; the item count is at +16. Example: a footer at 100
// with size 60 puts the first item at 72. It expects a well-formed tag at the end of the bytes and
// checks no lengths.
QList<RawItem> RawItems(const QByteArray& file) {
  const qsizetype footer = file.lastIndexOf("APETAGEX");
  const quint32 size = qFromLittleEndian<quint32>(file.constData() + footer + 12);
  const quint32 count = qFromLittleEndian<quint32>(file.constData() + footer + 16);
  QList<RawItem> items;
  qsizetype pos = footer + 32 - size;
  for (quint32 i = 0; i < count; ++i) {
    const quint32 length = qFromLittleEndian<quint32>(file.constData() + pos);
    const quint32 flags = qFromLittleEndian<quint32>(file.constData() + pos + 4);
    // Each item is a 4-byte value length, 4 flag bytes, a NUL-terminated key, then the value. The
    // value is taken by its length, so NULs inside it are kept.
    const qsizetype nul = file.indexOf('\0', pos + 8);
    items.append({file.mid(pos + 8, nul - pos - 8), file.mid(nul + 1, length), flags});
    pos = nul + 1 + length;
  }
  return items;
}

TEST(APETagRead, ItemsReachTheirPropertiesIgnoringCaseAndTheRestBecomeExtraLines) {
  const QByteArray tag = ApeTagBytes({
      ApeItem("TITLE", "  Song  "),
      ApeItem("Artist", "Singer"),
      ApeItem("Album Artist", "Band"),
      ApeItem("album", "Record"),
      ApeItem("Track", "3/12"),
      ApeItem("Cover Art (Front)", kCover, 2),  // binary: the items after it still read
      ApeItem("Comment", "Nice"),
      ApeItem("RATING", "60"),
      ApeItem("Quality", "7"),
      ApeItem("AlbumRating", "100"),
      ApeItem("Replay Gain (radio)", "-1.00 dB"),
      ApeItem("replaygain_track_gain", "-6.50 dB"),
      ApeItem("Replay Gain (album)", "-3.00 dB"),
      ApeItem("replaygain_album_peak", "0.98"),
      ApeItem("Played", "12"),
      ApeItem("Original release year", "1971"),
      ApeItem("Lyrics", "la la"),
      ApeItem("Custom", "mine"),
  });
  // The tag sits between the audio and an ID3v1 record and is still found.
  const TAPETag t = ReadBytes(AudioStandIn() + tag + Record({{3, "Record title"}}));
  EXPECT_TRUE(t.Exists());
  EXPECT_EQ(t.Version(), 2000);
  // Size counts the items and the footer but not the 32-byte header, like the footer's size word.
  EXPECT_EQ(t.Size(), tag.size() - 32);
  EXPECT_EQ(t.Title(), QStringLiteral("Song"));
  EXPECT_EQ(t.Artist(), QStringLiteral("Singer"));
  EXPECT_EQ(t.AlbumArtist(), QStringLiteral("Band"));
  EXPECT_EQ(t.Album(), QStringLiteral("Record"));
  // "3/12" splits into the number and the total, and the number is zero-padded to two digits.
  EXPECT_EQ(t.Track(), QStringLiteral("03"));
  EXPECT_EQ(t.Tracks(), QStringLiteral("12"));
  EXPECT_EQ(t.Comment(), QStringLiteral("Nice"));
  EXPECT_TRUE(t.HasComment());
  EXPECT_EQ(t.Rating(), 3);       // a percentage
  EXPECT_EQ(t.Quality(), 5);      // up to 10 a star count, then capped
  EXPECT_EQ(t.AlbumRating(), 5);
  EXPECT_EQ(t.Gain(), -650);      // the proper item wins over the old one read before it
  EXPECT_EQ(t.Volume(), -300);    // the old item alone still counts
  EXPECT_EQ(t.VolumePeak(), QStringLiteral("0.98"));
  EXPECT_EQ(t.Play(), 12);
  EXPECT_EQ(t.OriginalYear(), QStringLiteral("1971"));
  EXPECT_TRUE(t.HasLyrics());
  EXPECT_FALSE(t.HasMemo());
  QStringList extra;
  t.GetExtraTags(extra);
  // Only items that map to no property become extra lines as "APE|key|value". A binary item shows
  // only its name, the text before its first NUL.
  EXPECT_EQ(extra, (QStringList{QStringLiteral("APE|Cover Art (Front)|front.jpg"), QStringLiteral("APE|Custom|mine")}));
  // Fields keeps every one of the 18 items read, known or not.
  EXPECT_EQ(t.Fields().size(), 18);
}

// Whichever of Disc "n/m" and Discs comes later sets the total, while a Disc without a total
// leaves the Discs item's total. VA with "True" in any case marks a compilation and gives the
// album artist "Various Artists" only when the tag names none.
TEST(APETagRead, DiscAndTrackTotalsAndCompilation) {
  const struct {
    QList<QByteArray> items;
    const char* disc;
    const char* discs;
    const char* albumArtist;
    bool compilation;
  } cases[] = {
      {{ApeItem("Discs", "5"), ApeItem("Disc", "2/3")}, "02", "03", "", false},
      {{ApeItem("Discs", "5"), ApeItem("Disc", "2")}, "02", "05", "", false},
      {{ApeItem("Disc", "2/3"), ApeItem("Discs", "7")}, "02", "07", "", false},
      {{ApeItem("VA", "True")}, "", "", "Various Artists", true},
      {{ApeItem("va", "true"), ApeItem("AlbumArtist", "Band")}, "", "", "Band", true},
      {{ApeItem("VA", "False")}, "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items.join("|").toStdString());
    const TAPETag t = ReadBytes(AudioStandIn(2) + ApeTagBytes(c.items));
    EXPECT_EQ(t.Disc(), QString::fromLatin1(c.disc));
    EXPECT_EQ(t.Discs(), QString::fromLatin1(c.discs));
    EXPECT_EQ(t.AlbumArtist(), QString::fromLatin1(c.albumArtist));
    EXPECT_EQ(t.Compilation(), c.compilation);
  }
}

// The 1000 passed to ApeTagBytes writes an APEv1 tag, read here as Version 1000.
TEST(APETagRead, Apev1TagsWithoutHeaderAreRead) {
  const TAPETag t = ReadBytes(AudioStandIn() + ApeTagBytes({ApeItem("Title", "Old"), ApeItem("Artist", "Band")}, 1000));
  EXPECT_TRUE(t.Exists());
  EXPECT_EQ(t.Version(), 1000);
  EXPECT_EQ(t.Title(), QStringLiteral("Old"));
  EXPECT_EQ(t.Artist(), QStringLiteral("Band"));
}

// APEv2 text is UTF-8 by the format: short values and quotes are the
// writer's own, and a save that sets the same texts keeps their bytes.
TEST(APETagRead, Apev2TextIsUtf8WhateverItsLength) {
  // Each value goes into both a known item and an unknown one. The last case is a single byte that
  // is not valid UTF-8, yet it still shows as Ñ, so such text is read one byte per character.
  const struct {
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"\xC3\x91", QStringLiteral("Ñ")}, {"\xC3\x91\xC3\x96", QStringLiteral("ÑÖ")},   {"Ab", QStringLiteral("Ab")},
      {"A", QStringLiteral("A")},        {"\"Heroes\"", QStringLiteral("\"Heroes\"")}, {"\xD1", QStringLiteral("Ñ")},
  };
  for (const auto& c : cases) {
    const QByteArray file = AudioStandIn() + ApeTagBytes({ApeItem("Title", c.bytes), ApeItem("Custom", c.bytes)});
    TAPETag t = ReadBytes(file);
    EXPECT_EQ(t.Title(), c.shown) << c.bytes.toHex().constData();
    QStringList extra;
    t.GetExtraTags(extra);
    EXPECT_EQ(extra, QStringList{QStringLiteral("APE|Custom|") + c.shown});
    // Setting the title to the text just read counts as no change, so the save writes the item's
    // original bytes back, the invalid one included.
    t.SetTitle(t.Title());
    const QList<RawItem> items = RawItems(SaveOnto(t, file));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].value, c.bytes) << c.bytes.toHex().constData();
  }
}

// APEv2 puts a NUL between the values of one item: every value reads, joined
// by "/" as ID3v2's values are; APEv1 and binary items end at their first NUL.
TEST(APETagRead, EveryValueOfAnItemReadsJoined) {
  // 2000 and 1000 select APEv2 and APEv1, and flags 4 marks the link kind. Under APEv2 even a link
  // splits at its NULs. One closing NUL adds no empty value, while a NUL pair keeps the empty
  // value between them ("A//B").
  const struct {
    QByteArray bytes;
    int version;
    quint32 flags;
    const char* shown;
  } cases[] = {
      {QByteArray("Mara Lee\0\xD0\x9F\xD1\x91\xD1\x82\xD1\x80", 17), 2000, 0, "Mara Lee/Пётр"},
      {QByteArray("A\0B\0C", 5), 2000, 0, "A/B/C"},
      {QByteArray("A\0", 2), 2000, 0, "A"},  // a closing NUL, as some writers add
      {QByteArray("A\0\0B", 4), 2000, 0, "A//B"},
      {QByteArray("http://a.invalid/\0http://b.invalid/", 35), 2000, 4, "http://a.invalid//http://b.invalid/"},
      {QByteArray("A\0B", 3), 1000, 0, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    const QByteArray file =
        AudioStandIn() +
        ApeTagBytes({ApeItem("Artist", c.bytes, c.flags), ApeItem("Custom", c.bytes, c.flags)}, c.version);
    TAPETag t = ReadBytes(file);
    EXPECT_EQ(t.Artist(), QString::fromUtf8(c.shown));
    QStringList extra;
    t.GetExtraTags(extra);
    EXPECT_EQ(extra, QStringList{QStringLiteral("APE|Custom|") + QString::fromUtf8(c.shown)});
    // The text read, set again as a save without edits does, keeps the values apart.
    t.SetArtist(t.Artist());
    // Only APEv2 text items are compared byte for byte. APEv1 reads only up to the first NUL, so
    // its other values cannot come back from the text, and the joined link text holds slashes of
    // its own.
    if (c.version == 2000 && c.flags == 0) {
      EXPECT_EQ(RawItems(SaveOnto(t, file))[0].value, c.bytes);
    }
  }
}

TEST(APETagRead, AnItemRunningPastTheTagEndsTheWalkKeepingEarlierItems) {
  QByteArray broken = ApeItem("Artist", "Band") + ApeItem("Title", "x");
  // Counting back from the end past the one-byte value, the six bytes of "Title" with its NUL and
  // the 8 bytes of length and flags reaches the low byte of the Title item's little-endian length.
  broken[broken.size() - 1 - 6 - 8] = '\x7F';  // the Title item claims 127 bytes
  const TAPETag t = ReadBytes(AudioStandIn() + ApeTagBytes({broken}, 2000, 2));
  EXPECT_EQ(t.Artist(), QStringLiteral("Band"));
  EXPECT_EQ(t.Title(), QString());
  // The overlong Title item is dropped; only the Artist read before it remains.
  EXPECT_EQ(t.Fields().size(), 1);
}

// Clearing a value removes its item. Blanks count as no value and a rating of 0 removes the rating
// item. For the album artist, both alias items, "Album Artist" and "ALBUMARTIST", go.
TEST(APETagWrite, SetFieldClearsTheItemAndEveryAliasOfItsKey) {
  const QByteArray audio = AudioStandIn();
  const QByteArray file = audio + ApeTagBytes({ApeItem("Title", "T"), ApeItem("Album Artist", "Old"),
                                               ApeItem("Artist", "A"), ApeItem("ALBUMARTIST", "Older"),
                                               ApeItem("AlbumRating", "40")});
  TAPETag t = ReadBytes(file);
  t.SetTitle(QString());                    // the first item of the list
  t.SetAlbumArtist(QStringLiteral("  "));   // blanks are no value
  t.SetAlbumRating(0);
  TAPETag back = ReadBytes(SaveOnto(t, file));
  EXPECT_EQ(back.Title(), QString());
  EXPECT_EQ(back.AlbumArtist(), QString());
  EXPECT_EQ(back.AlbumRating(), 0);
  ASSERT_EQ(back.Fields().size(), 1);
  // After all three clears, only the untouched Artist item is left.
  EXPECT_EQ(back.Fields()[0].Name, QStringLiteral("Artist"));

  // Setting a value leaves one item: the one of the key itself (in any case)
  // when there is one, else an alias's, which takes the key this tag writes.
  TAPETag again = ReadBytes(file);
  // ALBUMARTIST matches the key this tag writes in any case, so it keeps its spelling while "Album
  // Artist" is removed. AlbumRating is only an alias, so it is rewritten under "Album Rating". Its
  // value is stars times 20: 4 gives 80.
  again.SetAlbumArtist(QStringLiteral("New"));
  again.SetAlbumRating(4);
  const QList<RawItem> items = RawItems(SaveOnto(again, file));
  const QList<RawItem> expected = {{"Title", "T", 0}, {"Artist", "A", 0}, {"ALBUMARTIST", "New", 0}, {"Album Rating", "80", 0}};
  EXPECT_EQ(items, expected);
}

// Kept items: a binary picture, a two-value Genre, a Catalog with flags 1 (read-only), a binary
// value starting with a NUL, and a link. Setting Genre to the joined text it already shows counts
// as unchanged, so both values keep their bytes.
TEST(APETagWrite, BinaryMultiValueAndReadOnlyItemsSurviveASaveByteForByte) {
  const QList<QByteArray> kept = {ApeItem("Cover Art (Front)", kCover, 2), ApeItem("Genre", QByteArray("Rock\0Pop", 8)),
                                  ApeItem("Catalog", "ABC-1", 1), ApeItem("Cover Art (Back)", QByteArray("\0\x01\x02", 3), 2),
                                  ApeItem("Link", "http://example.invalid/", 4)};
  const QByteArray file = AudioStandIn() + ApeTagBytes(kept + QList<QByteArray>{ApeItem("Title", "Old")});
  TAPETag t = ReadBytes(file);
  EXPECT_EQ(t.Genre(), QStringLiteral("Rock/Pop"));  // both values
  t.SetTitle(QStringLiteral("New"));
  t.SetGenre(QStringLiteral("Rock/Pop"));  // the same text again, as a whole-record write does
  const QList<RawItem> items = RawItems(SaveOnto(t, file));
  ASSERT_EQ(items.size(), 6);
  const QList<RawItem> expected = {{"Cover Art (Front)", kCover, 2}, {"Genre", QByteArray("Rock\0Pop", 8), 0},
                                   {"Catalog", "ABC-1", 1}, {"Cover Art (Back)", QByteArray("\0\x01\x02", 3), 2},
                                   {"Link", "http://example.invalid/", 4}, {"Title", "New", 0}};
  EXPECT_EQ(items, expected);

  // A new text replaces the values and keeps the read-only mark.
  TAPETag changed = ReadBytes(file);
  // A new Genre text replaces both values with one.
  changed.SetGenre(QStringLiteral("Jazz"));
  // SetField finds the item by a key in any case; the stored spelling "Catalog" and flags 1 stay.
  changed.SetField(QStringLiteral("catalog"), QStringLiteral("XYZ-2"));
  const QList<RawItem> after = RawItems(SaveOnto(changed, file));
  EXPECT_EQ(after[1], (RawItem{"Genre", "Jazz", 0}));
  EXPECT_EQ(after[2], (RawItem{"Catalog", "XYZ-2", 1}));
}

// With RemoveUnused the unknown "Custom" goes, but "Tempo" stays, so it is a key the tag knows.
// The album artist set here is added last, under "AlbumArtist".
TEST(APETagWrite, RemoveUnusedDropsUnknownKeysOnly) {
  const QByteArray file = AudioStandIn() + ApeTagBytes({ApeItem("Title", "T"), ApeItem("Custom", "x"), ApeItem("Tempo", "fast")});
  for (const bool removeUnused : {true, false}) {
    SCOPED_TRACE(removeUnused);
    TAPETag t = ReadBytes(file);
    t.SetRemoveUnused(removeUnused);
    t.SetAlbumArtist(QStringLiteral("Band"));
    QList<QByteArray> keys;
    for (const RawItem& item : RawItems(SaveOnto(t, file))) keys.append(item.key);
    const QList<QByteArray> expected = removeUnused ? QList<QByteArray>{"Title", "Tempo", "AlbumArtist"}
                                                    : QList<QByteArray>{"Title", "Custom", "Tempo", "AlbumArtist"};
    EXPECT_EQ(keys, expected);
  }
}

// On save the title is trimmed and a rating of 9 is capped at 5, stored as 100 (stars times 20, so
// 2 for quality gives 40). Compilation becomes VA=True and a gain of -650 hundredths of a dB
// becomes "-6.50 dB". A volume of 9999 means none, so no item is written.
TEST(APETagWrite, SavingRefreshesRatingsGainsAndCompilationAndRespectsSavePlay) {
  TAPETag t;
  t.SetTitle(QStringLiteral("  Title  "));
  t.SetRating(9);  // at most 5
  t.SetQuality(2);
  t.SetCompilation(true);
  t.SetGain(-650);
  t.SetVolume(9999);  // none: no item
  t.SetGainPeak(QStringLiteral("0.5"));
  t.SetPlay(7);       // without SavePlay nothing
  const QByteArray audio = AudioStandIn();
  QList<RawItem> items = RawItems(SaveOnto(t, audio));
  const QList<RawItem> expected = {{"Title", "Title", 0},
                                   {"Rating", "100", 0},
                                   {"Quality", "40", 0},
                                   {"VA", "True", 0},
                                   {"replaygain_track_peak", "0.5", 0},
                                   {"replaygain_track_gain", "-6.50 dB", 0}};
  EXPECT_EQ(items, expected);
  // The cap also holds in the object, which now reads 5.
  EXPECT_EQ(t.Rating(), 5);
  // Without SavePlay the play count set is dropped and reads 0.
  EXPECT_EQ(t.Play(), 0);

  t.SetSavePlay(true);
  t.SetPlay(7);
  t.SetCompilation(false);
  items = RawItems(SaveOnto(t, audio));
  EXPECT_TRUE(items.contains(RawItem{"Played", "7", 0}));
  // Clearing the compilation removes the VA item instead of writing "False".
  EXPECT_FALSE(std::any_of(items.begin(), items.end(), [](const RawItem& i) { return i.key == "VA"; }));
}

// A saved tag is a 32-byte header, the items in the order set, and a 32-byte footer. Both blocks
// carry "APETAGEX", version 2000, a size of items plus 32, the item count and 8 zero bytes at +24.
// They differ only in the flags word at +20.
TEST(APETagWrite, HeaderItemsAndFooterAreLaidOutAsTheFormatSays) {
  TAPETag t;
  t.SetTitle(QStringLiteral("Ünïcode"));
  t.SetArtist(QStringLiteral("A"));
  const QByteArray audio = AudioStandIn(2);
  const QByteArray file = SaveOnto(t, audio);
  const QByteArray item1 = ApeItem("Title", QStringLiteral("Ünïcode").toUtf8());
  const QByteArray item2 = ApeItem("Artist", "A");
  const auto word = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
  const qsizetype header = audio.size(), footer = file.size() - 32;
  // Example: the audio, then 32 header bytes, the two items, and 32 footer bytes.
  ASSERT_EQ(file.size(), audio.size() + 32 + item1.size() + item2.size() + 32);
  EXPECT_EQ(file.mid(header + 32, item1.size() + item2.size()), item1 + item2);
  for (const qsizetype at : {header, footer}) {
    EXPECT_EQ(file.mid(at, 8), QByteArray("APETAGEX"));
    EXPECT_EQ(word(at + 8), 2000u);
    EXPECT_EQ(word(at + 12), static_cast<quint32>(item1.size() + item2.size() + 32));
    EXPECT_EQ(word(at + 16), 2u);  // the same count in both
    EXPECT_EQ(file.mid(at + 24, 8), QByteArray(8, '\0'));
  }
  EXPECT_EQ(word(header + 20), 0xA0000000u);
  EXPECT_EQ(word(footer + 20), 0x80000000u);
  EXPECT_EQ(t.Size(), file.size() - audio.size() - 32);
}

// Each old tag, with and without a following ID3v1 record, is replaced by one APEv2 tag written
// just before the record. Its header and footer make exactly two "APETAGEX" marks, and an APEv1
// Year item is carried over, making two fields.
TEST(APETagWrite, SavesBeforeTheRecordAndReplacesAnyOldTagWhole) {
  const QByteArray audio = AudioStandIn();
  const QByteArray record = Record({{3, "Record"}});
  const struct {
    const char* name;
    QByteArray oldTag;
  } cases[] = {
      {"no tag", {}},
      {"APEv1 without header", ApeTagBytes({ApeItem("Title", "Old one"), ApeItem("Year", "1999")}, 1000)},
      {"APEv2", ApeTagBytes({ApeItem("Title", "Old two")})},
  };
  for (const auto& c : cases) {
    for (const bool withRecord : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (withRecord ? " + ID3v1" : ""));
      QByteArray file = audio + c.oldTag + (withRecord ? record : QByteArray());
      TAPETag first = ReadBytes(file);
      first.SetTitle(QStringLiteral("New"));
      file = SaveOnto(first, file);
      TAPETag second = ReadBytes(file);
      EXPECT_EQ(second.Title(), QStringLiteral("New"));
      // A second save of an unchanged tag reproduces the same bytes.
      EXPECT_EQ(SaveOnto(second, file), file);  // saving again changes nothing
      EXPECT_EQ(file.left(audio.size()), audio);
      EXPECT_EQ(CountOf(file, "APETAGEX"), 2);
      if (withRecord) {
        EXPECT_TRUE(file.endsWith(record));
      }
      EXPECT_EQ(second.Fields().size(), c.oldTag.contains("Year") ? 2 : 1);

      core::MemoryStream stream(file);
      EXPECT_TRUE(second.RemoveFromStream(stream));
      // Removing the tag leaves exactly the audio and, when present, the record.
      EXPECT_EQ(stream.Data(), audio + (withRecord ? record : QByteArray()));
    }
  }
}

// The file is made read-only for its owner and group. Both save and remove must fail, the error
// must name the read-only state, and the bytes must be unchanged. For a missing path, read and
// save fail and no file is created.
TEST(APETagFile, ReadOnlyAndMissingFilesFailAndStayAsTheyWere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("locked.mp3"));
  const QByteArray original = AudioStandIn() + ApeTagBytes({ApeItem("Title", "Old")});
  ASSERT_TRUE(tag_tests::WriteFile(path, original));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

  TAPETag t;
  ASSERT_TRUE(t.ReadFromFile(path));
  t.SetTitle(QStringLiteral("New"));
  EXPECT_FALSE(t.SaveToFile(path));
  EXPECT_TRUE(t.LastError().contains(QStringLiteral("read-only"))) << qPrintable(t.LastError());
  EXPECT_FALSE(t.RemoveFromFile(path));
  EXPECT_EQ(tag_tests::ReadFile(path), original);

  const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
  EXPECT_FALSE(t.ReadFromFile(missing));
  EXPECT_FALSE(t.SaveToFile(missing));
  EXPECT_FALSE(QFile::exists(missing));
}

// --- Against mutagen ---------------------------------------------------------------------

const QString kMutagenWrite = QStringLiteral(R"(
import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
t = APEv2()
t['Title'] = 'Mutagen title'
t['Artist'] = ['First', 'Second']
t['Album Artist'] = 'Bänd'
t['Track'] = '4/9'
t['Rating'] = '80'
t['Cover Art (Front)'] = APEValue(bytes.fromhex(sys.argv[2]), BINARY)
t['Composer'] = 'After the picture'
t.save(sys.argv[1])
)");

// Binary items are printed as hex and text items as lists of values, so multi-value items compare
// as JSON arrays.
const QString kMutagenRead = QStringLiteral(R"(
import json, sys
from mutagen.apev2 import APEv2, BINARY
t = APEv2(sys.argv[1])
print(json.dumps({k: (v.value.hex() if v.kind == BINARY else list(v)) for k, v in t.items()}))
)");

// If the script fails the object is empty, so every lookup gives an undefined value and the
// expectations after it fail.
QJsonObject MutagenItems(const QString& path) {
  const test_support::ToolResult run = test_support::RunPython(kMutagenRead, {path});
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
  return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// Builds the JSON array form in which the read script prints text values.
QJsonValue Values(std::initializer_list<const char*> texts) {
  QJsonArray array;
  for (const char* text : texts) array.append(QString::fromUtf8(text));
  return array;
}

// mutagen writes the tag onto audio followed by an ID3v1 record. Its two artist values read joined
// as "First/Second", "4/9" gives track 04 of 09, and a rating of 80 gives 4 stars. Composer is
// stored after the binary picture and still reads.
TEST(APETagPeers, TagsMutagenWritesAreReadAndSavedWithoutLoss) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("song.mp3"));
  const QByteArray audio = AudioStandIn(20);
  ASSERT_TRUE(tag_tests::WriteFile(path, audio + Record({{3, "Record"}})));
  // The second argument is kCover's hex, which the write script stores as a binary item.
  ASSERT_EQ(test_support::RunPython(kMutagenWrite, {path, QString::fromLatin1(kCover.toHex())}).exitCode, 0);

  TAPETag t;
  ASSERT_TRUE(t.ReadFromFile(path));
  EXPECT_TRUE(t.Exists());
  EXPECT_EQ(t.Title(), QStringLiteral("Mutagen title"));
  EXPECT_EQ(t.Artist(), QStringLiteral("First/Second"));
  EXPECT_EQ(t.AlbumArtist(), QStringLiteral("Bänd"));
  EXPECT_EQ(t.Track(), QStringLiteral("04"));
  EXPECT_EQ(t.Tracks(), QStringLiteral("09"));
  EXPECT_EQ(t.Rating(), 4);
  EXPECT_EQ(t.Composer(), QStringLiteral("After the picture"));

  t.SetTitle(QStringLiteral("Ours now"));
  // Setting the same joined text keeps it unchanged, so mutagen still sees two separate values
  // after the save.
  t.SetArtist(QStringLiteral("First/Second"));  // the same text: both values stay apart
  ASSERT_TRUE(t.SaveToFile(path)) << qPrintable(t.LastError());
  const QJsonObject items = MutagenItems(path);
  EXPECT_EQ(items.value("Title"), Values({"Ours now"}));
  EXPECT_EQ(items.value("Artist"), Values({"First", "Second"}));
  EXPECT_EQ(items.value("Album Artist"), Values({"Bänd"}));
  // The binary picture comes back byte for byte, as hex.
  EXPECT_EQ(items.value("Cover Art (Front)").toString(), QString::fromLatin1(kCover.toHex()));
  EXPECT_EQ(items.value("Composer"), Values({"After the picture"}));
  EXPECT_TRUE(tag_tests::ReadFile(path).startsWith(audio));
  EXPECT_TRUE(tag_tests::ReadFile(path).endsWith(Record({{3, "Record"}})));
}

// Round trip: a rating of 3 is stored as "60", a gain of -712 as "-7.12 dB", and CRLF in the
// lyrics is kept.
TEST(APETagPeers, TagsWeWriteAreReadByMutagenWithOurValues) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("song.mp3"));
  ASSERT_TRUE(tag_tests::WriteFile(path, AudioStandIn(20) + Record({{3, "Record"}})));
  TAPETag t;
  t.SetTitle(QStringLiteral("Größe – 大"));
  t.SetAlbumArtist(QStringLiteral("Band"));
  t.SetTrack(QStringLiteral("03/10"));
  t.SetRating(3);
  t.SetGain(-712);
  t.SetLyrics(QStringLiteral("line one\r\nline two"));
  ASSERT_TRUE(t.SaveToFile(path)) << qPrintable(t.LastError());

  const QJsonObject items = MutagenItems(path);
  EXPECT_EQ(items.value("Title"), Values({"Größe – 大"}));
  EXPECT_EQ(items.value("AlbumArtist"), Values({"Band"}));
  EXPECT_EQ(items.value("Track"), Values({"03/10"}));
  EXPECT_EQ(items.value("Rating"), Values({"60"}));
  EXPECT_EQ(items.value("replaygain_track_gain"), Values({"-7.12 dB"}));
  EXPECT_EQ(items.value("Lyrics"), Values({"line one\r\nline two"}));
  // Exactly the six items set: a save adds no items, such as VA or Played, on its own.
  EXPECT_EQ(items.size(), 6);
}

// Other programs read a total only from "n/m"; the "Tracks" and "Discs" items
// of files written before still give theirs, and a save adds none.
TEST(APETagPeers, TrackAndDiscTotalsAreWhereMutagenReadsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("song.wv"));
  // A default-constructed value would compare as null, but the lookup of an absent key gives
  // undefined, so this value stands for "no item".
  const QJsonValue kNone(QJsonValue::Undefined);  // no such item
  const struct {
    const char *track, *tracks, *disc, *discs;
    QJsonValue trackItem, tracksItem, discItem, discsItem;
  } cases[] = {
      {"12", "12", "01", "02", Values({"12/12"}), kNone, Values({"01/02"}), kNone},
      {"03", "", "", "02", Values({"03"}), kNone, kNone, Values({"02"})},  // a total without its number
      {"3/9", "12", "", "", Values({"3/9"}), kNone, kNone, kNone},  // a pair as given stays
  };
  // A number and its total are written as one "n/m" item, and a total without its number is
  // written alone. A track given already as a pair is written as given, and the separate total is
  // then dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.track) + "/" + c.tracks);
    // Each case starts from the audio alone, so no item from an earlier case carries over.
    ASSERT_TRUE(tag_tests::WriteFile(path, AudioStandIn(20)));
    TAPETag t;
    t.SetTrack(QString::fromLatin1(c.track));
    t.SetTracks(QString::fromLatin1(c.tracks));
    t.SetDisc(QString::fromLatin1(c.disc));
    t.SetDiscs(QString::fromLatin1(c.discs));
    ASSERT_TRUE(t.SaveToFile(path)) << qPrintable(t.LastError());
    const QJsonObject items = MutagenItems(path);
    EXPECT_EQ(items.value("Track"), c.trackItem);
    EXPECT_EQ(items.value("Tracks"), c.tracksItem);
    EXPECT_EQ(items.value("Disc"), c.discItem);
    EXPECT_EQ(items.value("Discs"), c.discsItem);
  }

  // An unedited save of a tag written before keeps the values and shows the totals.
  ASSERT_TRUE(tag_tests::WriteFile(path, AudioStandIn(20) + ApeTagBytes({ApeItem("Track", "5"), ApeItem("Tracks", "9"),
                                                                         ApeItem("Disc", "2"), ApeItem("Discs", "3")})));
  TAPETag old;
  ASSERT_TRUE(old.ReadFromFile(path));
  // An unedited save merges the old separate totals into zero-padded pairs: Track 5 with Tracks 9
  // becomes "05/09".
  ASSERT_TRUE(old.SaveToFile(path)) << qPrintable(old.LastError());
  const QJsonObject items = MutagenItems(path);
  EXPECT_EQ(items.value("Track"), Values({"05/09"}));
  EXPECT_EQ(items.value("Disc"), Values({"02/03"}));
  TAPETag read;
  ASSERT_TRUE(read.ReadFromFile(path));
  // Reading the saved file gives back all four values, zero-padded.
  EXPECT_EQ(read.Track() + read.Tracks() + read.Disc() + read.Discs(), QStringLiteral("05090203"));
}

}  // namespace
