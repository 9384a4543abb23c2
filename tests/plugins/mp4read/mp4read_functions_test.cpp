// The plug-in's functions on real files: tagged by mutagen, read back by
// mutagen after our changes, decoded by ffmpeg.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "core/mp4_library.h"
#include "tests/media/tags/mp4_wma_fixtures.h"

namespace {

using mp4wma_tests::M4aKind;

// Loads the plug-in once per process through function-local statics. Later calls reuse the same
// binding and only repeat the check on the cached load result, so a failed load is reported in
// every test that asks for it. The function table is returned even after a failed load, which is
// why each fixture's SetUp asserts that MP4Read is non-null before anything else is called.
const core::Mp4ReadFunctions& Plugin() {
  static core::Mp4ReadBinding binding;
  static const bool loaded = binding.Load(QStringLiteral(ORBELANTO_MP4READ_PLUGIN));
  EXPECT_TRUE(loaded) << binding.ErrorText().toStdString();
  return binding.Functions();
}

// Python run by mutagen on the copied file: argv[1] is the m4a, and argv[2] and argv[3] are the
// JPEG and PNG stored as two covers in that order. MOOD is written under two owners and
// replaygain_track_gain in lower case, so the tests can check reads by an upper-case name and by
// owner. BINARY uses the implicit data type to carry bytes that are not text.
const char kTagScript[] = R"(
import sys
from mutagen.mp4 import MP4, MP4FreeForm, MP4Cover, AtomDataType
f = MP4(sys.argv[1])
f['\xa9nam'] = ['T\u00edtulo']
f['\xa9ART'] = ['Artist']
f['\xa9alb'] = ['Album']
f['aART'] = ['Album Artist']
f['\xa9grp'] = ['Group']
f['\xa9cmt'] = ['Comment']
f['\xa9wrt'] = ['Writer']
f['\xa9gen'] = ['Jazz']
f['\xa9day'] = ['1999']
f['trkn'] = [(5, 12)]
f['disk'] = [(1, 2)]
f['cpil'] = True
f['tmpo'] = [120]
f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), MP4Cover.FORMAT_JPEG),
             MP4Cover(open(sys.argv[3], 'rb').read(), MP4Cover.FORMAT_PNG)]
f['----:com.apple.iTunes:replaygain_track_gain'] = [MP4FreeForm(b'-6.50 dB')]
f['----:org.example:MOOD'] = [MP4FreeForm(b'calm')]
f['----:com.apple.iTunes:MOOD'] = [MP4FreeForm(b'happy')]
f['----:com.apple.iTunes:BINARY'] = [MP4FreeForm(b'\x00\x01\x02', dataformat=AtomDataType.IMPLICIT)]
f.save()
)";

// Each test gets a fresh temporary directory and works on song.m4a inside it. The file exists only
// after Tagged copies a fixture there or a test writes it itself.
class Mp4ReadFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Plugin().MP4Read, nullptr);
    path_ = dir_.filePath(QStringLiteral("song.m4a"));
  }
  // Copies a fixture with the given sample rate, channel count and faststart flag to path_, then
  // tags it with kTagScript. The default is 44100 Hz stereo with faststart off. A failed copy is
  // reported but does not stop the test.
  QString Tagged(const M4aKind& kind = {44100, 2, false}) {
    const QString error = mp4wma_tests::CopyM4a(kind, path_);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    mp4wma_tests::RunMutagen(kTagScript, path_, {mp4wma_tests::PicturePath("jpg"), mp4wma_tests::PicturePath("png")});
    return path_;
  }
  // The path in the file system's encoding, because the plug-in's open functions take a C string.
  QByteArray Name() const { return QFile::encodeName(path_); }
  static QString Text(bool (*get)(MP4FileHandle, char**), MP4FileHandle h) {
    char* value = nullptr;
    return get(h, &value) ? QString::fromUtf8(value) : QStringLiteral("<none>");
  }
  static QByteArray FreeForm(MP4FileHandle h, const char* name, const char* owner = nullptr) {
    std::uint8_t* value = nullptr;
    std::uint32_t size = 0;
    if (!Plugin().MP4GetMetadataFreeForm(h, name, &value, &size, owner)) return "<none>";
    return QByteArray(reinterpret_cast<const char*>(value), size);
  }
  // Always writes with a null owner. An empty array passes size 0, and EmptyValuesRemoveTheirItems
  // relies on that to remove an item.
  static bool SetFreeForm(MP4FileHandle h, const char* name, const QByteArray& value) {
    return Plugin().MP4SetMetadataFreeForm(h, name, reinterpret_cast<const std::uint8_t*>(value.constData()),
                                           static_cast<std::uint32_t>(value.size()), nullptr);
  }

  QTemporaryDir dir_;
  QString path_;
};

