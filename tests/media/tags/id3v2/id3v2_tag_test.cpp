// The song fields: which frame gives which field, and what a save writes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "media/tags/id3v2/id3v2_unknown_frame.h"
#include "media/tags/id3v2/id3v2_user_frame.h"
#include "tests/media/tags/id3v2/id3v2_test_bytes.h"
#include "tests/media/tags/tag_test_files.h"

using namespace media::tags;
using namespace id3v2_tests;

namespace {

// Appended after every tag built here, so reads meet bytes past the tag and writes must leave them
// at the end of the file.
const QByteArray kAudio = tag_tests::AudioStandIn(6);

// The payload starts with encoding byte 0 and the text is not terminated.
QByteArray Text3(const QByteArray& id, const QString& text) { return Frame(3, id, Latin1Text(text)); }
// The payload is encoding byte 0, the key, a zero byte, then the unterminated value; ("RATING",
// "60") gives 10 payload bytes and a 20-byte frame.
QByteArray UserText3(const QString& key, const QString& value) {
  return Frame(3, "TXXX", QByteArray(1, '\0') + key.toLatin1() + '\0' + value.toLatin1());
}

// A failed read is flagged by `EXPECT_TRUE`, but the tag is still returned so the caller's checks
// run and report what was read.
TID3v2 ReadTag(const QByteArray& bytes) {
  core::MemoryStream stream(bytes + kAudio);
  TID3v2 tag;
  EXPECT_TRUE(tag.ReadFromStream(stream));
  return tag;
}
// Every tag built here has 64 zero bytes of padding after its last frame.
TID3v2 ReadFrames3(const QByteArray& frames) { return ReadTag(Tag(3, frames, 64)); }

// The value of the first present TXXX frame with Key, or "(none)".
QString UserTextOf(const TID3v2Class& engine, const QString& key) {
  // TXXX frames are found through `TWXXXTag`, whose description holds the key and whose `URL`
  // holds the value. The key comparison is exact and case-sensitive.
  for (int i = 0; i < engine.TagCount(); ++i)
    if (const auto* f = dynamic_cast<const TWXXXTag*>(engine.GetTag(i));
        f && f->TagID() == "TXXX" && f->URL_Description() == key)
      return f->URL();
  // A marker text distinct from an empty value, so "frame absent" and "frame with empty text"
  // differ.
  return QStringLiteral("(none)");
}
int CountOf(const TID3v2Class& engine, const QByteArray& id) {
  int n = 0;
  // Duplicate frames are each counted; the bool comparison adds 0 or 1.
  for (int i = 0; i < engine.TagCount(); ++i) n += engine.GetTag(i)->TagID() == id;
  return n;
}

TEST(Id3v2Tag, ArtistAndAlbumArtistSources) {
  // The test expects the TXXX "ALBUM ARTIST" value to win over TPE2, and TPE2 to serve only when
  // no such TXXX exists.
  const auto full = ReadFrames3(Text3("TPE1", "A") + UserText3("ALBUM ARTIST", "B") + Text3("TPE2", "C"));
  EXPECT_EQ(full.Artist(), QStringLiteral("A"));
  EXPECT_EQ(full.AlbumArtist(), QStringLiteral("B"));
  EXPECT_EQ(ReadFrames3(Text3("TPE1", "A") + Text3("TPE2", "C")).AlbumArtist(), QStringLiteral("C"));
  // The lower-case key is still read here. With no TPE1, `Artist` takes the album artist's value.
  const auto noArtist = ReadFrames3(UserText3("album artist", "B"));
  EXPECT_EQ(noArtist.AlbumArtist(), QStringLiteral("B"));
  EXPECT_EQ(noArtist.Artist(), QStringLiteral("B"));
  // With no TIT2 or TALB present, TIT1 fills `Title` and TOAL fills `Album`.
  EXPECT_EQ(ReadFrames3(Text3("TIT1", "Group title")).Title(), QStringLiteral("Group title"));
  EXPECT_EQ(ReadFrames3(Text3("TOAL", "Original")).Album(), QStringLiteral("Original"));
}

TEST(Id3v2Tag, TrackAndDiscNumbers) {
  struct Case {
    QString trck, tpos, track, tracks, disc, discs;
  };
  // Numbers come back zero-padded to two digits. A track number above 100 splits as disc times 100
  // plus track: "205/10" gives disc 02, track 05 of 10. That disc overrides TPOS "1", which is why
  // no disc total appears.
  const Case cases[] = {
      {"3/12", "", "03", "12", "", ""},
      {"105", "", "05", "", "01", ""},  // a disc hidden in the track number gives no total
      {"7", "2/3", "07", "", "02", "03"},
      {"205/10", "1", "05", "10", "02", ""},
  };
  for (const Case& c : cases) {
    // An empty `tpos` leaves out the TPOS frame entirely rather than writing an empty one.
    const auto tag = ReadFrames3(Text3("TRCK", c.trck) + (c.tpos.isEmpty() ? QByteArray() : Text3("TPOS", c.tpos)));
    // Streaming the input text names the failing case in the message.
    EXPECT_EQ(tag.Track(), c.track) << c.trck.toStdString();
    EXPECT_EQ(tag.Tracks(), c.tracks) << c.trck.toStdString();
    EXPECT_EQ(tag.Disc(), c.disc) << c.trck.toStdString();
    EXPECT_EQ(tag.Discs(), c.discs) << c.trck.toStdString();
  }
}

TEST(Id3v2Tag, GenreTexts) {
  // The cases cover several forms: a bare or parenthesised number, and text after a reference,
  // which replaces the reference's name. Only the first of two references is used, and "(("
  // escapes a literal parenthesis. The last case joins the values of a multi-value frame with "/".
  const std::pair<QByteArray, QString> cases[] = {
      {"(13)", "Pop"},
      {"(13)Pop", "Pop"},
      {"(17)Rock Live", "Rock Live"},
      {"Rock (Live)", "Rock (Live)"},
      {"17", "Rock"},
      {"(17)(6)", "Rock"},
      {"((Foo) Bar", "(Foo) Bar"},
      {"(RX)", "Remix"},
      {"Jazz", "Jazz"},
      {QByteArray("\x03Rock\0Pop", 9), "Rock/Pop"},  // several values of a version 4 frame
  };
  for (const auto& [tcon, genre] : cases) {
    // Payloads that begin with 0x03 already carry their encoding byte; the rest get byte 0 put in
    // front.
    const QByteArray payload = tcon.startsWith('\x03') ? tcon : QByteArray(1, '\0') + tcon;
    EXPECT_EQ(ReadTag(Tag(4, Frame(4, "TCON", payload))).Genre(), genre) << tcon.toStdString();
  }
}

TEST(Id3v2Tag, RatingsCountsAndReplayGain) {
  // The POPM payload is the rater text, a zero, rating byte 0xC4, then a 4-byte counter of 7. PCNT
  // holds 00 00 01 02, which is 258.
  const auto popm = ReadFrames3(Frame(3, "POPM", QByteArray("rater@x\0\xC4\0\0\0\x07", 12)) +
                                Frame(3, "PCNT", QByteArray("\0\0\x01\x02", 4)));
  EXPECT_EQ(popm.AlbumRating(), 4);
  // `Play` reports the PCNT value 258, not the counter of 7 inside POPM.
  EXPECT_EQ(popm.Play(), 258);
  // A POPM with no counter bytes still yields its rating.
  EXPECT_EQ(ReadFrames3(Frame(3, "POPM", QByteArray("a\0\x01", 3))).AlbumRating(), 1);
  // The text ratings are on a 0 to 100 scale: 40 reads as 2 and 60 as 3, just as the write test
  // stores rating 3 as "60". "-6.50 dB" becomes hundredths, -650.
  const auto texts =
      ReadFrames3(Text3("TDRA", "40") + UserText3("ALBUM RATING", "100") + UserText3("RATING", "60") +
                  UserText3("REPLAYGAIN_TRACK_GAIN", "-6.50 dB") + UserText3("REPLAYGAIN_ALBUM_PEAK", "0.98"));
  EXPECT_EQ(texts.AlbumRating(), 2) << "TDRA comes first";
  EXPECT_EQ(texts.Rating(), 3);
  EXPECT_EQ(texts.Gain(), -650);
  // 9999 is the volume reported with no source frame, the same value `Gain` shows on a tag without
  // frames.
  EXPECT_EQ(texts.Volume(), 9999);
  EXPECT_EQ(texts.VolumePeak(), QStringLiteral("0.98"));
}

TEST(Id3v2Tag, CommentsLyricsAndExtraItems) {
  const auto tag =
      ReadFrames3(Frame(3, "COMM", QByteArray("\0eng\0The comment", 16)) +
                  Frame(3, "COMM", QByteArray("\0engiTunNORM\0 0000 0001", 23)) +
                  Frame(3, "COMM", QByteArray("\0engNote\0Other", 14)) + Text3("TPUB", "Label") +
                  UserText3("MusicBrainz Album Id", "abc") + Frame(3, "USLT", QByteArray("\0eng\0La la", 10)) +
                  Frame(3, "WOAR", "http://artist") + Frame(3, "PRIV", QByteArray("owner\0data", 10)));
  // The second COMM frame, with its description, shows neither as the comment nor among the
  // extras.
  EXPECT_EQ(tag.Comment(), QStringLiteral("The comment"));
  EXPECT_EQ(tag.Lyrics(), QStringLiteral("La la"));
  EXPECT_TRUE(tag.HasLyrics());
  QStringList extras;
  // Extras come as "ID|name|value" in frame order, and frames that feed fields are left out.
  // `GetExtraTags` is called on a non-const copy of the const tag.
  TID3v2 copy = tag;
  copy.GetExtraTags(extras);
  EXPECT_EQ(extras, (QStringList{"COMM|Note|Other", "TPUB|Publisher|Label", "TXXX|MusicBrainz Album Id|abc",
                                 "WOAR|Artist webpage|http://artist", "PRIV|owner|data"}));
}

TEST(Id3v2Tag, Version22TagIsReadWhole) {
  const QByteArray jpeg("\xFF\xD8\xFF\xE0JFIF", 8);
  // Version 2.2 frames use 3-character IDs. The PIC payload is an encoding byte, a 3-letter
  // format, picture type 3 and an empty description ending in zero, then the picture bytes.
  const QByteArray body =
      Frame22("TT2", Latin1Text("Title")) + Frame22("TP1", Latin1Text("Artist")) + Frame22("TAL", Latin1Text("Album")) +
      Frame22("TRK", Latin1Text("4/9")) + Frame22("TYE", Latin1Text("1999")) + Frame22("TCO", Latin1Text("(8)")) +
      Frame22("TP2", Latin1Text("Band")) + Frame22("COM", QByteArray("\0eng\0Old comment", 16)) +
      Frame22("PIC", QByteArray("\0JPG\x03\0", 6) + jpeg) + Frame22("WAR", "http://a") +
      Frame22("TXX", QByteArray("\0KEY\0value", 10)) + Frame22("ULT", QByteArray("\0eng\0Words", 10));
  const auto tag = ReadTag(Tag(2, body, 30));
  EXPECT_EQ(tag.VersionID(), 2);
  EXPECT_EQ(tag.Title(), QStringLiteral("Title"));
  EXPECT_EQ(tag.Artist(), QStringLiteral("Artist"));
  EXPECT_EQ(tag.Album(), QStringLiteral("Album"));
  // "4/9" comes back padded as "04" and "09", and TCO "(8)" resolves to "Jazz".
  EXPECT_EQ(tag.Track(), QStringLiteral("04"));
  EXPECT_EQ(tag.Tracks(), QStringLiteral("09"));
  EXPECT_EQ(tag.Year(), QStringLiteral("1999"));
  EXPECT_EQ(tag.Genre(), QStringLiteral("Jazz"));
  EXPECT_EQ(tag.AlbumArtist(), QStringLiteral("Band"));
  EXPECT_EQ(tag.Comment(), QStringLiteral("Old comment"));
  EXPECT_EQ(tag.Lyrics(), QStringLiteral("Words"));
  EXPECT_EQ(tag.ArtFile(), 1);
  EXPECT_EQ(tag.EmbeddedPicture(), jpeg);
  EXPECT_TRUE(tag.HasLinks());
  QStringList extras;
  TID3v2 copy = tag;
  copy.GetExtraTags(extras);
  // The version 2.2 TXX frame is reported under the version 3 name TXXX.
  EXPECT_TRUE(extras.contains(QStringLiteral("TXXX|KEY|value")));
  // A read that meets no picture hands none over.
  EXPECT_TRUE(ReadFrames3(Text3("TIT2", "x")).EmbeddedPicture().isEmpty());
}

TEST(Id3v2Tag, TagSizeCountsHeaderAndFooter) {
  // Size is the 10-byte header plus the 12-byte frame (10 header and 2 payload bytes) plus 100
  // padding bytes: 122.
  EXPECT_EQ(ReadTag(Tag(4, Text3("TIT2", "T"), 100)).Size(), 10 + 12 + 100);
  // Flag 0x10 in the header announces a footer. The footer appended next is the header copied with
  // "3DI" in place of "ID3", so the size grows to 10 + 12 + 10.
  QByteArray withFooter = Tag(4, Frame(4, "TIT2", Latin1Text("T")), 0, 0x10);
  QByteArray footer = withFooter.left(10);
  footer.replace(0, 3, "3DI");
  EXPECT_EQ(ReadTag(withFooter + footer).Size(), 10 + 12 + 10);
  QByteArray tooLarge = Tag(3, Text3("TIT2", "T"));
  // Bytes 6 to 9 are the tag size field. A size of 1 << 20 runs far past the stream, so the tag is
  // seen but reports size 0 and no fields.
  tooLarge.replace(6, 4, Syncsafe(1 << 20));
  const auto damaged = ReadTag(tooLarge);
  EXPECT_TRUE(damaged.Exists());
  EXPECT_EQ(damaged.Size(), 0);
  EXPECT_TRUE(damaged.Title().isEmpty());
}

// Every value a read gives, as texts.
QStringList Values(const TID3v2& t) {
  // Numbers and bools are turned into text and the picture into hex, so two reads compare as one
  // list.
  const auto n = [](auto value) { return QString::number(value); };
  return {t.Title(),
          t.Artist(),
          t.AlbumArtist(),
          t.Album(),
          t.Track(),
          t.Tracks(),
          t.Disc(),
          t.Discs(),
          t.Year(),
          t.Genre(),
          t.Comment(),
          t.Composer(),
          t.Conductor(),
          t.Performer(),
          t.OriginalYear(),
          t.BPM(),
          t.Group(),
          t.Mood(),
          t.Occasion(),
          t.Memo(),
          t.Lyrics(),
          t.TSIZ(),
          t.VolumePeak(),
          t.GainPeak(),
          n(t.Rating()),
          n(t.AlbumRating()),
          n(t.Quality()),
          n(t.Compilation()),
          n(t.Volume()),
          n(t.Gain()),
          n(t.Play()),
          n(t.HasArchive()),
          n(t.HasComment()),
          n(t.HasLinks()),
          n(t.HasLyrics()),
          n(t.HasMemo()),
          n(t.ArtFile()),
          n(t.ArtistIsFallback()),
          QString::fromLatin1(t.EmbeddedPicture().toHex())};
}

// A stream without a tag, read after one with a full tag, shows what a tag
// without frames shows: nothing of the earlier read is left.
TEST(Id3v2Tag, NoTagReadsAsATagWithoutFrames) {
  // Many fields are filled so that any value kept from this read would show up in the next.
  const QByteArray full =
      Tag(3,
          Text3("TIT2", "Title") + Text3("TPE1", "Artist") + UserText3("ALBUM ARTIST", "Band") +
              Text3("TALB", "Album") + Text3("TRCK", "3/9") + Text3("TPOS", "1/2") + Text3("TYER", "1999") +
              Text3("TCON", "(17)") + Text3("TCOM", "Composer") + Text3("TBPM", "120") +
              UserText3("REPLAYGAIN_TRACK_GAIN", "-3.5 dB") + UserText3("REPLAYGAIN_ALBUM_PEAK", "0.9") +
              UserText3("RATING", "80") + UserText3("Mine", "extra") + Frame(3, "PCNT", BigEndian(7)),
          16);
  // Both reads go into the same `TID3v2` object. The first is checked to have taken effect before
  // the second replaces it.
  const auto afterFull = [&](const QByteArray& next) {
    core::MemoryStream first(full + kAudio);
    TID3v2 tag;
    EXPECT_TRUE(tag.ReadFromStream(first));
    EXPECT_EQ(tag.AlbumArtist(), QStringLiteral("Band"));
    core::MemoryStream second(next + kAudio);
    EXPECT_TRUE(tag.ReadFromStream(second));
    return tag;
  };
  const TID3v2 none = afterFull({});
  // A header with only 32 padding bytes: a tag that exists but holds no frames.
  const TID3v2 empty = afterFull(Tag(3, {}, 32));
  EXPECT_FALSE(none.Exists());
  EXPECT_FALSE(none.ExistsAtBegin());
  EXPECT_EQ(none.Size(), 0);
  EXPECT_TRUE(empty.Exists());
  EXPECT_EQ(Values(none), Values(empty));
  EXPECT_TRUE(none.AlbumArtist().isEmpty());
  EXPECT_EQ(none.Gain(), 9999);
  // The list is pre-filled, so the check shows `GetExtraTags` clears its output rather than
  // appending to it.
  QStringList extras{QStringLiteral("stale")};
  TID3v2(none).GetExtraTags(extras);
  EXPECT_TRUE(extras.isEmpty());
}

// Each test gets its own temporary directory, which is removed with the fixture. `Song` always
// rewrites the same song.mp3 there.
class Id3v2TagWrite : public ::testing::Test {
 protected:
  QString Song(const QByteArray& tag) {
    const QString path = dir_.filePath(QStringLiteral("song.mp3"));
    EXPECT_TRUE(tag_tests::WriteFile(path, tag + kAudio));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(Id3v2TagWrite, FieldsRoundTripInBothVersions) {
  for (int version : {3, 4}) {
    // This resets the file to the trailing bytes only, so the second version does not start from
    // the first one's tag.
    const QString path = Song({});
    TID3v2 tag;
    tag.SetVersionNumber(version);
    // The Cyrillic and "ö" texts fall outside Latin-1, so the round trip checks that non-Latin
    // text survives in both versions.
    tag.SetTitle(QString::fromUtf8("Заголовок"));
    tag.SetArtist(QString::fromUtf8("Björk"));
    tag.SetAlbumArtist(QStringLiteral("Various"));
    tag.SetAlbum(QStringLiteral("Album"));
    tag.SetTrack(QStringLiteral("03"));
    tag.SetTracks(QStringLiteral("12"));
    tag.SetDisc(QStringLiteral("1"));
    tag.SetDiscs(QStringLiteral("2"));
    tag.SetYear(QStringLiteral("2012"));
    tag.SetGenre(QStringLiteral("Rock (Live)"));
    tag.SetComment(QString::fromUtf8("Коммент"));
    tag.SetLyrics(QStringLiteral("Line 1\nLine 2"));
    tag.SetComposer(QStringLiteral("Composer"));
    tag.SetGroup(QStringLiteral("Group"));
    tag.SetMood(QStringLiteral("Calm"));
    tag.SetBPM(QStringLiteral("120"));
    tag.SetRating(3);
    tag.SetAlbumRating(4);
    tag.SetGain(-650);
    tag.SetGainPeak(QStringLiteral("0.977"));
    tag.SetSavePlay(true);
    tag.SetPlay(7);
    ASSERT_TRUE(tag.SaveToFile(path));
    const qint64 size = QFileInfo(path).size();
    // Saving the same values a second time must not change the file size.
    ASSERT_TRUE(tag.SaveToFile(path));
    EXPECT_EQ(QFileInfo(path).size(), size) << "the second save did not grow the file";

    TID3v2 read;
    ASSERT_TRUE(read.ReadFromFile(path));
    EXPECT_EQ(read.VersionID(), version);
    EXPECT_EQ(read.Title(), QString::fromUtf8("Заголовок"));
    EXPECT_EQ(read.Artist(), QString::fromUtf8("Björk"));
    EXPECT_EQ(read.AlbumArtist(), QStringLiteral("Various"));
    // Disc "1" and discs "2" come back padded as "01" and "02".
    EXPECT_EQ(read.Track() + read.Tracks() + read.Disc() + read.Discs(), QStringLiteral("03120102"));
    EXPECT_EQ(read.Year(), QStringLiteral("2012"));
    EXPECT_EQ(read.Genre(), QStringLiteral("Rock (Live)"));
    EXPECT_EQ(read.Comment(), QString::fromUtf8("Коммент"));
    EXPECT_EQ(read.Lyrics(), QStringLiteral("Line 1\nLine 2"));
    EXPECT_EQ(read.Composer() + read.Group() + read.Mood() + read.BPM(), QStringLiteral("ComposerGroupCalm120"));
    EXPECT_EQ(read.Rating(), 3);
    EXPECT_EQ(read.AlbumRating(), 4);
    EXPECT_EQ(read.Gain(), -650);
    EXPECT_EQ(read.GainPeak(), QStringLiteral("0.977"));
    EXPECT_EQ(read.Play(), 7);
    EXPECT_EQ(tag_tests::ReadFile(path).right(kAudio.size()), kAudio);

    TID3v2Class engine(path);
    // The year lands in TDRC for version 4 and in TYER for version 3, never both.
    EXPECT_EQ(CountOf(engine, version == 4 ? "TDRC" : "TYER"), 1);
    EXPECT_EQ(CountOf(engine, version == 4 ? "TYER" : "TDRC"), 0);
    // Rating 3 was stored as TXXX RATING "60", while album rating 4 and the play count get one
    // POPM and one PCNT frame.
    EXPECT_EQ(UserTextOf(engine, QStringLiteral("RATING")), QStringLiteral("60"));
    EXPECT_EQ(CountOf(engine, "POPM"), 1);
    EXPECT_EQ(CountOf(engine, "PCNT"), 1);
  }
}

TEST_F(Id3v2TagWrite, EmptyValuesRemoveTheirFrames) {
  // The file starts with two title frames, rating frames in both TXXX and POPM, three TXXX keys
  // near "album artist" and an unrelated TPUB. The 200 padding bytes leave room to rewrite in
  // place.
  const QString path = Song(Tag(3,
                                Text3("TIT2", "One") + Text3("TIT2", "Two") + UserText3("ALBUM RATING", "80") +
                                    Frame(3, "POPM", QByteArray("x\0\xFF", 3)) + UserText3("ALBUMARTISTSORT", "Sort") +
                                    UserText3("VA ARTIST", "Old") + Text3("TPUB", "Label"),
                                200));
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(path));
  tag.SetTitle(QStringLiteral("New"));
  // Album rating 0 counts as empty: both POPM and the ALBUM RATING TXXX are expected to disappear.
  tag.SetAlbumRating(0);
  tag.SetAlbumArtist(QStringLiteral("Fresh"));
  tag.SetVersionNumber(0);  // anything but 4 writes version 2.3
  ASSERT_TRUE(tag.SaveToFile(path));
  TID3v2Class engine(path);
  // 0x0300 is major version 3, revision 0.
  EXPECT_EQ(engine.ID3v2_Version(), 0x0300);
  EXPECT_EQ(CountOf(engine, "TIT2"), 1) << "every old title frame goes";
  EXPECT_EQ(CountOf(engine, "POPM"), 0);
  EXPECT_EQ(UserTextOf(engine, QStringLiteral("ALBUM RATING")), QStringLiteral("(none)"));
  // Setting the album artist removes the "VA ARTIST" TXXX but keeps "ALBUMARTISTSORT".
  EXPECT_EQ(UserTextOf(engine, QStringLiteral("ALBUMARTISTSORT")), QStringLiteral("Sort")) << "keys match exactly";
  EXPECT_EQ(UserTextOf(engine, QStringLiteral("VA ARTIST")), QStringLiteral("(none)"));
  EXPECT_EQ(CountOf(engine, "TPUB"), 1);
  TID3v2 read;
  read.ReadFromFile(path);
  EXPECT_EQ(read.Title(), QStringLiteral("New"));
  EXPECT_EQ(read.AlbumArtist(), QStringLiteral("Fresh"));
}

// Numbers and a genre reference nobody changed keep their frames' texts,
// even where frames are read together (a disc held in a track number above
// 100); a changed number writes texts that read as the new numbers.
TEST_F(Id3v2TagWrite, UnchangedNumbersKeepTheirStoredTexts) {
  // The case holds frame texts before and after a single edit. An empty `tpos` means no TPOS
  // frame.
  struct Case {
    const char *trck, *tpos, *tcon;
    std::function<void(TID3v2&)> edit;
    const char *trckAfter, *tposAfter, *tconAfter;
  };
  const auto genre = [](TID3v2& t) { t.SetGenre(QStringLiteral("Jazz")); };
  const auto title = [](TID3v2& t) { t.SetTitle(QStringLiteral("New")); };
  // Untouched numbers keep their exact texts, such as "7", "1/2", "105" or "(17)". Setting disc 02
  // on "105" moves the disc into TPOS and leaves TRCK "05". Setting track 06 on "105" with TPOS
  // "3/4" writes "06" and "01/04": the disc from the track number wins, and the total 4 is kept.
  const Case cases[] = {
      {"7", "1/2", "Rock", genre, "7", "1/2", "Jazz"},
      {"3/12", "1", "(17)", title, "3/12", "1", "(17)"},
      {"105", "", "Rock", genre, "105", "", "Jazz"},  // disc 01 hidden in the track number
      {"105", "", "Rock", [](TID3v2& t) { t.SetDisc(QStringLiteral("02")); }, "05", "02", "Rock"},
      {"105", "3/4", "Rock", [](TID3v2& t) { t.SetTrack(QStringLiteral("06")); }, "06", "01/04", "Rock"},
      {"7", "1/2", "Rock", [](TID3v2& t) { t.SetTracks(QStringLiteral("12")); }, "07/12", "1/2", "Rock"},
      {"0", "", "(17)", [](TID3v2& t) { t.SetGenre(QStringLiteral("Pop")); }, "0", "", "Pop"},
  };
  for (const Case& c : cases) {
    // Failures are labelled with the input texts of the case.
    SCOPED_TRACE(std::string(c.trck) + " " + c.tpos + " " + c.tcon);
    QByteArray frames = Text3("TRCK", c.trck) + Text3("TCON", c.tcon);
    // `*c.tpos` is false for the empty C string, so the TPOS frame is left out.
    if (*c.tpos) frames += Text3("TPOS", c.tpos);
    const QString path = Song(Tag(3, frames, 200));
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    // Applying the same edit to an unsaved copy gives the values the reread must match, without
    // hard-coding them.
    TID3v2 expected = tag;
    c.edit(tag);
    c.edit(expected);
    ASSERT_TRUE(tag.SaveToFile(path));
    TID3v2Class engine(path);
    // Returns the first text frame with `id`, or an empty string when there is none, which matches
    // the empty `tposAfter` cases.
    const auto text = [&](const QByteArray& id) {
      for (int i = 0; i < engine.TagCount(); ++i)
        if (const auto* f = dynamic_cast<const TTxxxTag*>(engine.GetTag(i)); f && f->TagID() == id) return f->Text();
      return QString();
    };
    EXPECT_EQ(text("TRCK"), QLatin1String(c.trckAfter));
    EXPECT_EQ(text("TPOS"), QLatin1String(c.tposAfter));
    EXPECT_EQ(text("TCON"), QLatin1String(c.tconAfter));
    TID3v2 read;
    ASSERT_TRUE(read.ReadFromFile(path));
    EXPECT_EQ(read.Track() + u'|' + read.Tracks() + u'|' + read.Disc() + u'|' + read.Discs() + u'|' + read.Genre(),
              expected.Track() + u'|' + expected.Tracks() + u'|' + expected.Disc() + u'|' + expected.Discs() + u'|' +
                  expected.Genre());
  }
}

TEST_F(Id3v2TagWrite, RemoveUnusedKeepsWhatThisSaveWrites) {
  const QString path =
      Song(Tag(4,
               Frame(4, "TDGR", Latin1Text("Old group")) + Frame(4, "TENC", Latin1Text("Enc")) +
                   Frame(4, "TPUB", Latin1Text("Label")) + Frame(4, "APIC", QByteArray("\0image/png\0\x03\0PNG", 15)) +
                   Frame(4, "COMM", QByteArray("\0engNote\0x", 10)),
               100));
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(path));
  tag.SetGroup(QStringLiteral("New group"));
  // With remove-unused set, frames the save does not write go (TENC, TPUB, COMM). TDGR stays
  // because it carries the group, and APIC stays until pictures are removed too.
  tag.SetRemoveUnused(true);
  ASSERT_TRUE(tag.SaveToFile(path));
  TID3v2Class engine(path);
  EXPECT_EQ(CountOf(engine, "TDGR"), 1);
  EXPECT_EQ(CountOf(engine, "TENC") + CountOf(engine, "TPUB") + CountOf(engine, "COMM"), 0);
  EXPECT_EQ(CountOf(engine, "APIC"), 1);
  TID3v2 read;
  read.ReadFromFile(path);
  EXPECT_EQ(read.Group(), QStringLiteral("New group"));

