/*
 * Checks that DetectImageType, reading only a file's first kImageHeadBytes and its total size,
 * agrees with file(1) and with DecodeImage on pictures that ImageMagick and ffmpeg make at test
 * time. It also checks the same detection on hand-built BMP headers and on short signatures, and
 * checks the extension helpers. The fixture pictures are made once per suite into one shared
 * temporary folder that is deleted when the suite ends. The tests find those files by name through
 * path().
 */
#include "platform/image/image_type.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/image/image_codec.h"
#include "tests/platform/image/image_peers.h"

namespace {

using platform::image::DetectImageType;
using platform::image::ImageType;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

// One picture of every kind the program meets, made by ImageMagick and ffmpeg.
class ImageFixtures : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. source.png must come first, since every other file is
  // made from it. jfif.jpg and v5.bmp must exist before bare.jpg and v4.bmp are derived from their
  // bytes.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    const QString root = dir_->path() + "/";
    image_test::Convert({"-size", "48x32", "gradient:red-blue", root + "source.png"});
    image_test::Convert({root + "source.png", root + "jfif.jpg"});
    WriteFileBytes(root + "bare.jpg", image_test::WithoutJfif(ReadFileBytes(root + "jfif.jpg")));
    image_test::Ffmpeg({"-i", root + "source.png", root + "ffmpeg.jpg"});
    image_test::Convert({root + "source.png", "BMP3:" + root + "v3.bmp"});
    image_test::Convert({root + "source.png", "BMP:" + root + "v5.bmp"});
    WriteFileBytes(root + "v4.bmp", image_test::BmpV5ToV4(ReadFileBytes(root + "v5.bmp")));
    image_test::Convert({root + "source.png", root + "still.gif"});
    image_test::Convert({"-delay", "10", root + "source.png", root + "source.png", root + "moving.gif"});
    // Sixty bytes keep the PNG signature, so the type is still detected, but the decoder fails for
    // lack of image data.
    WriteFileBytes(root + "truncated.png", ReadFileBytes(root + "source.png").left(60));
    WriteFileBytes(root + "text.jpg", "just some words, not a picture\n");
    WriteFileBytes(root + "empty.png", QByteArray());
  }
  // Deleting the folder removes every fixture file. This runs once, after the suite's last test.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QString path(const char* name) { return dir_->path() + "/" + name; }

  static QTemporaryDir* dir_;
};

// Shared by every test of the fixture. It stays null until SetUpTestSuite runs.
QTemporaryDir* ImageFixtures::dir_ = nullptr;

TEST_F(ImageFixtures, TypeByContentAgreesWithFileAndTheDecoder) {
  struct Case {
    const char* name;
    ImageType type;
    const char* mime;
    bool decodes;
  };
  const Case cases[] = {
      {"source.png", ImageType::Png, "image/png", true},
      {"jfif.jpg", ImageType::Jpeg, "image/jpeg", true},
      {"bare.jpg", ImageType::Jpeg, "image/jpeg", true},
      {"ffmpeg.jpg", ImageType::Jpeg, "image/jpeg", true},
      {"v3.bmp", ImageType::Bmp, "image/bmp", true},
      {"v4.bmp", ImageType::Bmp, "image/bmp", true},
      {"v5.bmp", ImageType::Bmp, "image/bmp", true},
      {"still.gif", ImageType::Gif, "image/gif", true},
      {"moving.gif", ImageType::Gif, "image/gif", true},
      // The header says PNG; only the decoder finds the rest missing.
      {"truncated.png", ImageType::Png, "image/png", false},
      {"text.jpg", ImageType::None, "text/plain", false},
      {"empty.png", ImageType::None, "inode/x-empty", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = ReadFileBytes(path(c.name));
    // Only the head bytes and the full length are passed, just as callers that read a file's start
    // would pass them.
    EXPECT_EQ(DetectImageType(bytes.left(platform::image::kImageHeadBytes), bytes.size()), c.type);
    EXPECT_EQ(image_test::MimeType(path(c.name)), QString::fromLatin1(c.mime));
    const QImage image = platform::image::DecodeImage(bytes);
    // A null image counts as no decode. Every picture that decodes must keep the 48 x 32 size of
    // source.png.
    EXPECT_EQ(!image.isNull(), c.decodes);
    if (c.decodes) {
      EXPECT_EQ(image.size(), QSize(48, 32));
    }
  }
}

TEST_F(ImageFixtures, BareJpegReallyLacksJfifAndExif) {
  const QByteArray bytes = ReadFileBytes(path("bare.jpg"));
  ASSERT_TRUE(bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")));
  EXPECT_FALSE(bytes.mid(6, 4) == "JFIF" || bytes.mid(6, 4) == "Exif");
}

TEST(ImageType, BmpHeaderChecks) {
  // A BMP header for a 100-byte file with an info header of the given size.
  auto bmp = [](std::uint32_t infoSize, std::uint32_t fileSize, std::uint16_t reserved) {
    QByteArray head("BM");
    for (std::uint32_t v : {fileSize}) head.append(reinterpret_cast<const char*>(&v), 4);
    head.append(reinterpret_cast<const char*>(&reserved), 2);
    head.append(2, '\0');
    head.append(4, '\x36');
    head.append(reinterpret_cast<const char*>(&infoSize), 4);
    return head;
  };
  EXPECT_EQ(DetectImageType(bmp(40, 100, 0), 100), ImageType::Bmp);
  EXPECT_EQ(DetectImageType(bmp(108, 100, 0), 100), ImageType::Bmp);
  EXPECT_EQ(DetectImageType(bmp(124, 100, 0), 100), ImageType::Bmp);
  EXPECT_EQ(DetectImageType(bmp(12, 100, 0), 100), ImageType::None);  // OS/2 headers are not read
  // The second argument is the real length, so a size field of 100 for 101 bytes is rejected.
  EXPECT_EQ(DetectImageType(bmp(40, 100, 0), 101), ImageType::None);  // size field disagrees
  EXPECT_EQ(DetectImageType(bmp(40, 100, 7), 100), ImageType::None);  // reserved word set
  // At 17 bytes, the info header's size field is one byte short.
  EXPECT_EQ(DetectImageType(bmp(40, 100, 0).left(17), 100), ImageType::None);
  // Only the "GIF87a" signature among these is accepted. The two-byte JPEG start marker alone is
  // not enough for a type.
  EXPECT_EQ(DetectImageType("GIF87a", 6), ImageType::Gif);
  EXPECT_EQ(DetectImageType("GIF88a", 6), ImageType::None);
  EXPECT_EQ(DetectImageType("\xFF\xD8", 2), ImageType::None);
}

TEST(ImageType, ExtensionsOfEachType) {
  using platform::image::ExtensionFitsImageType;
  // Extensions come back lowercase with a leading dot. The fit check ignores case, and
  // ImageType::None fits nothing, not even an empty extension.
  EXPECT_EQ(platform::image::ImageTypeExtension(ImageType::Jpeg), ".jpg");
  EXPECT_EQ(platform::image::ImageTypeExtension(ImageType::Gif), ".gif");
  EXPECT_TRUE(ExtensionFitsImageType(".JPEG", ImageType::Jpeg));
  EXPECT_TRUE(ExtensionFitsImageType(".Png", ImageType::Png));
  EXPECT_FALSE(ExtensionFitsImageType(".jpg", ImageType::Png));
  EXPECT_FALSE(ExtensionFitsImageType("", ImageType::None));
}

}  // namespace
