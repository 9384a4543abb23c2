// TWMAfile on real WMA files, checked with mutagen and ffmpeg.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "media/tags/wma/wma_file.h"
#include "tests/media/tags/mp4_wma_fixtures.h"

namespace {

using media::tags::TWMAfile;

// QJsonDocument holds only an object or an array, so the value is wrapped in a one-element array;
// the compact text is what the expected strings match, hence their extra outer brackets.
std::string Json(const QJsonValue& value) {
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// Sets text, DWORD, Boolean and byte array attributes so each type's reading can be checked; an
// optional second argument adds that many "filler" attributes named AAA000, AAA001 and so on.
const char kTagScript[] = R"(
import sys
from mutagen.asf import ASF, ASFDWordAttribute, ASFBoolAttribute, ASFByteArrayAttribute
f = ASF(sys.argv[1])
f['Title'] = ['Title']
f['Author'] = ['Artist']
f['Description'] = ['Comment']
f['WM/AlbumTitle'] = ['Album']
f['WM/AlbumArtist'] = ['Album Artist']
f['WM/TrackNumber'] = [ASFDWordAttribute(5)]
f['WM/TotalTracks'] = ['12']
f['WM/PartOfSet'] = ['2']
f['WM/Year'] = ['2001']
f['WM/Genre'] = ['Rock', 'Pop']
f['WM/Compilation'] = [ASFBoolAttribute(True)]
f['UserRating'] = ['4/5']
f['WM/ProviderRating'] = ['3']
f['WM/UserPlayCount'] = [ASFDWordAttribute(17)]
f['WM/TRACKGAIN'] = ['-6.50 dB']
f['WM/TRACKPEAK'] = [' 0.9 ']
f['WM/Composer'] = ['Composer']
f['WM/Mood'] = ['calm']
f['WM/EncodedBy'] = ['enc']
f['WM/Lyrics'] = ['la la']
f['Custom'] = [ASFByteArrayAttribute(b'\x01\x02')]
for i in range(int(sys.argv[2]) if len(sys.argv) > 2 else 0):
    f['AAA%03d' % i] = ['filler']
f.save()
)";

class WmaFileTest : public ::testing::Test {
 protected:
  // Each call copies the fixture WMA afresh and tags it; an ASSERT here only returns from Make,
  // and the test continues.
  void Make(int fillers = 0) {
    path_ = dir_.filePath("song.wma");
    const QString error = mp4wma_tests::CopyWma(path_);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    mp4wma_tests::RunMutagen(kTagScript, path_, {QString::number(fillers)});
  }
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(WmaFileTest, ReadsAttributesAndStreamValues) {
  Make();
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(path_));
  ASSERT_TRUE(wma.Valid());
  EXPECT_EQ(wma.Title, "Title");
  EXPECT_EQ(wma.Artist, "Artist");
  EXPECT_EQ(wma.Comment, "Comment");
  EXPECT_EQ(wma.Album, "Album");
  EXPECT_EQ(wma.AlbumArtist, "Album Artist");
  EXPECT_EQ(wma.Track, "05");  // a 32-bit number attribute
  EXPECT_EQ(wma.Tracks, "12");
  EXPECT_EQ(wma.Disc, "02");   // from WM/PartOfSet, there being no WM/DiscNumber
  EXPECT_EQ(wma.Year, "2001");  // stored as "WM/Year"
  EXPECT_EQ(wma.Genre, "Rock");  // the first of two values
  EXPECT_TRUE(wma.Compilation);  // a Boolean attribute
  // UserRating "4/5" gives Rating 4 and AlbumRating 5.
  EXPECT_EQ(wma.Rating, 4);
  EXPECT_EQ(wma.AlbumRating, 5);
  // Quality comes from WM/ProviderRating "3".
  EXPECT_EQ(wma.Quality, 3);
  EXPECT_EQ(wma.PlayCount, 17);
  // "-6.50 dB" becomes -650 hundredths; with no album gain Volume is 9999.
  EXPECT_EQ(wma.Gain, -650);
  EXPECT_EQ(wma.Volume, 9999);
  // The spaces around " 0.9 " are trimmed.
  EXPECT_EQ(wma.GainPeak, "0.9");
  EXPECT_EQ(wma.Composer, "Composer");
  EXPECT_EQ(wma.Mood, "calm");
  EXPECT_EQ(wma.Lyrics, "la la");

