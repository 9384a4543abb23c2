/*
 * Checks which embedded picture comes back through the tag facade, with what extension, for an MP3
 * tagged by mutagen with two APIC frames, for untagged MP3 and FLAC files and a missing file, and
 * for an MP4 cover read through the plugin, plus how MIME types map to extensions. Each test
 * copies a fixture into a temporary directory, tags it with a Python script that gets the picture
 * bytes as hex arguments, then reads it back through a fresh TVELQTag.
 */
#include "media/tags/embedded_picture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/mp4_library.h"
#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::ReadEmbeddedPicture;

// Picture-like bytes: a PNG signature and then a pattern, Size bytes in all.
QByteArray pictureBytes(int size, char fill) {
  QByteArray bytes("\x89PNG\r\n\x1A\n");
  // The fill makes up the rest after the eight signature bytes, so pictureBytes(200, 's') holds 8
  // + 192 bytes.
  bytes.append(size - bytes.size(), fill);
  return bytes;
}

void run(const QString& script, const QStringList& arguments) {
  const auto result = test_support::RunPython(script, arguments);
  // A failed ASSERT here returns only from this helper, so the calling test goes on and fails
  // later on the untagged file.
  ASSERT_TRUE(result.started && result.exitCode == 0) << result.err.toStdString();
}

media::tags::EmbeddedPicture readBack(const QString& path) {
  media::tags::TVELQTag tag;
  tag.SetFilename(path);
  // ReadEmbeddedPicture gets the path together with the tag's TAG() and EmbeddedPictureData()
  // results, after SetFilename has pointed the tag at that path.
  return ReadEmbeddedPicture(path, tag.TAG(), tag.EmbeddedPictureData());
}

TEST(EmbeddedPicture, FirstApicFrameLargeEnoughWithItsMimeExtension) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/song.mp3";
  facade_tests::CopyFixture("mp3", path);
  const QByteArray stub = pictureBytes(200, 's');
  const QByteArray cover = pictureBytes(5000, 'c');
  run(R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3()
t.add(APIC(encoding=0, mime="image/png", type=1, desc="a icon", data=bytes.fromhex(sys.argv[2])))
t.add(APIC(encoding=0, mime="image/PNG", type=3, desc="b front", data=bytes.fromhex(sys.argv[3])))
t.save(sys.argv[1], v2_version=3)
)",
      {path, stub.toHex(), cover.toHex()});
  // The 200-byte icon frame comes first, yet the 5000-byte front cover is expected, and its
  // extension comes from the upper-case MIME type image/PNG.
  const auto picture = readBack(path);
  EXPECT_EQ(picture.data, cover);
  EXPECT_EQ(picture.extension, ".png");
}

TEST(EmbeddedPicture, SongsWithoutPictures) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/plain.mp3";
  facade_tests::CopyFixture("mp3", path);
  EXPECT_TRUE(readBack(path).data.isEmpty());
  // A path that does not exist gives empty data, the same as a file without pictures.
  EXPECT_TRUE(readBack(dir.path() + "/missing.mp3").data.isEmpty());
  const QString flac = dir.path() + "/plain.flac";
  facade_tests::CopyFixture("flac", flac);
  EXPECT_TRUE(readBack(flac).data.isEmpty());
}

TEST(EmbeddedPicture, Mp4CoverThroughThePlugin) {
  facade_tests::UseTestPlugins();
  ASSERT_TRUE(core::LoadMp4ReadLibrary());
  QTemporaryDir dir;
  const QString path = dir.path() + "/song.m4a";
  facade_tests::CopyFixture("m4a", path);
  // Four JPEG start bytes and 2000 filler bytes; mutagen stores them with the JPEG format flag,
  // and that is what should give ".jpg".
  const QByteArray cover = QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(2000, 'j');
  run(R"(
import sys
from mutagen.mp4 import MP4, MP4Cover
t = MP4(sys.argv[1])
t["covr"] = [MP4Cover(bytes.fromhex(sys.argv[2]), imageformat=MP4Cover.FORMAT_JPEG)]
t.save()
)",
      {path, cover.toHex()});
  const auto picture = readBack(path);
  EXPECT_EQ(picture.data, cover);
  EXPECT_EQ(picture.extension, ".jpg");
}

TEST(EmbeddedPicture, ExtensionsByMime) {
  using media::tags::PictureExtensionForMime;
  EXPECT_EQ(PictureExtensionForMime("image/jpg"), ".jpg");
  EXPECT_EQ(PictureExtensionForMime("Image/PNG"), ".png");
  EXPECT_EQ(PictureExtensionForMime("image/gif"), ".gif");
  EXPECT_EQ(PictureExtensionForMime("image/ms-bmp"), ".bmp");
  // image/x-bmp maps to ".xbm", not ".bmp" like image/ms-bmp above.
  EXPECT_EQ(PictureExtensionForMime("image/x-bmp"), ".xbm");
  EXPECT_EQ(PictureExtensionForMime("image/tiff"), ".tif");
  // A string that is no MIME type at all falls back to ".jpg".
  EXPECT_EQ(PictureExtensionForMime("-->"), ".jpg");
}

}  // namespace
