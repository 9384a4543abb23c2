// Ogg Vorbis files from oggenc with tags from vorbiscomment and mutagen,
// saved by us: ogginfo finds no fault, vorbiscomment lists our values and
// every other comment, the audio decodes the same and durations agree with ffprobe.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/vorbis/ogg_vorbis.h"
#include "tests/media/tags/lossless_test_files.h"

namespace {

using media::tags::TOggVorbis;
using namespace lossless_tests;

// Runs vorbiscomment in list mode with -R so entries come back without character set conversion,
// one KEY=value entry per line; empty lines are dropped, which lets the save test compare the
// lists before and after line by line.
QStringList VorbisCommentList(const QString& path) {
  return MustRun(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), QStringLiteral("-R"), path})
      .split(u'\n', Qt::SkipEmptyParts);
}

void ExpectOgginfoClean(const QString& path) {
  const test_support::ToolResult run = test_support::RunTool(QStringLiteral("ogginfo"), {path});
  // Both the exit status and the text matter: the WARNING and ERROR checks look at stdout and
  // stderr alike, and the whole output goes into the failure message.
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
  EXPECT_FALSE(run.out.contains(QStringLiteral("WARNING")) || run.out.contains(QStringLiteral("ERROR")) ||
               run.err.contains(QStringLiteral("WARNING")) || run.err.contains(QStringLiteral("ERROR")))
      << qPrintable(run.out + run.err);
}

