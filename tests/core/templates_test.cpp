#include "core/templates.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QVariantList>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "core/date_time.h"
#include "core/native_names.h"
#include "core/path_text.h"

// Failures show texts, not their code units.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace core;

QString U(const char* text) { return QString::fromUtf8(text); }

RowFields Row(QVariantList values) {
  return [values = std::move(values)](int index) -> QVariant {
    return index >= 0 && index < values.size() ? values.at(index) : QVariant();
  };
}

TTAGRec Song() {
  TTAGRec rec = NewTagRec();
  rec.filename = U("/music/Band/Gold Song.MP3");
  rec.artist = U("Band");
  rec.albumartist = U("Various");
  rec.album = U("Gold");
  rec.title = U("Title");
  rec.track = U("05");
  rec.tracks = U("12");
  rec.disc = U("01");
  rec.discs = U("1");
  rec.year = U("1999");
  rec.bitrate = 320;
  rec.samplerate = 44100;
  rec.channelmode = 2;
  rec.songrating = 0;
  rec.albumrating = 3;
  rec.accessed = ToDateTime(QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
  return rec;
}

// "songs": albumindex, filename, album, artist, title, genre, groups, mood,
// years, track, tracks, disc, discs, bitrate, samplerate, channelmode,
// duration, filesize, songrating, albumrating, tempo, volume, play, six
// flags, accessed, created, tag, conductor, composer, performer, released, bpm.
QVariantList SongRow() {
  return {U("0A1B2C3D"),
          U("/music/Band/Gold Song.MP3"),
          U("Gold"),
          U("Band"),
          U("Title"),
          U("Rock"),
          U(""),
          U(""),
          U("1999"),
          U("05"),
          U("12"),
          U("01"),
          U("1"),
          qlonglong(192),
          qlonglong(48000),
          qlonglong(3),
          qlonglong(215000),
          qlonglong(5000000),
          qlonglong(0),
          qlonglong(2),
          qlonglong(0),
          qlonglong(9999),
          qlonglong(7),
          false,
          false,
          false,
          false,
          false,
          false,
          45296.0,
          45296.0,
          U("v2.4"),
          U(""),
          U(""),
          U(""),
          U(""),
          U("")};
}

// "master": albumindex, image, organized, directory, album, artist, genre,
// mood, groups, rating, discs, years, conductor, composer, performer, released.
QVariantList AlbumRow() {
  return {U("0A1B2C3D"), QVariant(),   true,   U("/music/Band/"), U("Gold"), U("Band"), U("Rock"), U(""),
          U(""),         qlonglong(4), U("-"), U("1999"),         U(""),     U(""),     U(""),     U("")};
}

QVariantList QueueRow() {
  QVariantList row = SongRow();
  row.prepend(qlonglong(3));
  return row;
}

struct RecordCase {
  const char* pattern;
  void (*change)(TTAGRec&);
  const char* expected;
};

TEST(ExpandSongTemplate, DetailLinesOverASongRecord) {
  const RecordCase cases[] = {
      {"TRACK. TITLE", [](TTAGRec& r) { r.title.clear(); }, "05. Gold Song.MP3"},  // the name part stands in
      {"TRACK. TITLE", [](TTAGRec& r) { r.title = U("-"); }, "05. Gold Song.MP3"},
      {"ALBUM - ARTIST", [](TTAGRec& r) { r.artist.clear(); }, "Gold"},  // lead-in goes with the value
      {"ARTIST - ALBUM", [](TTAGRec& r) { r.artist = U("  "); }, "- Gold"},
      {"DISC-TRACK", nullptr, "1-05"},
      {"DISC-TRACK", [](TTAGRec& r) { r.discs = U("12"); }, "01-05"},
      {"DISC-TRACK", [](TTAGRec& r) { r.disc = U("-"); }, "-05"},
      {"TRACKS / DISCS", nullptr, "12 / 1"},
      {"track of tracks", [](TTAGRec& r) { r.tracks = U("-"); }, "05 of"},
      {"Artist: ARTIST", nullptr, "Band: Band"},  // words count also inside text
      {"a^b TITLE", nullptr, "a*b Title"},        // no code can be typed
      {"ARTIST12TITLE", nullptr, "Band12Title"},  // digits between two words stay text
      {"BITRATE SAMPLERATE", nullptr, "320kbps 44khz"},
      {"SAMPLERATE", [](TTAGRec& r) { r.samplerate = 22050; }, "22khz"},
      {"FILENAME|INDEX", nullptr, "Gold Song.MP3|Gold Song.MP3"},
      {"RATING", nullptr, "***"},  // the album's rating when the song has none
      {"RATING", [](TTAGRec& r) { r.songrating = 5; }, "*****"},
      {"SONGRATING ALBUMRATING", nullptr, "0 3"},
      {"ALBUMARTIST", nullptr, "GoldBand"},  // only file names know the album artist
      {"HASART HASLYRICS TITLE", nullptr, "<I> <L> Title"},
      {"POSITION", nullptr, "-"},
      {"year", [](TTAGRec& r) { r.year.clear(); }, ""},
  };
  for (const RecordCase& c : cases) {
    TTAGRec rec = Song();
    if (c.change) c.change(rec);
    EXPECT_EQ(ExpandSongTemplate(rec, U(c.pattern)), U(c.expected)) << c.pattern;
  }
  const TTAGRec rec = Song();
  EXPECT_EQ(ExpandSongTemplate(rec, U("ACCESSED")), QLocale().toString(QDate(2024, 1, 5), QLocale::ShortFormat));
  EXPECT_EQ(TagFieldText(rec, 2), U("-"));
  EXPECT_EQ(TagFieldText(rec, 14), U("320"));
}

// Joint stereo is stereo; an unknown mode has no name and drops like an empty value.
TEST(ExpandSongTemplate, ChannelModesByName) {
  const struct {
    int mode;
    const char* expected;
  } cases[] = {{1, "320kbps Mono"}, {2, "320kbps Stereo"}, {3, "320kbps Stereo"}, {4, "320kbps Dual"}, {0, "320kbps"}};
  for (const auto& c : cases) {
    TTAGRec rec = Song();
    rec.channelmode = c.mode;
    EXPECT_EQ(ExpandSongTemplate(rec, U("BITRATE CHANNELMODE")), U(c.expected)) << c.mode;
  }
}

TEST(ExpandRowTemplates, SongsQueueAlbumAndStationRows) {
  const RowFields song = Row(SongRow());
  const RowFields album = Row(AlbumRow());
  // The songs panel names the artist only where it is not the album's.
  EXPECT_EQ(ExpandSongRowTemplate(song, album, U("TRACK. TITLE - ARTIST")), U("05. Title"));
  QVariantList guest = SongRow();
  guest[3] = U("Guest");
  guest[4] = U("");
  EXPECT_EQ(ExpandSongRowTemplate(Row(guest), album, U("TRACK. TITLE - ARTIST")), U("05. Gold Song.MP3 - Guest"));
  EXPECT_EQ(ExpandSongRowTemplate(song, album, U("INDEX RATING DISC/DISCS CHANNELMODE SAMPLERATE")),
            U("0A1B2C3D **** 1/1 Stereo 48khz"));
  EXPECT_EQ(ExpandSongRowTemplate(song, album, U("GENRE, GROUP")), U("Rock"));

  const RowFields queue = Row(QueueRow());
  EXPECT_EQ(ExpandQueueRowTemplate(queue, U("POSITION. ARTIST - TITLE (FILENAME)")),
            U("3. Band - Title (Gold Song.MP3)"));
  EXPECT_EQ(ExpandQueueRowTemplate(queue, U("INDEX RATING PLAY")), U("0A1B2C3D ** 7"));
  QVariantList rated = QueueRow();
  rated[19] = qlonglong(5);
  rated[5] = U("-");
  EXPECT_EQ(ExpandQueueRowTemplate(Row(rated), U("RATING TITLE")), U("***** Gold Song.MP3"));

  // Discs "-" show nothing; the blank before them stays.
  EXPECT_EQ(ExpandAlbumTemplate(album, U("ALBUM (YEAR) RATING DISCS ORGANIZED")), U("Gold (1999) ****  True"));
  EXPECT_EQ(ExpandAlbumTemplate(album, U("ARTIST - ALBUM / MOOD")), U("Band - Gold"));

  const RowFields station =
      Row({U("Radio One"), U("Pop"), U(""), U(""), U("UK"), U(""), U("http://x/"), U(""), U(""), U("3")});
  EXPECT_EQ(ExpandRadioTemplate(station, U("NAME - GENRE, CITY RATING")), U("Radio One - Pop ***"));
  TURLRec rec;
  rec.name = U("Radio One");
  rec.country = U("UK");
  rec.rating = U("");
  EXPECT_EQ(ExpandStationTemplate(rec, U("NAME (COUNTRY) RATING")), U("Radio One (UK)"));
  rec.rating = U("2");
  EXPECT_EQ(ExpandStationTemplate(rec, U("NAME URLPLAY RATING")), U("Radio One **"));
}

TEST(ExpandRowTemplates, AFailingRowGivesTheEmptyText) {
  const RowFields broken = [](int) -> QVariant { throw std::runtime_error("row gone"); };
  EXPECT_EQ(ExpandSongRowTemplate(broken, broken, U("TITLE")), QString());
  EXPECT_EQ(ExpandTargetPathTemplate(broken, broken, U("A\\ARTIST\\TITLE")), QString());
}

TEST(ExpandRowTemplates, DatesOutsideTheCalendarGiveTheEmptyText) {
  const RowFields album = Row(AlbumRow());
  for (const QVariant& date :
       {QVariant(std::numeric_limits<qlonglong>::max()), QVariant(1e300), QVariant(std::nan(""))}) {
    QVariantList row = SongRow();
    row[29] = date;
    row[30] = date;
    EXPECT_EQ(ExpandSongRowTemplate(Row(row), album, U("ACCESSED")), QString()) << date.toString().toStdString();
    EXPECT_EQ(ExpandSongRowTemplate(Row(row), album, U("TITLE CREATED")), U("Title"));
  }
  EXPECT_EQ(ShortDateText(std::nan("")), QString());
}

TEST(IndexLetter, FoldsLatinLettersAndGivesHashForTheRest) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"A\\band", "b"},
      {"A\\Band", "B"},
      {"A\\\xC3\x89lan", "E"},  // É
      {"A\\\xC3\xB1u", "n"},    // ñ
      {"A\\\xC3\x86on", "#"},   // Æ has no base letter
      {"A\\9 lives", "#"},
      {"A\\ band", "#"},
      {"A\\\xD0\x94om", "#"},    // Cyrillic
      {"A\\\xE3\x83\x81", "#"},  // U+30C1: its low byte 0xC1 is no "A"
      {"A\\\xE2\x82\xAC", "#"},  // the euro sign
      {"A\\\xC4\xB1", "#"},      // dotless i is no "I"
      {"A\\", "A"},
      {"x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(QString(IndexLetter(U(c.text))), U(c.expected)) << c.text;
}

