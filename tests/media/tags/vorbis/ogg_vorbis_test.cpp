// Ogg Vorbis comments and stream values on hand-built streams, and saves
// that repaginate the headers and renumber the pages after them.

#include "media/tags/vorbis/ogg_vorbis.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

#include "core/byte_stream.h"
#include "media/tags/vorbis/ogg_pages.h"
#include "media/tags/vorbis/vorbis_comments.h"
#include "tests/media/tags/lossless_test_files.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::OggPage;
using media::tags::TOggVorbis;
using namespace lossless_tests;
using tag_tests::ReadFile;
using tag_tests::WriteFile;

// The comment packet's entries as the file now holds them.
QList<QByteArray> CommentEntries(const QByteArray& file) {
  // The first page gives the stream's serial; the packet reader then starts at offset 0 on that
  // serial and takes the identification packet, then the comment packet. Parsing starts at byte 7
  // to pass the packet type and the "vorbis" signature. EXPECT is used because the helper returns
  // a value, and the vendor is not returned.
  core::MemoryStream stream(file);
  media::tags::OggPage first;
  EXPECT_TRUE(media::tags::ReadOggPage(stream, 0, first));
  media::tags::OggPacketReader reader(stream, 0, first.serial);
  QByteArray id, comments;
  EXPECT_TRUE(reader.Next(id) && reader.Next(comments));
  media::tags::VorbisComments list;
  EXPECT_TRUE(media::tags::ParseVorbisComments(comments, 7, list));
  return list.comments;
}

// Checks every page and that each stream's pages are numbered without a gap.
void ExpectPagesWhole(const QByteArray& file) {
  // next holds, per serial, the sequence number that stream's following page must carry; a serial
  // not seen yet expects 0. Each page is read with its CRC checked, and an ASSERT failure ends the
  // walk since pos could not move on.
  core::MemoryStream stream(file);
  QMap<std::uint32_t, std::uint32_t> next;
  qint64 pos = 0;
  while (pos < file.size()) {
    OggPage page;
    ASSERT_TRUE(media::tags::ReadOggPage(stream, pos, page, true)) << pos;
    EXPECT_EQ(page.sequence, next.value(page.serial, 0)) << pos;
    next[page.serial] = page.sequence + 1;
    pos += page.Size();
  }
}