// ffprobe prints only the stream duration in seconds as bare CSV, so a 1.5 s file yields 1500 ms
// to compare with Duration(); output that is not a number gives 0.
double FfprobeDurationMs(const QString& path) {
  const QString out =
      MustRun(QStringLiteral("ffprobe"),
              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
               QStringLiteral("stream=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
  return out.trimmed().toDouble() * 1000;
}

// Adds a METADATA_BLOCK_PICTURE of Size bytes (base64 is a third larger) and a MusicBrainz id.
void AddPictureWithMutagen(const QString& path, int size) {
  // The picture bytes follow (i * 31) % 251 so they are not one repeated byte, and mutagen
  // base64-encodes the whole picture block into a single comment; with 70 * 1024 = 71680 bytes the
  // value is about 95600 characters, more than the 255 * 255 = 65025 bytes one page can carry.
  const test_support::ToolResult run = test_support::RunPython(QStringLiteral(R"(
import base64, sys
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
f = OggVorbis(sys.argv[1])
p = Picture()
p.type = 3
p.mime = 'image/jpeg'
p.data = bytes((i * 31) % 251 for i in range(int(sys.argv[2])))
f['METADATA_BLOCK_PICTURE'] = [base64.b64encode(p.write()).decode('ascii')]
f['MUSICBRAINZ_ALBUMID'] = ['9e0e2f5c-1111-2222-3333-444455556666']
f.save()
)"),
                                                               {path, QString::number(size)});
  // An ASSERT in a void helper only returns from the helper; the calling test goes on after the
  // failure is recorded.
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
}

// Keys are upper-cased so lookups do not depend on the case mutagen keeps, and each value is a
// JSON list, which is why callers take toArray().first(); a failed run is only an EXPECT, and
// output that is not JSON parses to an empty object.
QJsonObject MutagenTags(const QString& path) {
  const test_support::ToolResult run = test_support::RunPython(QStringLiteral(R"(
import json, sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
print(json.dumps({k.upper(): v for k, v in f.tags.as_dict().items()}))
)"),
                                                               {path});
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
  return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

class OggPeerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(OggPeerTest, DurationAgreesWithFfprobe) {
  struct Case {
    int channels, rate;
    double seconds;
  };
  // Stereo and mono at three rates and lengths, each written under its own name so the cases do
  // not overwrite each other.
  for (const Case c : {Case{2, 44100, 1.5}, Case{1, 48000, 2.3}, Case{1, 22050, 0.7}}) {
    const QString path =
        MakeOgg(dir_.path(), QStringLiteral("d%1_%2").arg(c.channels).arg(c.rate), c.channels, c.rate, c.seconds);
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(path));
    EXPECT_EQ(ogg.ChannelMode(), c.channels);
    EXPECT_EQ(int(ogg.SampleRate()), c.rate);
    // One millisecond is the allowed gap between our duration and ffprobe's.
    EXPECT_NEAR(ogg.Duration(), FfprobeDurationMs(path), 1.0) << c.channels << ' ' << c.rate;
  }
}

TEST_F(OggPeerTest, TagsFromVorbiscommentReadAsMutagenReadsThem) {
  const QString path = MakeOgg(dir_.path(), QStringLiteral("tags"));
  // -w replaces the whole comment list with the -t entries, so the file holds exactly these five.
  MustRun(
      QStringLiteral("vorbiscomment"),
      {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("TITLE=Ünïcode title"), QStringLiteral("-t"),
       QStringLiteral("ARTIST=Artist"), QStringLiteral("-t"), QStringLiteral("TRACKNUMBER=4/9"), QStringLiteral("-t"),
       QStringLiteral("DATE=2001"), QStringLiteral("-t"), QStringLiteral("REPLAYGAIN_ALBUM_GAIN=-3.10 dB"), path});
  const QJsonObject peer = MutagenTags(path);
  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  // The non-ASCII title is compared with mutagen's decoding, so both readers must agree on the
  // stored UTF-8 bytes.
  EXPECT_EQ(ogg.Title, peer[u"TITLE"].toArray().first().toString());
  EXPECT_EQ(ogg.Artist, u"Artist");
  // "4/9" splits into a track of 04 and a total of 09, both padded to two digits.
  EXPECT_EQ(ogg.Track, u"04");
  EXPECT_EQ(ogg.Tracks, u"09");
  EXPECT_EQ(ogg.Year, u"2001");
  // The album gain "-3.10 dB" is held in hundredths of a decibel: -3.10 * 100 = -310.
  EXPECT_EQ(ogg.Volume, -310);
  // The vendor must equal the text after "Vendor: " in ogginfo's output, up to the end of that
  // line.
  EXPECT_EQ(ogg.Vendor().toStdString(), MustRun(QStringLiteral("ogginfo"), {path})
                                            .section(QStringLiteral("Vendor: "), 1)
                                            .section(u'\n', 0, 0)
                                            .toStdString());
}

TEST_F(OggPeerTest, SaveWithALargePictureKeepsEveryCommentAndTheAudio) {
  const QString path = MakeOgg(dir_.path(), QStringLiteral("picture"));
  MustRun(QStringLiteral("vorbiscomment"),
          {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("ARTIST=Old"), QStringLiteral("-t"),
           QStringLiteral("REPLAYGAIN_REFERENCE_LOUDNESS=89.0 dB"), path});
  AddPictureWithMutagen(path, 70 * 1024);  // the comment header spans pages
  // The comment list, decoded audio and duration are taken before the save so each can be compared
  // after it.
  const QStringList before = VorbisCommentList(path);
  const QByteArray audio = DecodedAudio(path);
  const double duration = FfprobeDurationMs(path);

  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  EXPECT_EQ(ogg.Artist, u"Old");
  ogg.Artist = QStringLiteral("New Ärtist");
  ogg.Title = QStringLiteral("Title");
  // Gain -652 must come back as "-6.52 dB" and SetRating(4) as "RATING=80", per the checks below.
  ogg.Gain = -652;
  ogg.SetRating(4);
  ASSERT_TRUE(ogg.SaveTag(path)) << qPrintable(ogg.LastError());

  ExpectOgginfoClean(path);
  const QStringList after = VorbisCommentList(path);
  // ARTIST is skipped because it was changed; every other line, the long picture line included,
  // must come through the save unchanged.
  for (const QString& line : before) {
    if (line.startsWith(QStringLiteral("ARTIST="))) continue;
    // The message is cut to 80 characters because the picture line runs to tens of thousands.
    EXPECT_TRUE(after.contains(line)) << qPrintable(line.left(80));
  }
  for (const char* ours : {"ARTIST=New Ärtist", "TITLE=Title", "REPLAYGAIN_TRACK_GAIN=-6.52 dB", "RATING=80"})
    EXPECT_TRUE(after.contains(QString::fromUtf8(ours))) << ours;
  EXPECT_EQ(Md5(DecodedAudio(path)), Md5(audio));
  EXPECT_NEAR(FfprobeDurationMs(path), duration, 1.0);
  const QJsonObject peer = MutagenTags(path);
  EXPECT_EQ(peer[u"ARTIST"].toArray().first().toString(), u"New Ärtist");
  // The picture must appear exactly once after the header was laid out again.
  EXPECT_EQ(peer[u"METADATA_BLOCK_PICTURE"].toArray().size(), 1);

  // Shrinking the header back onto fewer pages renumbers the pages again.
  ogg.Lyrics = QString(100, u'l');
  // After the removal the file must still pass ogginfo and decode to the same samples, and the
  // title written by the save must be gone.
  ASSERT_TRUE(ogg.RemoveFromFile(path));
  ExpectOgginfoClean(path);
  EXPECT_EQ(Md5(DecodedAudio(path)), Md5(audio));
  EXPECT_FALSE(VorbisCommentList(path).contains(QStringLiteral("TITLE=Title")));
}

TEST_F(OggPeerTest, SmallSaveLeavesAFileOgginfoAccepts) {
  const QString path = MakeOgg(dir_.path(), QStringLiteral("small"), 1, 48000);
  const QByteArray audio = DecodedAudio(path);
  TOggVorbis ogg;
  ASSERT_TRUE(ogg.ReadFromFile(path));
  ogg.Album = QStringLiteral("Album");
  // 300000 one-byte characters need five pages of at most 65025 bytes each, so the comment packet
  // is laid out across several pages.
  ogg.Lyrics = QString(300000, u'x');  // grows well past one page
  ASSERT_TRUE(ogg.SaveTag(path));
  ExpectOgginfoClean(path);
  EXPECT_EQ(Md5(DecodedAudio(path)), Md5(audio));
  // mutagen must read all 300000 characters back, so nothing was lost at the page boundaries.
  EXPECT_EQ(MutagenTags(path)[u"LYRICS"].toArray().first().toString().size(), 300000);
}

}  // namespace
