// TMP4file on real M4A files through the plug-in, checked with mutagen and ffmpeg.

#include "media/tags/mp4/mp4_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "core/folders.h"
#include "tests/media/tags/mp4_wma_fixtures.h"

namespace {

using media::tags::TMP4file;
using mp4wma_tests::M4aKind;

// QJsonDocument holds only an object or an array, so the value is wrapped in a one-element array
// before it is serialized, and compact output makes the text comparable: mutagen's title list
// ["Only"] comes out as [["Only"]].
QString Json(const QJsonValue& value) {
  return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Mutagen script run with the M4A as sys.argv[1] and a JPEG path as sys.argv[2]. It writes both an
// iTunNORM Sound Check item and a REPLAYGAIN item, so the reader's choice between them can be
// tested. It also writes the writer atom but no COMPOSER, and sets cpil with no album artist.
const char kTagScript[] = R"(
import sys
from mutagen.mp4 import MP4, MP4FreeForm, MP4Cover
f = MP4(sys.argv[1])
f['\xa9nam'] = ['Title']
f['\xa9ART'] = ['Artist']
f['\xa9alb'] = ['Album']
f['\xa9grp'] = ['Group']
f['\xa9cmt'] = ['Comment']
f['\xa9gen'] = ['Jazz']
f['\xa9day'] = ['1999']
f['\xa9wrt'] = ['Writer']
f['trkn'] = [(5, 12)]
f['disk'] = [(1, 2)]
f['cpil'] = True
f['tmpo'] = [120]
f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), MP4Cover.FORMAT_JPEG)]
ff = lambda v: [MP4FreeForm(v.encode('utf-8'))]
f['----:com.apple.iTunes:iTunNORM'] = ff(' 00000A2C 00000B2C 00001970 00001BF0 00024CA8 00024CA8 00004000 00006000 00024CA8 00024CA8')
f['----:com.apple.iTunes:REPLAYGAIN_TRACK_GAIN'] = ff('-3.00 dB')
f['----:com.apple.iTunes:RATING'] = ff('80')
f['----:com.apple.iTunes:ALBUMRATING'] = ff('3')
f['----:com.apple.iTunes:PERFORMER'] = ff('Perf\u00f3rmer')
f['----:com.apple.iTunes:CONDUCTOR'] = ff('Conductor')
f['----:com.apple.iTunes:LYRICS'] = ff('la la')
f['----:com.apple.iTunes:MOOD'] = ff('calm')
f['----:com.apple.iTunes:iTunSMPB'] = ff(' 00000000 00000840')
f.save()
)";

class Mp4FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the plug-in lookup at the folder of the MP4 read plug-in, ending in a slash; it is
    // set before any TMP4file in the test reads or saves.
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
    // Each test gets its own temporary directory, so the file and anything a save leaves beside it
    // go away with the test object.
    path_ = dir_.filePath("song.m4a");
  }
  // Defaults to a 44.1 kHz stereo faststart file. A failed copy stops Make through the ASSERT
  // before any tagging, and tagged=false leaves the file as ffmpeg wrote it.
  void Make(const M4aKind& kind = {44100, 2, true}, bool tagged = true) {
    const QString error = mp4wma_tests::CopyM4a(kind, path_);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    if (tagged) mp4wma_tests::RunMutagen(kTagScript, path_, {mp4wma_tests::PicturePath("jpg")});
  }
  static QString FreeForm(const QJsonObject& tags, const char* name) {
    const QJsonArray values = tags[QStringLiteral("----:com.apple.iTunes:") + name].toArray();
    return values.isEmpty() ? QStringLiteral("<none>") : values[0].toObject()["ff"].toString();
  }

  QTemporaryDir dir_;
  QString path_;
};