class OggVorbisTest : public ::testing::Test {
 protected:
  // Every call writes the same song.ogg in the temporary directory, so each write replaces the
  // previous file.
  QString Write(const QByteArray& bytes) {
    const QString path = dir_.filePath(QStringLiteral("song.ogg"));
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  // Two audio packets of 900 bytes end at granule 88200, which at the default 44100 Hz is 2000 ms.
  QString WriteWithComments(const QList<QByteArray>& entries, int channels = 2, std::uint32_t rate = 44100) {
    return Write(OggFile(VorbisIdHeader(channels, rate), VorbisCommentPacket("vendor", entries),
                         {QByteArray(900, 'a'), QByteArray(900, 'b')}, 88200));
  }
  QTemporaryDir dir_;
};

TEST_F(OggVorbisTest, FieldsFollowTheKeyTable) {
  TOggVorbis ogg;
  // performer fills three fields; TRACKNUMBER=105 is expected to read as disc 01, track 05;
  // VA=True does not count as various; the key " title " is matched after trimming, and MARKER
  // sets no field checked here.
  ASSERT_TRUE(ogg.ReadFromFile(WriteWithComments(
      {"performer=Player", "TRACKNUMBER=105", "TOTALDISCS=3", "DESCRIPTION=desc", "VA=True", "RATING=80",
       "REPLAYGAIN_TRACK_GAIN=-6.52 dB", "PLAYCOUNT=300", " title =Spaced key", "MARKER=ignored"})));
  EXPECT_EQ(ogg.Artist, u"Player");
  EXPECT_EQ(ogg.Performer, u"Player");
  EXPECT_EQ(ogg.AlbumArtist, u"Player");
  EXPECT_EQ(ogg.Track, u"05");
  EXPECT_EQ(ogg.Disc, u"01");
  EXPECT_EQ(ogg.Discs, u"03");
  EXPECT_EQ(ogg.Comment, u"desc");
  EXPECT_FALSE(ogg.Various);
  // RATING=80 reads as 4.
  EXPECT_EQ(ogg.Rating(), 4);
  EXPECT_EQ(ogg.Gain, -652);
  // Volume is 9999 when the file has no album gain.
  EXPECT_EQ(ogg.Volume, 9999);
  EXPECT_EQ(ogg.Play, 300);  // not cut to 8 bits
  EXPECT_EQ(ogg.Title, u"Spaced key");
  EXPECT_TRUE(ogg.Exists());
  EXPECT_EQ(ogg.Vendor(), u"vendor");
}

TEST_F(OggVorbisTest, StreamValues) {
  struct Case {
    int channels;
    std::uint32_t rate;
    std::uint64_t granule;
    double durationMs;
  };
  // Durations are granule / rate: 88200 / 44100 = 2 s and 96000 / 192000 = 0.5 s; the third case
  // has granule 0 to force the bit-rate fallback.
  const Case cases[] = {{2, 44100, 88200, 2000.0}, {1, 192000, 96000, 500.0}, {6, 96000, 0, 0}};
  for (const Case& c : cases) {
    const QString path = Write(OggFile(VorbisIdHeader(c.channels, c.rate, 96000), VorbisCommentPacket("v", {}),
                                       {QByteArray(100, 'a')}, c.granule));
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(path));
    EXPECT_EQ(ogg.SampleRate(), c.rate);
    EXPECT_EQ(ogg.ChannelMode(), c.channels);
    // The id header's nominal 96000 bit/s reads back as 96 kbit/s.
    EXPECT_EQ(ogg.BitRateNominal(), 96);
    if (c.granule > 0) {
      EXPECT_DOUBLE_EQ(ogg.Duration(), c.durationMs);
    } else {
      // Without a granule the nominal rate gives it, whatever the channel count.
      EXPECT_NEAR(ogg.Duration(), QFileInfo(path).size() * 8.0 / 96000 * 1000, 1e-6);
    }
  }
  TOggVorbis other;
  // Reading bytes that are no Ogg stream still succeeds but yields no sample rate, and saving onto
  // that file is refused; only a missing file makes the read fail.
  EXPECT_TRUE(other.ReadFromFile(Write("not an ogg file at all")));
  EXPECT_EQ(other.SampleRate(), 0u);
  EXPECT_FALSE(other.SaveTag(dir_.filePath(QStringLiteral("song.ogg"))));
  EXPECT_FALSE(other.ReadFromFile(dir_.filePath(QStringLiteral("missing.ogg"))));
}

TEST_F(OggVorbisTest, SaveKeepsUnknownCommentsAndZerosAndWritesTheRightCount) {
  // The 0xFF 0xFE bytes are not valid UTF-8, so the save must copy this unknown entry as raw
  // bytes.
  const QByteArray unknown("MUSICBRAINZ_TRACKID=\xFF\xFE raw", 25);
  const QString path = WriteWithComments({"METADATA_BLOCK_PICTURE=AAAA", "TITLE=Old", unknown, "TEMPO=0", "VOLUME=5",
                                          "TRACKNUMBER=0", "ALBUMART=x", "DESCRIPTION=gone"});
  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  ogg.Title = QStringLiteral("New");
  ogg.Play = 7;  // not written without SavePlay
  ASSERT_TRUE(ogg.SaveTag(path));
  const QByteArray saved = ReadFile(path);
  ExpectPagesWhole(saved);
  // Mapped fields come first, then the unmapped entries in their original order; VOLUME=5 is not
  // among the saved entries.
  const QList<QByteArray> entries = CommentEntries(saved);
  // DESCRIPTION stood in for the missing COMMENT and stays under its own name;
  // TRACKNUMBER "0" reads as no track and, nobody having changed it, stays.
  EXPECT_EQ(entries, (QList<QByteArray>{"TITLE=New", "TRACKNUMBER=0", "DESCRIPTION=gone", "TEMPO=0",
                                        "METADATA_BLOCK_PICTURE=AAAA", unknown, "ALBUMART=x"}));
  // With SavePlay set the play count is written, Various is written as lower-case true, and
  // SetQuality(9) is expected as QUALITY=100.
  ogg.SavePlay = true;
  ogg.Play = 1000;
  ogg.Various = true;
  ogg.SetQuality(9);
  ASSERT_TRUE(ogg.SaveTag(path));
  const QList<QByteArray> again = CommentEntries(ReadFile(path));
  EXPECT_TRUE(again.contains("PLAYCOUNT=1000"));
  EXPECT_TRUE(again.contains("VA=true"));
  EXPECT_TRUE(again.contains("QUALITY=100"));
  // Removing the tag keeps only TEMPO=0 and the play count, as the next check shows.
  ASSERT_TRUE(ogg.RemoveFromFile(path));
  EXPECT_EQ(CommentEntries(ReadFile(path)), (QList<QByteArray>{"TEMPO=0", "PLAYCOUNT=1000"}));
  // The save left no temporary or backup file beside the song, hidden ones included.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.ogg"});
}

