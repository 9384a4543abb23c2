// Tags written by mutagen, eyeD3 and id3v2 read right here, and tags written
// here read right in mutagen, eyeD3 and ffprobe.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "tests/media/tags/tag_test_files.h"
#include "tests/support/peer_tools.h"

using namespace media::tags;
using test_support::RunPython;
using test_support::RunTool;

namespace {

// One real MP3 (half a second of a tone, no tags) made with ffmpeg per run.
class Id3v2Peers : public ::testing::Test {
 protected:
  // This runs once for the suite. ffmpeg makes a half-second 440 Hz mono MP3 at 22050 Hz and 32
  // kbit/s, overwriting any earlier file. -id3v2_version 0 writes no ID3v2 tag and -write_xing 0
  // writes no Xing header.
  static void SetUpTestSuite() {
    // The directory and the bytes live in static pointers shared by all tests and are deleted in
    // TearDownTestSuite.
    dir_ = new QTemporaryDir;
    const QString path = dir_->filePath(QStringLiteral("tone.mp3"));
    const auto made = RunTool(QStringLiteral("ffmpeg"), {"-v",    "error",       "-f",
                                                         "lavfi", "-i",          "sine=frequency=440:duration=0.5",
                                                         "-ac",   "1",           "-ar",
                                                         "22050", "-c:a",        "libmp3lame",
                                                         "-b:a",  "32k",         "-id3v2_version",
                                                         "0",     "-write_xing", "0",
                                                         "-y",    path});
    // These untagged bytes are what every test copies from, and what ToneHash and the removal
    // check compare against.
    tone_ = new QByteArray(tag_tests::ReadFile(path));
    // A failure is only recorded here; SetUp turns it into a failed assertion in each test.
    madeOk_ = made.started && made.exitCode == 0 && !tone_->isEmpty();
  }
  static void TearDownTestSuite() {
    delete tone_;
    delete dir_;
  }
  void SetUp() override { ASSERT_TRUE(madeOk_) << "ffmpeg could not make the test MP3"; }

  // Writes a fresh untagged copy under name in the shared directory. A name used again, as in the
  // eyeD3 loop, is overwritten, so each pass starts with no tag.
  QString Copy(const QString& name) {
    const QString path = dir_->filePath(name);
    EXPECT_TRUE(tag_tests::WriteFile(path, *tone_));
    return path;
  }
  // The bytes after the ID3v2 tag, hashed.
  static QByteArray AudioHash(const QString& path) {
    const QByteArray bytes = tag_tests::ReadFile(path);
    qint64 skip = 0;
    if (bytes.startsWith("ID3")) {
      // Skip is the 10-byte header, plus the syncsafe size in bytes 6 to 9, plus 10 more when flag
      // 0x10 in byte 5 says a footer follows. Size bytes 00 00 02 01 give 2*128 + 1 = 257, so 267
      // bytes are skipped. A file without 'ID3' is hashed whole.
      skip = 10 + SyncsafeDecode(bytes.constData() + 6, 4) + ((bytes[5] & 0x10) ? 10 : 0);
    }
    return QCryptographicHash::hash(bytes.mid(skip), QCryptographicHash::Sha256);
  }
  // The untagged tone is all audio, so an equal AudioHash means a save left every audio byte as it
  // was.
  static QByteArray ToneHash() { return QCryptographicHash::hash(*tone_, QCryptographicHash::Sha256); }
  // The tool must have started and exited with 0. Output that is not a JSON object parses to an
  // empty object, so the field checks then fail on empty values.
  static QJsonObject Json(const test_support::ToolResult& result) {
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QByteArray* tone_ = nullptr;
  static inline bool madeOk_ = false;
};

// Writes one of each frame kind and saves as the version given in argv. The text frames are spread
// over encodings 0 to 3, and the genre is given as '(17)'. It adds two comments, with and without
// a description, three TXXX values and binary APIC and PRIV data.
const char* kMutagenWrite = R"py(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCOM, TRCK, TPOS, TCON, TDRC, COMM, TXXX, USLT, POPM, PCNT, APIC, PRIV
path, v = sys.argv[1], int(sys.argv[2])
t = ID3()
t.add(TIT2(encoding=0, text="Café"))
t.add(TPE1(encoding=1, text="Сплин"))
t.add(TALB(encoding=3, text="Альбом"))
t.add(TCOM(encoding=2, text="Composer ∑"))
t.add(TRCK(encoding=0, text="3/12"))
t.add(TPOS(encoding=0, text="1/2"))
t.add(TCON(encoding=0, text="(17)"))
t.add(TDRC(encoding=0, text="2012"))
t.add(COMM(encoding=1, lang="eng", desc="", text="Комментарий"))
t.add(COMM(encoding=0, lang="eng", desc="Note", text="Other"))
t.add(TXXX(encoding=1, desc="REPLAYGAIN_TRACK_GAIN", text="-6.50 dB"))
t.add(TXXX(encoding=3, desc="ALBUM ARTIST", text="Группа"))
t.add(TXXX(encoding=0, desc="REPLAYGAIN_ALBUM_PEAK", text="0.988"))
t.add(USLT(encoding=1, lang="eng", desc="", text="Строка 1\nLine 2"))
t.add(POPM(email="a@b", rating=196, count=5))
t.add(PCNT(count=42))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="Cover", data=b"\x89PNG\r\n\x1a\nDATA"))
t.add(PRIV(owner="org.example", data=b"\x00\x01\xff\xfe"))
t.save(path, v2_version=v)
)py";