TEST_F(Mp4FileTest, ReadsWhatMutagenWrote) {
  Make();
  TMP4file mp4;
  ASSERT_TRUE(mp4.ReadFromFile(path_)) << mp4.LastError().toStdString();
  // MP4Exists is set by the successful read of a real MP4 file.
  EXPECT_TRUE(mp4.MP4Exists);
  EXPECT_EQ(mp4.Title, "Title");
  EXPECT_EQ(mp4.Artist, "Artist");
  EXPECT_EQ(mp4.Album, "Album");
  EXPECT_EQ(mp4.Group, "Group");
  EXPECT_EQ(mp4.Comment, "Comment");
  EXPECT_EQ(mp4.Genre, "Jazz");
  EXPECT_EQ(mp4.Year, "1999");
  // Track and disc numbers come back as two-digit text: trkn (5, 12) gives "05" and "12", and disk
  // (1, 2) gives "01" and "02".
  EXPECT_EQ(mp4.Track, "05");
  EXPECT_EQ(mp4.Tracks, "12");
  EXPECT_EQ(mp4.Disc, "01");
  EXPECT_EQ(mp4.Discs, "02");
  // A compilation without album artist is a various-artists album.
  EXPECT_TRUE(mp4.Various);
  EXPECT_EQ(mp4.AlbumArtist, "Various Artists");
  EXPECT_EQ(mp4.Rating, 4);       // 80 per cent
  EXPECT_EQ(mp4.AlbumRating, 3);  // a star count
  EXPECT_EQ(mp4.Performer, QStringLiteral("Perf\u00f3rmer"));
  EXPECT_EQ(mp4.Conductor, "Conductor");
  EXPECT_EQ(mp4.Composer, "Writer");  // from the writer item, there being no COMPOSER
  EXPECT_EQ(mp4.Lyrics, "la la");
  EXPECT_TRUE(mp4.HasLyrics());
  EXPECT_EQ(mp4.Mood, "calm");
  EXPECT_TRUE(mp4.HasCoverArt);
  // Sound Check wins over the REPLAYGAIN items.
  EXPECT_EQ(mp4.ReplayGainTag, "iTunNORM");
  EXPECT_EQ(mp4.Gain, -416);  // -10 log10(0xA2C / 1000) dB
  // The second hex word goes through the same formula: 0xB2C gives -10 log10(2.86) ≈ -4.56 dB, so
  // -456.
  EXPECT_EQ(mp4.Volume, -456);
  EXPECT_EQ(mp4.GainPeak, "0.500000");
  EXPECT_EQ(mp4.VolumePeak, "0.750000");
}

TEST_F(Mp4FileTest, StreamValuesComeFromTheAudioTrack) {
  // One kind without faststart and one with, at different rates and channel counts, so sample rate
  // and channels must come from each file's own audio track.
  const M4aKind kinds[] = {{44100, 2, false}, {48000, 1, true}};
  for (const M4aKind& kind : kinds) {
    SCOPED_TRACE(kind.sampleRate);
    // Untagged, so the stream values are read with no items present; each pass overwrites the same
    // path_.
    Make(kind, false);
    // Mutagen's view of the stream is the reference for duration and bitrate.
    const QJsonObject info = mp4wma_tests::MutagenMp4(path_)["_info"].toObject();
    TMP4file mp4;
    ASSERT_TRUE(mp4.ReadFromFile(path_));
    EXPECT_EQ(mp4.SampleRate(), kind.sampleRate);
    EXPECT_EQ(mp4.Channels(), kind.channels);
    EXPECT_EQ(mp4.ChannelMode(), kind.channels);
    // Duration is in milliseconds and must lie within 50 ms of mutagen's length in seconds times
    // 1000.
    EXPECT_NEAR(mp4.Duration(), info["length"].toDouble() * 1000, 50);
    // Bitrate is in kbit/s, compared with mutagen's bit/s divided by 1000 within 16; the files
    // were encoded at 96k.
    EXPECT_NEAR(mp4.Bitrate(), info["bitrate"].toDouble() / 1000, 16);
    EXPECT_EQ(mp4.FileLength(), QFileInfo(path_).size());
    EXPECT_TRUE(mp4.Title.isEmpty());
    // With no gain items at all, ReplayGainTag names REPLAYGAIN rather than iTunNORM.
    EXPECT_EQ(mp4.ReplayGainTag, "REPLAYGAIN");
    EXPECT_EQ(mp4.Gain, 9999);
  }
}