TEST_F(OggVorbisTest, RepeatedValuesStayUntilTheirFieldChanges) {
  const QList<QByteArray> entries = {"ARTIST=A",      "GENRE=Rock",    "ARTIST=B",
                                     "GENRE=Pop",     "PERFORMER=P1",  "PERFORMER=P2",
                                     "TRACKNUMBER=3", "TRACKNUMBER=3", "ALBUMARTIST=Band"};
  const QString path = WriteWithComments(entries);
  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  // Reading takes the first value of each repeated key.
  EXPECT_EQ(ogg.Artist, u"A");
  EXPECT_EQ(ogg.Genre, u"Rock");
  EXPECT_EQ(ogg.Performer, u"P1");
  // An unchanged save regroups the entries: mapped keys in field order, each key's later values
  // right after its first.
  ASSERT_TRUE(ogg.SaveTag(path));
  const QList<QByteArray> saved = CommentEntries(ReadFile(path));
  // Each later value follows the first of its key; the track keeps its one digit.
  EXPECT_EQ(saved, (QList<QByteArray>{"ARTIST=A", "ARTIST=B", "TRACKNUMBER=3", "TRACKNUMBER=3", "GENRE=Rock",
                                      "GENRE=Pop", "ALBUMARTIST=Band", "PERFORMER=P1", "PERFORMER=P2"}));

  // A changed field replaces every value of its key; the others stay.
  ASSERT_TRUE(ogg.ReadFromFile(path));
  // Changing Artist and Track replaces both ARTIST values and both TRACKNUMBER values with one new
  // entry each, while GENRE and PERFORMER keep both of theirs.
  ogg.Artist = QStringLiteral("C");
  ogg.Track = QStringLiteral("04");
  ASSERT_TRUE(ogg.SaveTag(path));
  EXPECT_EQ(CommentEntries(ReadFile(path)), (QList<QByteArray>{"ARTIST=C", "TRACKNUMBER=04", "GENRE=Rock", "GENRE=Pop",
                                                               "ALBUMARTIST=Band", "PERFORMER=P1", "PERFORMER=P2"}));
  ASSERT_TRUE(ogg.RemoveFromFile(path));
  // None of these keys survives a removal, so the comment list ends up empty.
  EXPECT_TRUE(CommentEntries(ReadFile(path)).isEmpty());
}