  EXPECT_EQ(wma.ChannelMode(), 2);
  EXPECT_EQ(wma.SampleRate(), 44100);
  // 128 is in kbit/s; the duration may be 100 ms either side of 2000.
  EXPECT_EQ(wma.BitRate(), 128);
  EXPECT_EQ(wma.FileSize(), QFileInfo(path_).size());
  EXPECT_NEAR(wma.Duration(), 2000, 100);
}

TEST_F(WmaFileTest, OnlyTheFirstAttributesAreRead) {
  // The fillers sort before every WM/ name, pushing them past the limit.
  Make(150);
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(path_));
  EXPECT_TRUE(wma.Valid());
  EXPECT_EQ(wma.Title, "Title");  // the description texts come first
  // Mood and Album are WM/ names past the limit, so they stay empty.
  EXPECT_TRUE(wma.Mood.isEmpty());
  EXPECT_TRUE(wma.Album.isEmpty());
  // Stream values do not come from the attributes and are read despite the limit.
  EXPECT_EQ(wma.SampleRate(), 44100);
}

TEST_F(WmaFileTest, SaveWritesTheValuesAndKeepsTheOthers) {
  Make();
  const QJsonObject before = mp4wma_tests::MutagenAsf(path_);
  // The lambda applies the same edits to a fresh read, so calling it twice shows whether a
  // repeated save changes anything.
  auto save = [this] {
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(path_));
    wma.Title = QStringLiteral("Nuevo t\u00edtulo");
    wma.Track = "07";
    wma.Disc = "01";
    wma.Genre = "Jazz";
    wma.Rating = 3;
    // AlbumRating, Quality and Compilation set to zero or false, and Gain set to 9999, remove
    // their attributes; Volume -120 is written as "-1.20 dB".
    wma.AlbumRating = 0;
    wma.Quality = 0;
    wma.Compilation = false;
    wma.Gain = 9999;
    wma.Volume = -120;
    wma.PlayCount = 99;  // not written without SavePlay
    EXPECT_TRUE(wma.SaveToFile(path_)) << wma.LastError().toStdString();
  };
  save();
  const QJsonObject after = mp4wma_tests::MutagenAsf(path_);
  const qint64 size = QFileInfo(path_).size();
  // mutagen's JSON gives each key a list of [type, value] pairs; Genre keeps Pop as its second
  // value because only the first changed, UserRating has no slash since the album rating is 0, and
  // the play count stays 17.
  const struct {
    const char* key;
    const char* json;
  } expected[] = {
      {"Title", R"([[["ASFUnicodeAttribute","Nuevo título"]]])"},
      {"WM/TrackNumber", R"([[["ASFDWordAttribute","7"]]])"},  // keeps its type
      {"WM/DiscNumber", R"([[["ASFUnicodeAttribute","01"]]])"},
      {"WM/PartOfSet", R"([[["ASFUnicodeAttribute","01"]]])"},
      {"WM/Genre", R"([[["ASFUnicodeAttribute","Jazz"],["ASFUnicodeAttribute","Pop"]]])"},
      {"UserRating", R"([[["ASFUnicodeAttribute","3"]]])"},
      {"WM/ALBUMGAIN", R"([[["ASFUnicodeAttribute","-1.20 dB"]]])"},
      {"WM/UserPlayCount", R"([[["ASFDWordAttribute","17"]]])"},
      {"WM/Year", R"([[["ASFUnicodeAttribute","2001"]]])"},  // found as WM/YEAR, kept under its name
  };
  for (const auto& e : expected) EXPECT_EQ(Json(after[e.key]), e.json) << e.key;
  // Cleared values are gone: quality 0, no compilation, no track gain.
  for (const char* key : {"WM/ProviderRating", "WM/Compilation", "WM/TRACKGAIN", "WM/YEAR"})
    EXPECT_FALSE(after.contains(key)) << key;
  // Attributes TWMAfile was not asked to change must keep their values from before the save.
  for (const char* key : {"WM/EncodedBy", "WM/Lyrics", "Custom", "WM/EncodingSettings", "Author", "WM/Composer"})
    EXPECT_EQ(after[key], before[key]) << key;
  QString errors;
  // The saved file must pass DecodesCleanly; any errors it reports go into the failure message.
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();

  // A second identical save must keep both the file size and mutagen's view of the attributes.
  save();
  EXPECT_EQ(QFileInfo(path_).size(), size);
  EXPECT_EQ(mp4wma_tests::MutagenAsf(path_), after);
}

