// The pictures of an APEv2 tag as another tag kind takes them: the picture
// type by the item's key, the description and image bytes, the MIME type by
// the image's first bytes.

#include "media/tags/ape/ape_pictures.h"

#include <gtest/gtest.h>

#include "core/byte_stream.h"
#include "media/tags/ape/ape_tag.h"
#include "tests/media/tags/stream_fixtures.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using namespace media::tags;
using stream_tests::ApeItem;
using stream_tests::ApeTagBytes;

// Keys match in any case, so the lowercase back key still gives 4. A parenthesised name the code
// does not know, or a key without parentheses, gives -1.
TEST(ApePictures, KeysNameTheId3v2PictureTypes) {
  const std::pair<const char*, int> cases[] = {
      {"Cover Art (Other)", 0},
      {"Cover Art (Front)", 3},
      {"cover art (back)", 4},
      {"Cover Art (Media)", 6},
      {"Cover Art (Band Logotype)", 19},
      {"Cover Art (Publisher Logotype)", 20},
      {"Cover Art (Spine)", -1},
      {"Cover Art", -1},
      {"Front", -1},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(ApePictureType(QString::fromLatin1(key)), type) << key;
}

// The type comes from the leading bytes alone. "BM" on its own is too short to count as BMP,
// although "BM" followed by 20 more bytes is; unknown bytes and empty input give an empty string.
TEST(ApePictures, MimeTypeFromTheImageBytes) {
  const std::pair<QByteArray, const char*> cases[] = {
      {QByteArray("\xFF\xD8\xFF\xE1rest", 8), "image/jpeg"},
      {QByteArray("\x89PNG\r\n\x1A\nrest", 12), "image/png"},
      {"GIF87a..", "image/gif"},
      {QByteArray("BM") + QByteArray(20, 'x'), "image/bmp"},
      {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {QByteArray("II*\0rest", 8), "image/tiff"},
      {"BM", ""},
      {"plain text", ""},
      {"", ""},
  };
  for (const auto& [bytes, mime] : cases)
    EXPECT_EQ(ImageMimeType(bytes), QString::fromLatin1(mime)) << bytes.toHex().toStdString();
}

TEST(ApePictures, ItemsGiveDescriptionAndBytes) {
  const QByteArray jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
  // The third argument of ApeItem is the item's flags. Front holds a name, a NUL and image bytes;
  // Back holds image bytes with no name; Leaflet is flagged as a link; Media holds a name followed
  // by text that is not an image.
  const QByteArray tag = ApeTagBytes({
      ApeItem("Title", "Song"),
      ApeItem("Cover Art (Front)", QByteArray("Vorderseite ä.jpg") + '\0' + jpeg, 2),
      ApeItem("Cover Art (Back)", jpeg, 2),                                 // no name before the image
      ApeItem("Cover Art (Leaflet)", "http://example.org/leaflet.jpg", 4),  // a link, no image here
      ApeItem("Cover Art (Media)", QByteArray("notes.txt\0text", 14), 2),
  });
  core::MemoryStream stream(tag_tests::AudioStandIn(4) + tag);
  TAPETag ape;
  ASSERT_TRUE(ape.ReadFromStream(stream));
  const QList<ApePicture> pictures = ApePictures(ape);
  // The Title item gives no picture, so four of the five items are listed; the link and the text
  // item appear but are not Usable.
  ASSERT_EQ(pictures.size(), 4);
  EXPECT_EQ(pictures[0].key, u"Cover Art (Front)");
  EXPECT_EQ(pictures[0].type, 3);
  EXPECT_EQ(pictures[0].description, QString::fromUtf8("Vorderseite ä.jpg"));
  EXPECT_EQ(pictures[0].data, jpeg);
  EXPECT_EQ(pictures[0].mime, u"image/jpeg");
  EXPECT_TRUE(pictures[0].Usable());
  EXPECT_EQ(pictures[1].type, 4);
  // These image bytes contain a NUL of their own, yet the value is not split there: the
  // description stays empty and the data is the whole value.
  EXPECT_TRUE(pictures[1].description.isEmpty());
  EXPECT_EQ(pictures[1].data, jpeg);
  EXPECT_TRUE(pictures[1].Usable());
  EXPECT_FALSE(pictures[2].Usable()) << "a link";
  EXPECT_FALSE(pictures[3].Usable()) << "no image";
}

}  // namespace