TEST_F(Mp4ReadFunctions, ReadsWhatMutagenWrote) {
  Tagged();
  const core::Mp4ReadFunctions& f = Plugin();
  MP4FileHandle h = f.MP4Read(Name().constData());
  ASSERT_NE(h, nullptr);
  // The expected title holds a non-ASCII letter, so this also checks that the getter returns UTF-8
  // that fromUtf8 turns back into it.
  EXPECT_EQ(Text(f.MP4GetMetadataName, h), QStringLiteral("T\u00edtulo"));
  EXPECT_EQ(Text(f.MP4GetMetadataArtist, h), "Artist");
  EXPECT_EQ(Text(f.MP4GetMetadataAlbum, h), "Album");
  EXPECT_EQ(Text(f.MP4GetMetadataAlbumArtist, h), "Album Artist");
  EXPECT_EQ(Text(f.MP4GetMetadataGrouping, h), "Group");
  EXPECT_EQ(Text(f.MP4GetMetadataComment, h), "Comment");
  EXPECT_EQ(Text(f.MP4GetMetadataWriter, h), "Writer");
  EXPECT_EQ(Text(f.MP4GetMetadataGenre, h), "Jazz");
  EXPECT_EQ(Text(f.MP4GetMetadataYear, h), "1999");
  // a and b are reused for the track pair and the disk pair; each getter overwrites both.
  std::uint16_t a = 0, b = 0;
  ASSERT_TRUE(f.MP4GetMetadataTrack(h, &a, &b));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 12);
  ASSERT_TRUE(f.MP4GetMetadataDisk(h, &a, &b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  std::uint8_t compilation = 0;
  ASSERT_TRUE(f.MP4GetMetadataCompilation(h, &compilation));
  EXPECT_EQ(compilation, 1);

  // Free-form names match in any case; iTunes' owner wins when none is named.
  EXPECT_EQ(FreeForm(h, "REPLAYGAIN_TRACK_GAIN"), "-6.50 dB");
  EXPECT_EQ(FreeForm(h, "MOOD"), "happy");
  EXPECT_EQ(FreeForm(h, "MOOD", "org.example"), "calm");
  EXPECT_EQ(FreeForm(h, "BINARY"), QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(FreeForm(h, "ABSENT"), "<none>");

  // Cover indexes start at 0. Index 1 is the second cover mutagen stored, the PNG, and index 2
  // lies past the two covers and fails.
  ASSERT_EQ(f.MP4GetMetadataCoverArtCount(h), 2u);
  std::uint8_t* art = nullptr;
  std::uint32_t size = 0;
  ASSERT_TRUE(f.MP4GetMetadataCoverArt(h, &art, &size, 1));
  QFile png(mp4wma_tests::PicturePath("png"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(art), size), png.readAll());
  EXPECT_FALSE(f.MP4GetMetadataCoverArt(h, &art, &size, 2));

  // A read handle changes nothing.
  EXPECT_FALSE(f.MP4SetMetadataName(h, "x"));
  EXPECT_TRUE(f.MP4Close(h));
}

TEST_F(Mp4ReadFunctions, StreamValuesAreThoseOfTheAudioTrack) {
  // The second kind is 48 kHz mono with faststart on, so the stream values are checked in both
  // movie box positions.
  const M4aKind kinds[] = {{44100, 2, false}, {48000, 1, true}};
  for (const M4aKind& kind : kinds) {
    SCOPED_TRACE(kind.sampleRate);
    Tagged(kind);
    // mutagen's own stream figures sit under "_info"; its length and bitrate are the reference
    // values here.
    const QJsonObject info = mp4wma_tests::MutagenMp4(path_)["_info"].toObject();
    const core::Mp4ReadFunctions& f = Plugin();
    MP4FileHandle h = f.MP4Read(Name().constData());
    ASSERT_NE(h, nullptr);
    // Track 1 is the audio track of these fixtures, and its time scale equals the sample rate,
    // e.g. 48000 for the second kind.
    EXPECT_EQ(f.MP4GetTrackTimeScale(h, 1), static_cast<std::uint32_t>(kind.sampleRate));
    EXPECT_EQ(f.MP4GetTrackAudioChannels(h, 1), kind.channels);
    ASSERT_GT(f.MP4GetTimeScale(h), 0u);
    // Movie duration divided by movie time scale gives seconds; for example, 88200 units at a
    // scale of 44100 is 2.0 s. The result must match mutagen's length within 50 ms.
    const double seconds = static_cast<double>(f.MP4GetDuration(h)) / f.MP4GetTimeScale(h);
    EXPECT_NEAR(seconds, info["length"].toDouble(), 0.05);
    // The bit rate may differ from mutagen's by up to 16000 bit/s. Track 2 does not exist, and the
    // plug-in must answer 0 for it.
    EXPECT_NEAR(f.MP4GetTrackBitRate(h, 1), info["bitrate"].toDouble(), 16000);
    EXPECT_EQ(f.MP4GetTrackBitRate(h, 2), 0u);
    f.MP4Close(h);
  }
}

TEST_F(Mp4ReadFunctions, ChangesReachMutagenAndKeepEveryOtherItemAndTheAudio) {
  // With the movie box first, a growing item list moves the audio, so the
  // chunk offsets must follow.
  const M4aKind kinds[] = {{44100, 2, false}, {48000, 1, true}};
  for (const M4aKind& kind : kinds) {
    SCOPED_TRACE(kind.faststart);
    Tagged(kind);
    // The state before any change; every key not set below must come back identical.
    const QJsonObject before = mp4wma_tests::MutagenMp4(path_);
    const core::Mp4ReadFunctions& f = Plugin();
    // Two rounds: the first adds LYRICS and grows the item list, and the second writes the same
    // values again on a file that already holds them.
    for (int round = 0; round < 2; ++round) {
      MP4FileHandle h = f.MP4Modify(Name().constData(), 0);
      ASSERT_NE(h, nullptr);
      EXPECT_TRUE(f.MP4SetMetadataName(h, "Nuevo t\xc3\xadtulo"));
      EXPECT_TRUE(f.MP4SetMetadataTrack(h, 7, 9));
      EXPECT_TRUE(SetFreeForm(h, "LYRICS", QByteArray(3000, 'l')));
      // A differently cased name for the gain item that mutagen stored as replaygain_track_gain.
      EXPECT_TRUE(SetFreeForm(h, "replaygain_TRACK_gain", "-1.00 dB"));
      EXPECT_TRUE(f.MP4Close(h));
    }
    const qint64 sizeAfterTwoSaves = QFileInfo(path_).size();
    {
      // Saving the same values once more leaves the file as it is.
      MP4FileHandle h = f.MP4Modify(Name().constData(), 0);
      EXPECT_TRUE(f.MP4SetMetadataName(h, "Nuevo t\xc3\xadtulo"));
      EXPECT_TRUE(f.MP4Close(h));
      EXPECT_EQ(QFileInfo(path_).size(), sizeAfterTwoSaves);
    }

    QJsonObject after = mp4wma_tests::MutagenMp4(path_);
    EXPECT_EQ(after["\u00a9nam"].toArray(), QJsonArray{QStringLiteral("Nuevo t\u00edtulo")});
    EXPECT_EQ(after["trkn"].toArray(), (QJsonArray{QJsonArray{7, 9}}));
    // kTagScript wrote no LYRICS, so this value must have been created here. mutagen reports
    // free-form bytes under "ff".
    EXPECT_EQ(after["----:com.apple.iTunes:LYRICS"].toArray()[0].toObject()["ff"].toString(), QString(3000, 'l'));
    // The gain kept the key it had, so no second spelling appeared.
    EXPECT_EQ(after["----:com.apple.iTunes:replaygain_track_gain"].toArray()[0].toObject()["ff"], "-1.00 dB");
    EXPECT_FALSE(after.contains("----:com.apple.iTunes:replaygain_TRACK_gain"));
    // Drops the keys checked above, plus _info; whatever else remains must equal its value from
    // before the changes.
    for (const char* key : {"\u00a9nam", "trkn", "----:com.apple.iTunes:LYRICS",
                            "----:com.apple.iTunes:replaygain_track_gain", "_info"}) {
      after.remove(QString::fromUtf8(key));
    }
    // Each key from before, other than the changed ones, must be unchanged and is then removed.
    // Anything still left in after is an item that did not exist before.
    for (const QString& key : before.keys()) {
      if (key == "\u00a9nam" || key == "trkn" || key == "----:com.apple.iTunes:replaygain_track_gain" || key == "_info")
        continue;
      EXPECT_EQ(after[key], before[key]) << key.toStdString();
      after.remove(key);
    }
    EXPECT_TRUE(after.isEmpty()) << QJsonDocument(after).toJson().toStdString();
    QString errors;
    // Decoding the whole file checks that the audio is intact after both rounds of growth.
    EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();
  }
}

TEST_F(Mp4ReadFunctions, SettingTheValueShownKeepsTheFurtherValues) {
  Tagged();
  // Gives three items two values each and replaces ©gen with two values, on top of kTagScript's
  // tags; BINARY comes from kTagScript.
  mp4wma_tests::RunMutagen(R"(
import sys
from mutagen.mp4 import MP4, MP4FreeForm
f = MP4(sys.argv[1])
f['\xa9ART'] = ['First', 'Second']
f['\xa9gen'] = ['Jazz', 'Blues']
f['----:com.apple.iTunes:PERFORMER'] = [MP4FreeForm(b'One'), MP4FreeForm(b'Two')]
f['----:com.apple.iTunes:CONDUCTOR'] = [MP4FreeForm(b'One'), MP4FreeForm(b'Two')]
f.save()
)",
                           path_);
  const QJsonObject before = mp4wma_tests::MutagenMp4(path_);
  const core::Mp4ReadFunctions& f = Plugin();
  MP4FileHandle h = f.MP4Modify(Name().constData(), 0);
  ASSERT_NE(h, nullptr);
  // Setting the first value an item already holds keeps all of its values. A different value
  // replaces the whole list with that one value.
  EXPECT_TRUE(f.MP4SetMetadataArtist(h, "First"));
  EXPECT_TRUE(f.MP4SetMetadataGenre(h, "Rock"));
  // A lower-case name still finds PERFORMER, and "One" is its first value, so both values stay.
  EXPECT_TRUE(SetFreeForm(h, "performer", "One"));
  // "Three" is not CONDUCTOR's first value, so its two values become one.
  EXPECT_TRUE(SetFreeForm(h, "CONDUCTOR", "Three"));
  // BINARY already holds these exact bytes, so it must compare equal to before.
  EXPECT_TRUE(SetFreeForm(h, "BINARY", QByteArray("\x00\x01\x02", 3)));
  EXPECT_TRUE(f.MP4Close(h));
  const QJsonObject after = mp4wma_tests::MutagenMp4(path_);
  // Compared as serialized JSON, so the order and every field of each value must match exactly.
  for (const char* key : {"\u00a9ART", "----:com.apple.iTunes:PERFORMER", "----:com.apple.iTunes:BINARY"})
    EXPECT_EQ(QJsonDocument(after[QString::fromUtf8(key)].toArray()).toJson().toStdString(),
              QJsonDocument(before[QString::fromUtf8(key)].toArray()).toJson().toStdString())
        << key;
  EXPECT_EQ(after["\u00a9gen"].toArray(), QJsonArray{"Rock"});
  EXPECT_EQ(after["----:com.apple.iTunes:CONDUCTOR"].toArray().size(), 1);
}

TEST_F(Mp4ReadFunctions, EmptyValuesRemoveTheirItems) {
  Tagged();
  const core::Mp4ReadFunctions& f = Plugin();
  MP4FileHandle h = f.MP4Modify(Name().constData(), 0);
  ASSERT_NE(h, nullptr);
  // An empty string and a null pointer both remove a text item.
  EXPECT_TRUE(f.MP4SetMetadataName(h, ""));
  EXPECT_TRUE(f.MP4SetMetadataComment(h, nullptr));
  // Track 0 of 0 removes trkn and compilation 0 removes cpil instead of storing zeros.
  EXPECT_TRUE(f.MP4SetMetadataTrack(h, 0, 0));
  EXPECT_TRUE(f.MP4SetMetadataCompilation(h, 0));
  // An empty free-form removes the item even under an upper-case name. Removing NEVER_THERE, which
  // does not exist, still succeeds.
  EXPECT_TRUE(SetFreeForm(h, "REPLAYGAIN_TRACK_GAIN", {}));
  EXPECT_TRUE(SetFreeForm(h, "NEVER_THERE", {}));
  EXPECT_TRUE(f.MP4Close(h));
  const QJsonObject after = mp4wma_tests::MutagenMp4(path_);
  for (const char* key : {"\u00a9nam", "\u00a9cmt", "trkn", "cpil", "----:com.apple.iTunes:replaygain_track_gain",
                          "----:com.apple.iTunes:NEVER_THERE"})
    EXPECT_FALSE(after.contains(QString::fromUtf8(key))) << key;
  // The disk pair was not touched and must survive the removals around it.
  EXPECT_TRUE(after.contains("disk"));
}

TEST_F(Mp4ReadFunctions, CoverArtAndDeletingEveryItem) {
  Tagged();
  const core::Mp4ReadFunctions& f = Plugin();
  MP4FileHandle h = f.MP4Modify(Name().constData(), 0);
  ASSERT_NE(h, nullptr);
  // Deletes both covers, and the count on the same handle already shows 0 before the file is
  // saved.
  EXPECT_TRUE(f.MP4DeleteMetadataCoverArt(h));
  EXPECT_EQ(f.MP4GetMetadataCoverArtCount(h), 0u);
  QFile picture(mp4wma_tests::PicturePath("png"));
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  const QByteArray png = picture.readAll();
  // A single PNG cover replaces them, and mutagen must then report exactly this cover.
  EXPECT_TRUE(f.MP4SetMetadataCoverArt(h, reinterpret_cast<const std::uint8_t*>(png.constData()), png.size()));
  EXPECT_TRUE(f.MP4Close(h));
  QJsonArray covers = mp4wma_tests::MutagenMp4(path_)["covr"].toArray();
  ASSERT_EQ(covers.size(), 1);
  // mutagen's dump gives cover bytes as hex, so the file's bytes are hex-encoded before comparing.
  EXPECT_EQ(covers[0].toObject()["cover"].toString(), QString::fromLatin1(png.toHex()));
  EXPECT_EQ(covers[0].toObject()["fmt"].toInt(), 14);  // PNG

  // A second modify handle on the saved file; MP4MetadataDelete removes every item, so only _info
  // may remain.
  h = f.MP4Modify(Name().constData(), 0);
  EXPECT_TRUE(f.MP4MetadataDelete(h));
  EXPECT_TRUE(f.MP4Close(h));
  QJsonObject after = mp4wma_tests::MutagenMp4(path_);
  after.remove("_info");
  EXPECT_TRUE(after.isEmpty()) << QJsonDocument(after).toJson().toStdString();
  QString errors;
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();

  // Rendering the list again on an empty file, and into a copy, keeps it playable.
  const QByteArray copy = QFile::encodeName(dir_.filePath("copy.m4a"));
  EXPECT_TRUE(f.MP4Optimize(Name().constData(), copy.constData()));
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(QFile::decodeName(copy), &errors)) << errors.toStdString();
}