struct PathCase {
  const char* pattern;
  int field;  // of the songs row, or -1
  const char* value;
  const char* expected;
};

TEST(ExpandTargetPathTemplate, NamesMadeUnderARoot) {
  const PathCase cases[] = {
      {"A\\ARTIST\\ALBUM\\TRACK. TITLE", -1, "", "B/Band/Gold/05. Title"},
      {"A\\ARTIST\\ALBUM\\TRACK. TITLE", 3, "\xC3\x89lan", "E/\xC3\x89lan/Gold/05. Title"},
      {"A\\ARTIST\\ALBUM\\TRACK. TITLE", 3, "\xD0\x94om", "#/\xD0\x94om/Gold/05. Title"},
      {"A\\ARTIST\\ALBUM\\TRACK. TITLE", 3, "\xE3\x83\x81", "#/\xE3\x83\x81/Gold/05. Title"},
      // A value is one name: its separators add no folder, dots cannot climb.
      {"A\\ARTIST\\ALBUM\\TITLE", 3, "AC/DC", "A/AC-DC/Gold/Title"},
      {"ARTIST\\ALBUM\\TITLE", 2, "..\\..\\etc", "Band/..-..-etc/Title"},
      {"ARTIST\\ALBUM\\TITLE", 2, "..", "Band/_/Title"},
      {"ARTIST\\ALBUM\\TITLE", 4,
       "a\x01"
       "b\x1F"
       "c",
       "Band/Gold/abc"},
      // "^" and "|" in values are just characters of the name.
      {"ARTIST\\ALBUM\\TITLE", 2, "x^y|z", "Band/x^y^z/Title"},
      {"ARTIST\\ALBUM: TITLE?", -1, "", "Band/Gold- Title\xC2\xBF"},
      {"\\ARTIST\\\\ALBUM\\", -1, "", "Band/Gold/"},
      {"ARTIST\\ALBUM\\TITLE", 2, "", "Band/Title"},               // an empty value leaves no folder
      {"ARTIST\\ALBUM\\TITLE", 2, "   ", "Band/_/Title"},          // blanks are a value here
      {"ALBUMARTIST\\TITLE", 3, "Guest", "Band/Title"},            // the album row's artist
      {"ARTIST - TITLE RATING", 3, "Guest", "Guest - Title ++++"}  // "*" is no file-name character,
  };
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString rootPath = QDir(root.path()).canonicalPath();
  for (const PathCase& c : cases) {
    QVariantList song = SongRow();
    if (c.field >= 0) song[c.field] = U(c.value);
    const QString target = ExpandTargetPathTemplate(Row(song), Row(AlbumRow()), U(c.pattern));
    EXPECT_EQ(target, U(c.expected)) << c.pattern << " / " << c.value;
    if (target.endsWith(u'/')) continue;
    const QString full = JoinUnderRoot(rootPath, {target + QStringLiteral(".mp3")});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path())) << full.toStdString();
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
    file.close();
    const QString made = QFileInfo(full).canonicalFilePath();
    EXPECT_TRUE(made.startsWith(rootPath + u'/')) << made.toStdString();
    EXPECT_EQ(made, full);
  }
}