TEST(Mp4Norm, ReadsTenHexNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Ten space-separated hex words pass; nine words, a non-hex digit (the G) or an empty string
  // fail.
  const Case cases[] = {
      {" 000003E8 000003E8 000009C4 000009C4 00024CA8 00024CA8 00008000 00008000 00024CA8 00024CA8", true},
      {"000003E8 000003E8 000009C4 000009C4 00024CA8 00024CA8 00008000 00008000 00024CA8", false},  // nine
      {" 000003E8 000003E8 000009C4 000009C4 00024CA8 00024CA8 0000800G 00008000 00024CA8 00024CA8", false},
      {"", false},
  };
  for (const Case& c : cases) {
    TMP4file mp4;
    EXPECT_EQ(mp4.ReadNorm(QString::fromLatin1(c.text)), c.ok) << c.text;
    // ReplayGainTag is set only when ReadNorm succeeds; a failed parse leaves it empty.
    EXPECT_EQ(mp4.ReplayGainTag, c.ok ? "iTunNORM" : "") << c.text;
  }
  TMP4file mp4;
  ASSERT_TRUE(mp4.ReadNorm(QString::fromLatin1(cases[0].text)));
  EXPECT_EQ(mp4.Gain, 0);  // 1000 is the reference level
  // The 0x8000 peak words, read as 32768ths, give a peak of exactly 1.
  EXPECT_EQ(mp4.GainPeak, "1.000000");
}

TEST(Mp4Norm, WritingAndReadingAgainKeepsGainsAndPeaks) {
  TMP4file mp4;
  mp4.Gain = -650;
  mp4.Volume = 320;
  mp4.GainPeak = "0.987654";
  mp4.VolumePeak = "0.5";
  const QString first = mp4.CreateNorm();
  // Ten words of a space and eight hex digits each: 10 × 9 = 90 characters.
  EXPECT_EQ(first.size(), 90);
  EXPECT_TRUE(first.startsWith(" 00001173 ")) << first.toStdString();  // round(10^0.65 * 1000) = 4467
  // Five write-read rounds, each written from the previous read, show that the values stay put
  // instead of drifting.
  for (int round = 0; round < 5; ++round) {
    TMP4file again;
    ASSERT_TRUE(again.ReadNorm(mp4.CreateNorm()));
    EXPECT_EQ(again.Gain, -650);
    EXPECT_EQ(again.Volume, 320);
    // Worked: 0.987654 × 32768 ≈ 32363.4, which is stored as 32363, and 32363 / 32768 reads back
    // as 0.987640.
    EXPECT_EQ(again.GainPeak, "0.987640");  // 32768ths: the first write fixes the step, later ones keep it
    EXPECT_EQ(again.VolumePeak, "0.500000");
    // Feeding the read-back peaks in again checks that a value already on the 32768ths grid is
    // written unchanged.
    mp4.GainPeak = again.GainPeak;
    mp4.VolumePeak = again.VolumePeak;
  }
}