  // The same object is saved again over the file its first save wrote, now also dropping the
  // picture.
  tag.SetRemovePICT(true);
  ASSERT_TRUE(tag.SaveToFile(path));
  EXPECT_EQ(CountOf(TID3v2Class(path), "APIC"), 0);
}

TEST_F(Id3v2TagWrite, RemoveFromFileTakesEveryLeadingTag) {
  // Two complete tags sit back to back before the trailing bytes.
  const QString path = Song(Tag(3, Text3("TIT2", "First"), 10) + Tag(4, Frame(4, "TIT2", Latin1Text("Second")), 10));
  TID3v2 tag;
  EXPECT_TRUE(tag.RemoveFromFile(path));
  EXPECT_EQ(tag_tests::ReadFile(path), kAudio);
  EXPECT_FALSE(tag.Exists());
  // A file with no tag left still counts as a successful removal.
  EXPECT_TRUE(tag.RemoveFromFile(path)) << "nothing to remove";
}

TEST_F(Id3v2TagWrite, ReadingAMissingFileFails) {
  TID3v2 tag;
  EXPECT_FALSE(tag.ReadFromFile(dir_.filePath(QStringLiteral("none.mp3"))));
  // Saving to a missing path throws `EID3LibException` instead of returning false.
  EXPECT_THROW(tag.SaveToFile(dir_.filePath(QStringLiteral("none.mp3"))), EID3LibException);
}

}  // namespace