TEST(ExpandFileNameTemplate, RipNamesAreCleanKeepTheirCaseAndAreNeverRefusedForTheirValues) {
  const RecordCase cases[] = {
      {"A\\ARTIST\\ALBUM\\TRACK - TITLE", nullptr, "B/Band/Gold/05 - Title"},
      {"ALBUMARTIST\\DISC-TRACK TITLE", nullptr, "Various/1-05 Title"},
      {"ARTIST - TITLE", [](TTAGRec& r) { r.title = U("Tom|Jerry^s"); }, "Band - Tom^Jerry^s"},
      {"ARTIST - TITLE", [](TTAGRec& r) { r.artist = U("AC/DC"); }, "AC-DC - Title"},
      {"ARTIST\\TITLE", [](TTAGRec& r) { r.title.clear(); }, "Band/Gold Song.MP3"},
      {"ARTIST - TITLE", [](TTAGRec& r) { r.artist = U(" "); }, " - Title"},  // the lead-in stays in names
      {"A\\ARTIST\\TITLE", [](TTAGRec& r) { r.artist = U("\xC3\xB1u"); }, "n/\xC3\xB1u/Title"},
  };
  for (const RecordCase& c : cases) {
    TTAGRec rec = Song();
    if (c.change) c.change(rec);
    EXPECT_EQ(ExpandFileNameTemplate(rec, U(c.pattern)), U(c.expected)) << c.pattern;
  }
}