// For versions 3 and 4, mutagen tags a fresh copy and each field is read back here.
TEST_F(Id3v2Peers, TagsWrittenByMutagenRead) {
  for (int version : {3, 4}) {
    const QString path = Copy(QStringLiteral("mutagen%1.mp3").arg(version));
    const auto wrote = RunPython(QString::fromUtf8(kMutagenWrite), {path, QString::number(version)});
    ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.VersionID(), version);
    EXPECT_EQ(tag.Title(), QString::fromUtf8("Café"));
    EXPECT_EQ(tag.Artist(), QString::fromUtf8("Сплин"));
    EXPECT_EQ(tag.Album(), QString::fromUtf8("Альбом"));
    EXPECT_EQ(tag.Composer(), QString::fromUtf8("Composer ∑"));
    // Track and disc come back as two-digit strings: '3/12' and '1/2' give '03', '12', '01' and
    // '02', concatenated to '03120102'.
    EXPECT_EQ(tag.Track() + tag.Tracks() + tag.Disc() + tag.Discs(), QStringLiteral("03120102"));
    // The genre reference '(17)' reads as the name 'Rock'.
    EXPECT_EQ(tag.Genre(), QStringLiteral("Rock"));
    EXPECT_EQ(tag.Year(), QStringLiteral("2012"));
    EXPECT_EQ(tag.Comment(), QString::fromUtf8("Комментарий"));
    EXPECT_EQ(tag.AlbumArtist(), QString::fromUtf8("Группа"));
    // REPLAYGAIN_TRACK_GAIN '-6.50 dB' reads as -650, the gain in hundredths of a dB.
    EXPECT_EQ(tag.Gain(), -650);
    EXPECT_EQ(tag.VolumePeak(), QStringLiteral("0.988"));
    EXPECT_EQ(tag.Lyrics(), QString::fromUtf8("Строка 1\nLine 2"));
    // The POPM rating 196 reads as album rating 4.
    EXPECT_EQ(tag.AlbumRating(), 4);
    EXPECT_EQ(tag.Play(), 42);
    // The one APIC frame counts as one piece of art.
    EXPECT_EQ(tag.ArtFile(), 1);
    QStringList extras;
    tag.GetExtraTags(extras);
    // A comment with a description is not the main comment; it is listed among the extras as
    // 'ID|description|value'.
    EXPECT_TRUE(extras.contains(QStringLiteral("COMM|Note|Other"))) << extras.join(u';').toStdString();
    // The PRIV entry starts with its ID and owner, and exactly one must be listed.
    EXPECT_EQ(extras.filter(QStringLiteral("PRIV|org.example|")).size(), 1);
  }
}