TEST_F(OggVorbisTest, ValuesDeclaredUtf8ReadWhateverTheirLengthAndSurviveASave) {
  const struct {
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"\xC3\x91", QStringLiteral("Ñ")},
      {"\xC3\x91\xC3\x96", QStringLiteral("ÑÖ")},
      {"Ab", QStringLiteral("Ab")},
      {"A", QStringLiteral("A")},
      {"\"Heroes\"", QStringLiteral("\"Heroes\"")},
      {"Plain ASCII title", QStringLiteral("Plain ASCII title")},
  };
  // Each case puts the same bytes in TITLE and ARTIST; one- and two-character values and quotes
  // check that UTF-8 is recognised at any length, and the save must write the same bytes back.
  for (const auto& c : cases) {
    const QString path = WriteWithComments({"TITLE=" + c.bytes, "ARTIST=" + c.bytes});
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(path));
    EXPECT_EQ(ogg.Title, c.shown) << c.bytes.constData();
    EXPECT_EQ(ogg.Artist, c.shown) << c.bytes.constData();
    ASSERT_TRUE(ogg.SaveTag(path));
    EXPECT_EQ(CommentEntries(ReadFile(path)), (QList<QByteArray>{"TITLE=" + c.bytes, "ARTIST=" + c.bytes}));
  }
  // Bytes that are not UTF-8 are taken as ANSI text.
  TOggVorbis ogg;
  // 0xD1 alone is not valid UTF-8, so the ANSI reading gives Ñ.
  ASSERT_TRUE(ogg.ReadFromFile(WriteWithComments({"TITLE=\xD1"})));
  EXPECT_EQ(ogg.Title, u"Ñ");
}

TEST_F(OggVorbisTest, OtherTaggersNamesForTotalsAndCommentAreReadAndUpdatedInPlace) {
  const QList<QByteArray> theirs = {"TRACKNUMBER=03", "TRACKTOTAL=12", "DISCNUMBER=01", "DISCTOTAL=02",
                                    "DESCRIPTION=Note"};
  const QString path = WriteWithComments(theirs);
  TOggVorbis ogg;
  // TRACKTOTAL, DISCTOTAL and DESCRIPTION fill Tracks, Discs and Comment because our own names are
  // absent.
  ASSERT_TRUE(ogg.ReadFromFile(path));
  EXPECT_EQ(ogg.Tracks, u"12");
  EXPECT_EQ(ogg.Discs, u"02");
  EXPECT_EQ(ogg.Comment, u"Note");
  ASSERT_TRUE(ogg.SaveTag(path));
  QList<QByteArray> saved = CommentEntries(ReadFile(path));
  // Both lists are sorted because the save may reorder entries; only the set must stay the same.
  std::sort(saved.begin(), saved.end());
  QList<QByteArray> expected = theirs;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(saved, expected);

  ogg.Tracks = QStringLiteral("14");
  ogg.Discs = QStringLiteral("03");
  ogg.Comment = QStringLiteral("New note");
  // The changed values go under the names the file already used, not under new keys.
  ASSERT_TRUE(ogg.SaveTag(path));
  saved = CommentEntries(ReadFile(path));
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (QList<QByteArray>{"DESCRIPTION=New note", "DISCNUMBER=01", "DISCTOTAL=03", "TRACKNUMBER=03",
                                      "TRACKTOTAL=14"}));

  // Beside our own names theirs are other values, kept as they are.
  const QString both = WriteWithComments({"TOTALTRACKS=12", "TRACKTOTAL=13", "COMMENT=ours", "DESCRIPTION=theirs"});
  // With both names present, TOTALTRACKS and COMMENT give the values, and TRACKTOTAL and
  // DESCRIPTION are left as they were even when Comment changes.
  ASSERT_TRUE(ogg.ReadFromFile(both));
  EXPECT_EQ(ogg.Tracks, u"12");
  EXPECT_EQ(ogg.Comment, u"ours");
  ogg.Comment = QStringLiteral("changed");
  ASSERT_TRUE(ogg.SaveTag(both));
  saved = CommentEntries(ReadFile(both));
  for (const char* entry : {"TOTALTRACKS=12", "TRACKTOTAL=13", "COMMENT=changed", "DESCRIPTION=theirs"})
    EXPECT_TRUE(saved.contains(entry)) << entry;
}