// A file name that is no UTF-8 shows U+FFFD for its odd bytes on a detail
// line; a generated name keeps the bytes themselves.
TEST(ExpandSongTemplate, FileNamesThatAreNoUtf8ShowReplacementCharacters) {
  TTAGRec rec = Song();
  rec.filename = DecodeFileName("/music/Band/Gold\xFF.MP3");
  rec.title.clear();
  EXPECT_EQ(ExpandSongTemplate(rec, U("TRACK. TITLE")), U("05. Gold\xEF\xBF\xBD.MP3"));
  EXPECT_EQ(EncodeFileName(ExpandFileNameTemplate(rec, U("ARTIST\\TITLE"))), QByteArray("Band/Gold\xFF.MP3"));
}

// Tag text holding the characters that stand for raw bytes in names read
// from the disk is text: the name on the disk is made from it (before, the
// title's U+F7C3 U+F7A9 became the bytes of "é").
TEST(ExpandFileNameTemplate, ATagsTextIsNeverTakenForRawBytes) {
  TTAGRec rec = Song();
  rec.title = QString::fromUtf16(u"Caf\uF7C3\uF7A9");
  rec.album = QString::fromUtf16(u"\uF7FFGold");
  const QString name = ExpandFileNameTemplate(rec, U("ARTIST\\ALBUM\\TITLE"));
  EXPECT_EQ(name, U("Band/_Gold/Caf__"));
  EXPECT_EQ(EncodeFileName(name), name.toUtf8());
}

TEST(ApplyFileNameCase, GeneratedNamesAreCleanAndKeepTheirCase) {
  EXPECT_EQ(ApplyFileNameCase(U("Rock\\Band: Live/01 Song.MP3")), U("Rock/Band- Live/01 Song.MP3"));
  EXPECT_EQ(ApplyFileNameCase(QString()), QString());
}

}  // namespace