// The item list by key, for removing the items no value is read from: every
// key as mutagen names it, deletion by that key, and none on a read handle.
TEST_F(Mp4ReadFunctions, ListsAndDeletesItemsByKey) {
  Tagged();
  const core::Mp4ReadFunctions& f = Plugin();
  // mutagen's keys, without its _info block, are the reference spelling for every item.
  QStringList mutagenKeys = mp4wma_tests::MutagenMp4(path_).keys();
  mutagenKeys.removeAll(QStringLiteral("_info"));
  MP4FileHandle h = f.MP4Modify(Name().constData(), 0);
  ASSERT_NE(h, nullptr);
  QStringList keys;
  char* key = nullptr;
  // Indexes run from 0 until the plug-in returns false; each key is copied into the list before
  // the next call.
  for (std::uint32_t i = 0; f.MP4GetMetadataByIndex(h, i, &key); ++i) keys << QString::fromUtf8(key);
  // Both lists are sorted, so only the set of keys must match, not their order.
  keys.sort();
  mutagenKeys.sort();
  EXPECT_EQ(keys, mutagenKeys);
  // The index equal to the item count is the first that fails, and a null output pointer fails
  // even at index 0.
  EXPECT_FALSE(f.MP4GetMetadataByIndex(h, static_cast<std::uint32_t>(keys.size()), &key));
  EXPECT_FALSE(f.MP4GetMetadataByIndex(h, 0, nullptr));
  EXPECT_TRUE(f.MP4DeleteMetadataItem(h, "\xc2\xa9wrt"));
  EXPECT_TRUE(f.MP4DeleteMetadataItem(h, "----:org.example:MOOD"));
  // Deleting an absent key succeeds; the empty key is the only one here that fails.
  EXPECT_TRUE(f.MP4DeleteMetadataItem(h, "----:org.example:NEVER_THERE"));
  EXPECT_FALSE(f.MP4DeleteMetadataItem(h, ""));
  EXPECT_TRUE(f.MP4Close(h));
  QStringList after = mp4wma_tests::MutagenMp4(path_).keys();
  after.removeAll(QStringLiteral("_info"));
  after.sort();
  // After deletion, the keys must be mutagen's original keys minus exactly the two removed.
  mutagenKeys.removeAll(QStringLiteral("\u00a9wrt"));
  mutagenKeys.removeAll(QStringLiteral("----:org.example:MOOD"));
  EXPECT_EQ(after, mutagenKeys);
  QString errors;
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();

  h = f.MP4Read(Name().constData());
  ASSERT_NE(h, nullptr);
  // A read handle lists no keys at all, even on this tagged file, and deletes nothing.
  EXPECT_FALSE(f.MP4GetMetadataByIndex(h, 0, &key));
  EXPECT_FALSE(f.MP4DeleteMetadataItem(h, "\xc2\xa9nam"));
  EXPECT_TRUE(f.MP4Close(h));
}