TEST_F(Id3v2Peers, TagsWrittenByEyeD3Read) {
  // eyeD3 takes lyrics from a file; the text is written as UTF-8 with a trailing newline.
  const QString lyrics = dir_->filePath(QStringLiteral("lyrics.txt"));
  tag_tests::WriteFile(lyrics, QString::fromUtf8("Строка\n").toUtf8());
  // Each version copies the tone again to the same name, so the version 2.4 run does not start
  // from the version 2.3 tag.
  for (const QString& version : {QStringLiteral("--to-v2.3"), QStringLiteral("--to-v2.4")}) {
    const QString path = Copy(QStringLiteral("eyed3.mp3"));
    const auto wrote = RunTool(QStringLiteral("eyeD3"), {"--no-color",
                                                         version,
                                                         "-a",
                                                         QString::fromUtf8("Артист"),
                                                         "-A",
                                                         "Album",
                                                         "-b",
                                                         "Band",
                                                         "-t",
                                                         QString::fromUtf8("Zürich"),
                                                         "-n",
                                                         "3",
                                                         "-N",
                                                         "12",
                                                         "-d",
                                                         "1",
                                                         "-D",
                                                         "2",
                                                         "-G",
                                                         "Jazz",
                                                         "--recording-date",
                                                         "1999",
                                                         "-c",
                                                         "Hello",
                                                         "--add-comment",
                                                         "Other:Note",
                                                         "--user-text-frame",
                                                         "REPLAYGAIN_TRACK_GAIN:-1.25 dB",
                                                         "--add-lyrics",
                                                         lyrics,
                                                         "--add-popularity",
                                                         "a@b:255:3",
                                                         "--play-count",
                                                         "9",
                                                         path});
    ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString() << wrote.out.toStdString();
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    // The option ending in '3' selects version 3; the other selects version 4.
    EXPECT_EQ(tag.VersionID(), version.endsWith(u'3') ? 3 : 4);
    EXPECT_EQ(tag.Artist(), QString::fromUtf8("Артист"));
    EXPECT_EQ(tag.Title(), QString::fromUtf8("Zürich"));
    EXPECT_EQ(tag.AlbumArtist(), QStringLiteral("Band"));
    // -n 3, -N 12, -d 1 and -D 2 give '03120102'.
    EXPECT_EQ(tag.Track() + tag.Tracks() + tag.Disc() + tag.Discs(), QStringLiteral("03120102"));
    EXPECT_EQ(tag.Genre(), QStringLiteral("Jazz"));
    EXPECT_EQ(tag.Year(), QStringLiteral("1999"));
    EXPECT_EQ(tag.Comment(), QStringLiteral("Hello"));
    EXPECT_EQ(tag.Gain(), -125);
    // The value is trimmed because the lyrics file ends with a newline.
    EXPECT_EQ(tag.Lyrics().trimmed(), QString::fromUtf8("Строка"));
    // eyeD3 is given a POPM rating of 255, which reads as album rating 5.
    EXPECT_EQ(tag.AlbumRating(), 5);
    EXPECT_EQ(tag.Play(), 9);
    QStringList extras;
    tag.GetExtraTags(extras);
    EXPECT_TRUE(extras.contains(QStringLiteral("COMM|Note|Other"))) << extras.join(u';').toStdString();
  }
}