// Attributes from JSON: name -> ["dword" or "text", value].
const char kNumbersScript[] = R"(
import sys, json
from mutagen.asf import ASF, ASFDWordAttribute
f = ASF(sys.argv[1])
for name, (kind, value) in json.loads(sys.argv[2]).items():
    f[name] = [ASFDWordAttribute(int(value)) if kind == 'dword' else value]
f.save()
)";

TEST_F(WmaFileTest, TotalsInNumberTextsAreReadAndKeptBySavingUnchanged) {
  const struct {
    const char* attributes;
    const char* track;
    const char* tracks;
    const char* disc;
    const char* discs;
  } cases[] = {
      {R"({"WM/TrackNumber": ["text", "3/12"], "WM/PartOfSet": ["text", "2/3"]})", "03", "12", "02", "03"},
      {R"({"WM/TrackNumber": ["dword", "3"], "WM/TotalTracks": ["text", "12"], "WM/DiscNumber": ["text", "1"],
           "WM/TotalDiscs": ["text", "2"], "WM/PartOfSet": ["text", "1/2"]})",
       "03", "12", "01", "02"},
      {R"({"WM/DiscNumber": ["text", "2/3"], "WM/TrackNumber": ["text", "7"]})", "07", "", "02", "03"},
      {R"({"WM/PartOfSet": ["text", "2"]})", "", "", "02", ""},
      // The separate total wins over the one in the number.
      {R"({"WM/PartOfSet": ["text", "2/3"], "WM/TotalDiscs": ["text", "5"]})", "", "", "02", "05"},
  };
  // One file name is reused; each case copies a fresh WMA over it before adding its attributes.
  path_ = dir_.filePath("numbers.wma");
  for (const auto& c : cases) {
    // SCOPED_TRACE labels every failure in this case with its attribute JSON.
    SCOPED_TRACE(c.attributes);
    ASSERT_TRUE(mp4wma_tests::CopyWma(path_).isEmpty());
    mp4wma_tests::RunMutagen(kNumbersScript, path_, {QString::fromUtf8(c.attributes)});
    const QJsonObject before = mp4wma_tests::MutagenAsf(path_);
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(path_));
    EXPECT_EQ(wma.Track, c.track);
    EXPECT_EQ(wma.Tracks, c.tracks);
    EXPECT_EQ(wma.Disc, c.disc);
    EXPECT_EQ(wma.Discs, c.discs);
    ASSERT_TRUE(wma.SaveToFile(path_)) << wma.LastError().toStdString();
    // A save with nothing changed must leave every attribute as it was, the totals inside number
    // texts included.
    EXPECT_EQ(Json(mp4wma_tests::MutagenAsf(path_)), Json(before));
  }
}