TEST_F(Mp4ReadFunctions, RefusesWhatItCannotOpen) {
  const core::Mp4ReadFunctions& f = Plugin();
  EXPECT_EQ(f.MP4Read("/nonexistent/song.m4a"), nullptr);
  EXPECT_EQ(f.MP4Read(nullptr), nullptr);
  // No fixture was copied, so this creates song.m4a holding plain text that neither open function
  // may accept.
  QFile text(path_);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("this is not an MP4 file at all, only text");
  text.close();
  EXPECT_EQ(f.MP4Read(Name().constData()), nullptr);
  EXPECT_EQ(f.MP4Modify(Name().constData(), 0), nullptr);
  // Null handles are answered, not followed.
  EXPECT_FALSE(f.MP4Close(nullptr));
  EXPECT_FALSE(f.MP4SetMetadataName(nullptr, "x"));
  EXPECT_EQ(f.MP4GetMetadataCoverArtCount(nullptr), 0u);
}

TEST_F(Mp4ReadFunctions, OpensAReadOnlyFileOnlyForReading) {
  const core::Mp4ReadFunctions& f = Plugin();
  // The skip check runs before tagging, because permission bits do not stop root from writing and
  // MP4Modify would open the file.
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  Tagged();
  // The file is readable by its owner only: opening it for change must fail, while opening it for
  // reading still succeeds.
  QFile::setPermissions(path_, QFile::ReadOwner);
  EXPECT_EQ(f.MP4Modify(Name().constData(), 0), nullptr);
  MP4FileHandle h = f.MP4Read(Name().constData());
  EXPECT_NE(h, nullptr);
  f.MP4Close(h);
}

}  // namespace