TEST_F(Id3v2Peers, TagsWrittenByTheId3v2ToolRead) {
  const QString path = Copy(QStringLiteral("id3v2.mp3"));
  // -2 writes a version 2 tag. Genre 17 is given by number and must read as 'Rock'. '-c
  // Note:Other:eng' adds a comment with description 'Note' and language 'eng'.
  const auto wrote =
      RunTool(QStringLiteral("id3v2"),
              {"-2",   "-a", "Artist", "-A", "Album",          "-t",     "Title", "-T",     "5/9", "-y",
               "2001", "-g", "17",     "-c", "Note:Other:eng", "--TPE2", "Band",  "--TPOS", "2/2", path});
  ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();
  // A second run adds the comment 'Plain' with no description, which is the one read as the main
  // comment.
  const auto comment = RunTool(QStringLiteral("id3v2"), {"-c", "Plain", path});
  ASSERT_EQ(comment.exitCode, 0);
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(path));
  EXPECT_EQ(tag.Artist() + u'|' + tag.Album() + u'|' + tag.Title(), QStringLiteral("Artist|Album|Title"));
  EXPECT_EQ(tag.Track() + tag.Tracks() + tag.Disc() + tag.Discs(), QStringLiteral("05090202"));
  EXPECT_EQ(tag.Year(), QStringLiteral("2001"));
  EXPECT_EQ(tag.Genre(), QStringLiteral("Rock"));
  EXPECT_EQ(tag.AlbumArtist(), QStringLiteral("Band"));
  EXPECT_EQ(tag.Comment(), QStringLiteral("Plain"));
  QStringList extras;
  tag.GetExtraTags(extras);
  EXPECT_TRUE(extras.contains(QStringLiteral("COMM|Note|Other"))) << extras.join(u';').toStdString();
}

// Writes the fields of a song here.
void WriteOurs(const QString& path, int version) {
  // Reads the untagged copy, sets the version, then sets each field. The ratings and gain reach
  // the peers as a TXXX RATING of '60', a POPM rating of 255 and a REPLAYGAIN_TRACK_GAIN of '-6.50
  // dB', as the checks below show.
  TID3v2 tag;
  // The result is not checked here; the copy has no tag, and the save below is the step that is
  // asserted.
  tag.ReadFromFile(path);
  tag.SetVersionNumber(version);
  tag.SetTitle(QString::fromUtf8("Песня ∑"));
  tag.SetArtist(QString::fromUtf8("Björk"));
  tag.SetAlbum(QStringLiteral("Album"));
  tag.SetAlbumArtist(QString::fromUtf8("Группа"));
  tag.SetTrack(QStringLiteral("03"));
  tag.SetTracks(QStringLiteral("12"));
  tag.SetYear(QStringLiteral("2012"));
  tag.SetGenre(QStringLiteral("Rock (Live)"));
  tag.SetComment(QString::fromUtf8("Коммент"));
  tag.SetLyrics(QString::fromUtf8("Слова"));
  tag.SetRating(3);
  tag.SetAlbumRating(5);
  tag.SetGain(-650);
  ASSERT_TRUE(tag.SaveToFile(path));
}

// Prints the minor version, the listed text frames as strings, the comments with an empty
// description, all lyrics, the TXXX values keyed by description and the POPM ratings.
const char* kMutagenRead = R"py(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
out = {"version": t.version[1]}
for k in ("TIT2", "TPE1", "TALB", "TPE2", "TRCK", "TCON", "TDRC", "TYER"):
    if k in t: out[k] = str(t[k])
out["COMM"] = [f.text[0] for f in t.getall("COMM") if f.desc == ""]
out["USLT"] = [f.text for f in t.getall("USLT")]
out["TXXX"] = {f.desc: f.text[0] for f in t.getall("TXXX")}
out["POPM"] = [f.rating for f in t.getall("POPM")]
print(json.dumps(out))
)py";