TEST_F(Mp4FileTest, AFreshObjectWritesWhatItIsGivenAndKeepsTheRest) {
  Make();
  const QJsonObject before = mp4wma_tests::MutagenMp4(path_);
  // What the tag facade does: a new object, the record's values, a save.
  auto save = [this](const QString& albumArtist) {
    TMP4file mp4;
    mp4.Title = QStringLiteral("Nuevo t\u00edtulo");
    mp4.Artist = "New Artist";
    mp4.Album = "New Album";
    mp4.AlbumArtist = albumArtist;
    mp4.Track = "07";
    mp4.Tracks = "09";
    // Disc is set but Discs is not, which is why disk is expected as (2, 0).
    mp4.Disc = "02";
    mp4.Year = "2005";
    mp4.Genre = "Rock";
    // Five stars are written as the RATING free-form "100"; AlbumRating 0 writes no ALBUMRATING
    // item.
    mp4.Rating = 5;
    mp4.AlbumRating = 0;
    mp4.Gain = -100;
    mp4.Volume = -200;
    mp4.GainPeak = "0.25";
    mp4.VolumePeak = "0.5";
    mp4.Lyrics = "new lyrics";
    EXPECT_TRUE(mp4.SaveToFile(path_)) << mp4.LastError().toStdString();
    EXPECT_TRUE(mp4.MP4Exists);
  };
  // Various Artists as album artist makes the save set cpil.
  save("Various Artists");
  QJsonObject after = mp4wma_tests::MutagenMp4(path_);
  // The size after the first save, kept for the check that an identical second save changes
  // nothing.
  const qint64 size = QFileInfo(path_).size();
  const struct {
    const char* key;
    QString json;
  } expected[] = {
      {"\u00a9nam", Json(QJsonArray{QStringLiteral("Nuevo t\u00edtulo")})},
      {"aART", Json(QJsonArray{"Various Artists"})},
      {"cpil", Json(true)},
      {"trkn", Json(QJsonArray{QJsonArray{7, 9}})},
      {"disk", Json(QJsonArray{QJsonArray{2, 0}})},
      {"\u00a9day", Json(QJsonArray{"2005"})},
  };
  // Each item is compared as serialized JSON text, so a wrong type, such as a string where a
  // number belongs, shows up as a mismatch.
  for (const auto& e : expected)
    EXPECT_EQ(Json(after[QString::fromUtf8(e.key)]).toStdString(), e.json.toStdString()) << e.key;
  EXPECT_EQ(FreeForm(after, "RATING"), "100");
  EXPECT_EQ(FreeForm(after, "ALBUMRATING"), "<none>");
  EXPECT_EQ(FreeForm(after, "LYRICS"), "new lyrics");
  // The file's gains were Sound Check, so the new ones go there too.
  TMP4file norm;
  // The new gains are checked through ReadNorm, which compares values rather than hex text.
  ASSERT_TRUE(norm.ReadNorm(FreeForm(after, "iTunNORM")));
  EXPECT_EQ(norm.Gain, -100);
  EXPECT_EQ(norm.VolumePeak, "0.500000");
  // Items the object was not given stay as they were.
  for (const char* key :
       {"----:com.apple.iTunes:PERFORMER", "----:com.apple.iTunes:CONDUCTOR", "\u00a9wrt",
        "----:com.apple.iTunes:iTunSMPB", "----:com.apple.iTunes:REPLAYGAIN_TRACK_GAIN", "covr", "tmpo", "\u00a9too"})
    EXPECT_EQ(after[QString::fromUtf8(key)], before[QString::fromUtf8(key)]) << key;
  // Cleared values leave no item behind.
  EXPECT_FALSE(after.contains("\u00a9cmt"));
  EXPECT_FALSE(after.contains("\u00a9grp"));
  QString errors;
  // ffmpeg must decode the rewritten file without any error output, proving the audio survived the
  // rewrite.
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();

  // Saving the same again leaves the file as it is; another album artist
  // does not make the album a compilation.
  save("Various Artists");
  EXPECT_EQ(QFileInfo(path_).size(), size);
  // Some Band as album artist removes the cpil that the previous save had set.
  save("Some Band");
  after = mp4wma_tests::MutagenMp4(path_);
  EXPECT_FALSE(after.contains("cpil"));
  EXPECT_EQ(Json(after["aART"]).toStdString(), Json(QJsonArray{"Some Band"}).toStdString());
}

TEST_F(Mp4FileTest, ReadThenSaveKeepsTheValuesItRead) {
  Make();
  const QJsonObject before = mp4wma_tests::MutagenMp4(path_);
  TMP4file mp4;
  ASSERT_TRUE(mp4.ReadFromFile(path_));
  ASSERT_TRUE(mp4.SaveToFile(path_)) << mp4.LastError().toStdString();
  const QJsonObject after = mp4wma_tests::MutagenMp4(path_);
  // Sound Check is written again from the values read, which survive the trip.
  TMP4file read, written;
  // Both Sound Check texts go through ReadNorm, so gains and peaks are compared after the same
  // rounding instead of as raw hex.
  ASSERT_TRUE(read.ReadNorm(FreeForm(before, "iTunNORM")));
  ASSERT_TRUE(written.ReadNorm(FreeForm(after, "iTunNORM")));
  EXPECT_EQ(written.Gain, read.Gain);
  EXPECT_EQ(written.Volume, read.Volume);
  EXPECT_EQ(written.GainPeak, read.GainPeak);
  EXPECT_EQ(written.VolumePeak, read.VolumePeak);
  // The REPLAYGAIN item is kept as read, even though Sound Check supplied the gains.
  EXPECT_EQ(FreeForm(after, "REPLAYGAIN_TRACK_GAIN"), "-3.00 dB");
  EXPECT_EQ(FreeForm(after, "PERFORMER"), FreeForm(before, "PERFORMER"));
  // The composer read from the writer atom stays there alone.
  EXPECT_EQ(FreeForm(after, "COMPOSER"), "<none>");
  EXPECT_EQ(after[QStringLiteral("\u00a9wrt")], before[QStringLiteral("\u00a9wrt")]);
  // A rating of 80, read as four stars, is written back as 80.
  EXPECT_EQ(FreeForm(after, "RATING"), "80");
  EXPECT_EQ(after["cpil"], QJsonValue(true));

  // A value the user cleared after reading is removed.
  TMP4file cleared;
  ASSERT_TRUE(cleared.ReadFromFile(path_));
  // A fresh object that never read CONDUCTOR left it alone, but an object that read the value and
  // then cleared it deletes the item.
  cleared.Conductor.clear();
  ASSERT_TRUE(cleared.SaveToFile(path_));
  EXPECT_EQ(FreeForm(mp4wma_tests::MutagenMp4(path_), "CONDUCTOR"), "<none>");
}