TEST_F(WmaFileTest, AChangedDiscWritesPartOfSetWithItsTotal) {
  path_ = dir_.filePath("numbers.wma");
  ASSERT_TRUE(mp4wma_tests::CopyWma(path_).isEmpty());
  mp4wma_tests::RunMutagen(kNumbersScript, path_,
                           {R"({"WM/TrackNumber": ["text", "3/12"], "WM/PartOfSet": ["text", "2/3"]})"});
  TWMAfile wma;
  ASSERT_TRUE(wma.ReadFromFile(path_));
  // Only the disc total changes.
  wma.Discs = "04";
  ASSERT_TRUE(wma.SaveToFile(path_)) << wma.LastError().toStdString();
  QJsonObject after = mp4wma_tests::MutagenAsf(path_);
  // The changed disc is written three ways: "02/04" in WM/PartOfSet, and "02" and "04" in
  // WM/DiscNumber and WM/TotalDiscs.
  EXPECT_EQ(Json(after["WM/PartOfSet"]), R"([[["ASFUnicodeAttribute","02/04"]]])");
  EXPECT_EQ(Json(after["WM/DiscNumber"]), R"([[["ASFUnicodeAttribute","02"]]])");
  EXPECT_EQ(Json(after["WM/TotalDiscs"]), R"([[["ASFUnicodeAttribute","04"]]])");
  // The track did not change: its text stays, and no total attribute appears.
  EXPECT_EQ(Json(after["WM/TrackNumber"]), R"([[["ASFUnicodeAttribute","3/12"]]])");
  EXPECT_FALSE(after.contains("WM/TotalTracks"));

  // Without a total the disc goes alone.
  ASSERT_TRUE(wma.ReadFromFile(path_));
  // The total just written reads back.
  EXPECT_EQ(wma.Discs, "04");
  wma.Disc = "01";
  wma.Discs.clear();
  // A new Disc with Discs cleared writes PartOfSet as plain "01" and drops WM/TotalDiscs.
  ASSERT_TRUE(wma.SaveToFile(path_)) << wma.LastError().toStdString();
  after = mp4wma_tests::MutagenAsf(path_);
  EXPECT_EQ(Json(after["WM/PartOfSet"]), R"([[["ASFUnicodeAttribute","01"]]])");
  EXPECT_FALSE(after.contains("WM/TotalDiscs"));
}

TEST_F(WmaFileTest, MissingAndForeignFiles) {
  TWMAfile wma;
  // A missing file reads without error but is not Valid, and saving to it fails.
  EXPECT_TRUE(wma.ReadFromFile(dir_.filePath("absent.wma")));
  EXPECT_FALSE(wma.Valid());
  EXPECT_FALSE(wma.SaveToFile(dir_.filePath("absent.wma")));

  // A file that is no ASF file reads without values and is not written.
  const QString text = dir_.filePath("text.wma");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(1000, 'x'));
  file.close();
  // 1000 'x' bytes are not ASF: the read succeeds, nothing is valid, and the refused save sets
  // LastError.
  EXPECT_TRUE(wma.ReadFromFile(text));
  EXPECT_FALSE(wma.Valid());
  EXPECT_FALSE(wma.SaveToFile(text));
  EXPECT_FALSE(wma.LastError().isEmpty());

  // A header whose object sizes are broken ends the walk instead of looping.
  QByteArray broken = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
  // After the header's 16-byte id come its 8-byte size, a 4-byte object count and two more bytes;
  // the next object has a zero-filled 16-byte id and a size of 0.
  broken += QByteArray::fromHex("FF00000000000000") + QByteArray::fromHex("05000000") + QByteArray(2, '\1');
  broken += QByteArray(16, '\0') + QByteArray(8, '\0');  // an object of size 0
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(broken);
  file.close();
  EXPECT_TRUE(wma.ReadFromFile(text));
  // The header itself is recognised, so the file counts as valid, but no stream values were found
  // and the sample rate is 0.
  EXPECT_TRUE(wma.Valid());
  EXPECT_EQ(wma.SampleRate(), 0);
}

}  // namespace