// Prints the fields as eyeD3 sees them, including the track pair and the RATING user text.
const char* kEyeD3Read = R"py(
import sys, json, eyed3
f = eyed3.load(sys.argv[1])
t = f.tag
print(json.dumps({"title": t.title, "artist": t.artist, "album": t.album, "album_artist": t.album_artist,
  "track": list(t.track_num), "genre": t.genre.name if t.genre else None, "date": str(t.getBestDate()),
  "comment": t.comments.get("").text if t.comments.get("") else None,
  "lyrics": t.lyrics[0].text if len(t.lyrics) else None,
  "rating": t.user_text_frames.get("RATING").text if t.user_text_frames.get("RATING") else None}))
)py";

TEST_F(Id3v2Peers, TagsWrittenHereReadByPeers) {
  for (int version : {3, 4}) {
    const QString path = Copy(QStringLiteral("ours%1.mp3").arg(version));
    WriteOurs(path, version);
    // mutagen, eyeD3 and ffprobe each read the same saved file.
    const QJsonObject m = Json(RunPython(QString::fromUtf8(kMutagenRead), {path}));
    EXPECT_EQ(m["version"].toInt(), version);
    EXPECT_EQ(m["TIT2"].toString(), QString::fromUtf8("Песня ∑"));
    EXPECT_EQ(m["TPE1"].toString(), QString::fromUtf8("Björk"));
    EXPECT_EQ(m["TPE2"].toString(), QString::fromUtf8("Группа"));
    EXPECT_EQ(m["TRCK"].toString(), QStringLiteral("03/12"));
    EXPECT_EQ(m["TCON"].toString(), QStringLiteral("Rock (Live)"));
    EXPECT_EQ(m["TDRC"].toString(), QStringLiteral("2012"));  // mutagen shows TYER as TDRC
    EXPECT_EQ(m["COMM"].toArray().at(0).toString(), QString::fromUtf8("Коммент"));
    EXPECT_EQ(m["USLT"].toArray().at(0).toString(), QString::fromUtf8("Слова"));
    // TPE2 alone holds the album artist: a TXXX beside it would show as an item of its own.
    EXPECT_FALSE(m["TXXX"].toObject().contains("ALBUM ARTIST"));
    // SetRating(3) is written as a TXXX RATING of '60'.
    EXPECT_EQ(m["TXXX"].toObject()["RATING"].toString(), QStringLiteral("60"));
    EXPECT_EQ(m["TXXX"].toObject()["REPLAYGAIN_TRACK_GAIN"].toString(), QStringLiteral("-6.50 dB"));
    // SetAlbumRating(5) is written as a POPM rating of 255.
    EXPECT_EQ(m["POPM"].toArray().at(0).toInt(), 255);

    const QJsonObject e = Json(RunPython(QString::fromUtf8(kEyeD3Read), {path}));
    EXPECT_EQ(e["title"].toString(), QString::fromUtf8("Песня ∑")) << version;
    EXPECT_EQ(e["artist"].toString(), QString::fromUtf8("Björk"));
    EXPECT_EQ(e["album_artist"].toString(), QString::fromUtf8("Группа"));
    EXPECT_EQ(e["track"].toArray().at(0).toInt(), 3);
    EXPECT_EQ(e["track"].toArray().at(1).toInt(), 12);
    EXPECT_EQ(e["genre"].toString(), QStringLiteral("Rock (Live)"));
    EXPECT_EQ(e["date"].toString(), QStringLiteral("2012"));
    EXPECT_EQ(e["comment"].toString(), QString::fromUtf8("Коммент"));
    EXPECT_EQ(e["lyrics"].toString(), QString::fromUtf8("Слова"));
    EXPECT_EQ(e["rating"].toString(), QStringLiteral("60"));

    // ffprobe lists the tags under format.tags in its JSON; a missing key leaves an empty object
    // and so empty strings.
    const QJsonObject f = Json(RunTool(QStringLiteral("ffprobe"),
                                       {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}))["format"]
                              .toObject()["tags"]
                              .toObject();
    EXPECT_EQ(f["title"].toString(), QString::fromUtf8("Песня ∑")) << version;
    EXPECT_EQ(f["artist"].toString(), QString::fromUtf8("Björk"));
    EXPECT_EQ(f["album_artist"].toString(), QString::fromUtf8("Группа"));
    EXPECT_EQ(f["track"].toString(), QStringLiteral("03/12"));
    EXPECT_EQ(f["genre"].toString(), QStringLiteral("Rock (Live)"));
    EXPECT_EQ(f["date"].toString(), QStringLiteral("2012"));
    EXPECT_EQ(f["comment"].toString(), QString::fromUtf8("Коммент"));
    // The RATING user text shows in ffprobe with its description as the key.
    EXPECT_EQ(f["RATING"].toString(), QStringLiteral("60"));
    // The save must leave the audio bytes after the tag exactly as the tone was.
    EXPECT_EQ(AudioHash(path), ToneHash());
  }
}