TEST_F(Mp4FileTest, RemovingUnusedItemsKeepsPicturesUnlessTheyGoToo) {
  const struct {
    bool removePict;
    int covers;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removePict);
    Make();
    const QJsonValue cover = mp4wma_tests::MutagenMp4(path_)["covr"];
    TMP4file mp4;
    mp4.Title = "Only";
    // RemoveUnused drops items the object reads no value from; RemovePict decides whether the
    // cover goes with them.
    mp4.SetRemoveUnused(true);
    mp4.SetRemovePict(c.removePict);
    ASSERT_TRUE(mp4.SaveToFile(path_)) << mp4.LastError().toStdString();
    const QJsonObject after = mp4wma_tests::MutagenMp4(path_);
    EXPECT_EQ(after["covr"].toArray().size(), c.covers);
    if (c.covers > 0) {
      // A kept cover is identical, in hex and in format, to the one mutagen wrote.
      EXPECT_EQ(after["covr"], cover);
    }
    // An item no value is read from goes; the performer is one of ours, and
    // an object that did not read it leaves it as it is.
    EXPECT_FALSE(after.contains("tmpo"));
    EXPECT_TRUE(after.contains("----:com.apple.iTunes:PERFORMER"));
    EXPECT_EQ(Json(after["\u00a9nam"]).toStdString(), R"([["Only"]])");
  }
}

TEST_F(Mp4FileTest, RemoveFromFileLeavesAPlayableFileWithoutItems) {
  Make();
  TMP4file mp4;
  ASSERT_TRUE(mp4.RemoveFromFile(path_)) << mp4.LastError().toStdString();
  QJsonObject after = mp4wma_tests::MutagenMp4(path_);
  // The dump always adds _info, so it is dropped before checking that no items are left.
  after.remove("_info");
  EXPECT_TRUE(after.isEmpty()) << QJsonDocument(after).toJson().toStdString();
  QString errors;
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();
}

TEST_F(Mp4FileTest, FailuresAreReported) {
  TMP4file mp4;
  // A missing file reads as nothing, but cannot be saved.
  EXPECT_TRUE(mp4.ReadFromFile(dir_.filePath("absent.m4a")));
  // The same object is reused throughout, so each LastError check sees the error of the call just
  // before it.
  EXPECT_FALSE(mp4.SaveToFile(dir_.filePath("absent.m4a")));
  EXPECT_FALSE(mp4.LastError().isEmpty());

  // 2048 bytes of 't' make a file with no MP4 structure.
  QFile text(path_);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(2048, 't'));
  text.close();
  // Unlike the missing file, existing non-MP4 content makes ReadFromFile fail and clears
  // MP4Exists; saving and removing then fail as well.
  EXPECT_FALSE(mp4.ReadFromFile(path_));
  EXPECT_FALSE(mp4.MP4Exists);
  EXPECT_FALSE(mp4.SaveToFile(path_));
  EXPECT_FALSE(mp4.LastError().isEmpty());
  EXPECT_FALSE(mp4.RemoveFromFile(path_));
}

}  // namespace