TEST_F(OggVorbisTest, OnlyTheFirst200EntriesAreReadButAllAreKept) {
  QList<QByteArray> entries;
  // 250 genres plus a title make 251 entries; the read stops long before the title at the end.
  for (int i = 0; i < 250; ++i) entries.append("GENRE=g" + QByteArray::number(i));
  entries.append("TITLE=late");
  const QString path = WriteWithComments(entries);
  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  EXPECT_EQ(ogg.Genre, u"g0");
  EXPECT_TRUE(ogg.Title.isEmpty());
  ASSERT_TRUE(ogg.SaveTag(path));
  // The save must write all 251 entries back in their original order.
  EXPECT_EQ(CommentEntries(ReadFile(path)), entries);
}

TEST_F(OggVorbisTest, CommentHeaderThatOutgrowsItsPageIsRepaginated) {
  const QString path = WriteWithComments({"ARTIST=a"});
  const QByteArray before = ReadFile(path);
  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  // 200000 bytes of lyrics need four pages of up to 65025 bytes for the comment packet, so the
  // audio pages after it must be renumbered.
  ogg.Lyrics = QString(200000, u'l');  // several pages of 255 segments
  ASSERT_TRUE(ogg.SaveTag(path));
  const QByteArray grown = ReadFile(path);
  ExpectPagesWhole(grown);
  // The last audio packet must still end the file.
  EXPECT_TRUE(grown.endsWith(QByteArray(900, 'b')));
  ASSERT_TRUE(ogg.ReadFromFile(path));
  EXPECT_EQ(ogg.Lyrics.size(), 200000);
  // Duration still comes from the final granule, 88200 / 44100 = 2000 ms.
  EXPECT_DOUBLE_EQ(ogg.Duration(), 2000.0);
  // Shrinking again gives back the page numbers of the original layout.
  ogg.Lyrics.clear();
  ASSERT_TRUE(ogg.SaveTag(path));
  const QByteArray shrunk = ReadFile(path);
  ExpectPagesWhole(shrunk);
  // Byte-for-byte equality also shows that the CRCs and sequence numbers went back to their
  // original values.
  EXPECT_EQ(shrunk, before);
}

TEST_F(OggVorbisTest, ReadOnlyFileIsRefusedAndLeftAlone) {
  const QString path = WriteWithComments({"ARTIST=a"});
  const QByteArray before = ReadFile(path);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  // Rights that ignore file modes, such as root's, can still write, so the test is skipped there.
  if (QFileInfo(path).isWritable()) GTEST_SKIP() << "running with rights that ignore file modes";
  // SaveTag is called without a prior read.
  TOggVorbis ogg;
  ogg.Title = QStringLiteral("x");
  EXPECT_FALSE(ogg.SaveTag(path));
  EXPECT_FALSE(ogg.LastError().isEmpty());
  // The refused save must leave the bytes untouched.
  EXPECT_EQ(ReadFile(path), before);
}

}  // namespace

namespace {

// A second unnamed namespace in the same file is the same namespace, so the fixture above is
// visible.
TEST_F(OggVorbisTest, CutFilesNeverBreakReadOrSave) {
  const QByteArray file =
      OggFile(VorbisIdHeader(2, 44100), VorbisCommentPacket("v", {"TITLE=t", "X=y"}), {QByteArray(300, 'a')}, 1000);
  // Cuts in steps of 3 from an empty file to the whole one; the read result is ignored because
  // many cuts cannot be read.
  for (qsizetype cut = 0; cut <= file.size(); cut += 3) {
    const QString path = Write(file.left(cut));
    TOggVorbis ogg;
    ogg.ReadFromFile(path);
    ogg.Title = QStringLiteral("new title");
    // A save may succeed or be refused: if it succeeds the new title must read back, and if
    // refused the cut file must be unchanged.
    if (ogg.SaveTag(path)) {
      EXPECT_TRUE(ogg.ReadFromFile(path)) << cut;
      EXPECT_EQ(ogg.Title, u"new title") << cut;
    } else {
      EXPECT_EQ(ReadFile(path), file.left(cut)) << cut;
    }
  }
}

}  // namespace