// Given a date in argv, it writes a fresh version 2.4 tag holding only TDRC. It then prints the
// raw date frames as stored, read with translate=False, and TDRC as mutagen shows it after
// translation.
const char* kMutagenDates = R"py(
import sys, json
from mutagen.id3 import ID3, TDRC
path = sys.argv[1]
if len(sys.argv) > 2:
    t = ID3()
    t.add(TDRC(encoding=0, text=sys.argv[2]))
    t.save(path, v2_version=4)
raw = ID3(path, translate=False)
shown = ID3(path)
print(json.dumps({"version": raw.version[1], "raw": {k: str(raw[k]) for k in ("TYER", "TDAT", "TIME", "TDRC") if k in raw},
                  "TDRC": str(shown["TDRC"]) if "TDRC" in shown else None}))
)py";

// Prints the date eyeD3 picks as the best of the tag's dates.
const char* kEyeD3Date = R"py(
import sys, eyed3
print(eyed3.load(sys.argv[1]).tag.getBestDate())
)py";

// A date as version 2.3 keeps it: the year in TYER, the day in TDAT, the time in TIME.
TEST_F(Id3v2Peers, Version3DatesMatchThePeers) {
  const QString theirs = Copy(QStringLiteral("eyed3date.mp3"));
  // eyeD3 writes a version 2.3 tag with a date and a time, which here must read back as the single
  // string '2003-05-17T10:20'.
  const auto wrote =
      RunTool(QStringLiteral("eyeD3"), {"--no-color", "--to-v2.3", "--recording-date", "2003-05-17T10:20", theirs});
  ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(theirs));
  EXPECT_EQ(tag.Year(), QStringLiteral("2003-05-17T10:20"));

  // A version 2.4 date saved unedited as version 2.3.
  const QString ours = Copy(QStringLiteral("date23.mp3"));
  // mutagen writes TDRC '2003-05-17' in version 2.4; it is read here and saved as version 3 with
  // no other change.
  ASSERT_EQ(RunPython(QString::fromUtf8(kMutagenDates), {ours, QStringLiteral("2003-05-17")}).exitCode, 0);
  ASSERT_TRUE(tag.ReadFromFile(ours));
  tag.SetVersionNumber(3);
  ASSERT_TRUE(tag.SaveToFile(ours));
  const QJsonObject m = Json(RunPython(QString::fromUtf8(kMutagenDates), {ours}));
  EXPECT_EQ(m["version"].toInt(), 3);
  // The raw frames must be exactly TYER '2003' and TDAT '1705', the day and then the month. There
  // is no TIME frame, because the date has no time, and no TDRC is left in the version 3 tag.
  EXPECT_EQ(m["raw"].toObject(), (QJsonObject{{"TYER", "2003"}, {"TDAT", "1705"}}));
  EXPECT_EQ(m["TDRC"].toString(), QStringLiteral("2003-05-17"));
  // eyeD3 must build the same date from TYER and TDAT.
  EXPECT_EQ(RunPython(QString::fromUtf8(kEyeD3Date), {ours}).out.trimmed(), QStringLiteral("2003-05-17"));
  // id3v2 -l lists each frame with its name, and both date frames must appear.
  const auto listed = RunTool(QStringLiteral("id3v2"), {"-l", ours});
  EXPECT_TRUE(listed.out.contains(QStringLiteral("TYER (Year): 2003\n"))) << listed.out.toStdString();
  EXPECT_TRUE(listed.out.contains(QStringLiteral("TDAT (Date): 1705\n"))) << listed.out.toStdString();
  EXPECT_EQ(AudioHash(ours), ToneHash());
}

// Writes a title, a PRIV frame with the 256 bytes 0 to 255 and a GEOB frame, saved with exactly
// 200 bytes of padding.
const char* kMutagenPriv = R"py(
import sys
from mutagen.id3 import ID3, PRIV, TIT2, GEOB
t = ID3()
t.add(TIT2(encoding=0, text="T"))
t.add(PRIV(owner="WM/MediaClassPrimaryID", data=bytes(range(256))))
t.add(GEOB(encoding=0, mime="application/x", filename="f", desc="d", data=b"\xff\x00\xff"))
t.save(sys.argv[1], v2_version=int(sys.argv[2]), padding=lambda info: 200)
)py";

TEST_F(Id3v2Peers, UnknownFramesAndAudioSurviveEverySave) {
  for (int version : {3, 4}) {
    const QString path = Copy(QStringLiteral("priv%1.mp3").arg(version));
    ASSERT_EQ(RunPython(QString::fromUtf8(kMutagenPriv), {path, QString::number(version)}).exitCode, 0);
    const QByteArray before = tag_tests::ReadFile(path);
    const qsizetype privAt = before.indexOf("PRIV");
    // The PRIV frame is 10 header bytes, 23 for the owner 'WM/MediaClassPrimaryID' with its zero,
    // and 256 bytes of data.
    const QByteArray priv = before.mid(privAt, 10 + 23 + 256);
    // The GEOB frame is 10 header bytes, 1 encoding byte, 14 for the MIME type with its zero, 2
    // each for the filename and description with their zeros, and 3 bytes of data, 32 in all.
    const QByteArray geob = before.mid(before.indexOf("GEOB"), 10 + 1 + 14 + 2 + 2 + 3);

    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    // Keeping the version lets the frames that no class understands go back byte for byte.
    tag.SetVersionNumber(version);
    tag.SetTitle(QStringLiteral("In place"));
    ASSERT_TRUE(tag.SaveToFile(path));  // fits the padding
    // 3000 lyrics characters do not fit the 200 bytes of padding, so this save must rewrite the
    // file with a larger tag.
    tag.SetLyrics(QString(3000, u'x'));
    ASSERT_TRUE(tag.SaveToFile(path));  // grows: rewritten
    const qint64 size = QFileInfo(path).size();
    ASSERT_TRUE(tag.SaveToFile(path));
    // A third save with nothing changed must not change the file size.
    EXPECT_EQ(QFileInfo(path).size(), size);
    // After the in-place save and the rewrite, each of the two frames must appear exactly once,
    // neither lost nor duplicated.
    for (const QByteArray& frame : {priv, geob})
      EXPECT_EQ(tag_tests::CountOf(tag_tests::ReadFile(path), frame), 1) << version;
    EXPECT_EQ(AudioHash(path), ToneHash());

    const QJsonObject m = Json(RunPython(QString::fromUtf8(kMutagenRead), {path}));
    EXPECT_EQ(m["TIT2"].toString(), QStringLiteral("In place"));
    // Removing the tag must give back exactly the untagged tone, with no tag or padding left in
    // front of the audio.
    EXPECT_EQ(tag.RemoveFromFile(path), true);
    EXPECT_EQ(tag_tests::ReadFile(path), *tone_);
  }
}

}  // namespace
