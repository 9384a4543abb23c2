#include "platform/image/image_codec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

#include "tests/platform/image/hostile_pictures.h"
#include "tests/platform/image/image_peers.h"

namespace {

using namespace platform::image;
using test_support::WriteFileBytes;

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

TEST(ImageCodec, JpegIsBaselineAtTheAskedQuality) {
  QTemporaryDir dir;
  QImage picture(120, 80, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
  }
  for (int quality : {75, 90}) {
    SCOPED_TRACE(quality);
    const QString path = dir.path() + QStringLiteral("/q%1.jpg").arg(quality);
    WriteFileBytes(path, EncodeJpeg(picture, quality));
    const auto info = test_support::RunTool(image_test::kIdentify, {"-format", "%Q %[interlace] %w %h", path});
    ASSERT_TRUE(info.started && info.exitCode == 0) << info.err.toStdString();
    EXPECT_EQ(info.out.trimmed(), QStringLiteral("%1 None 120 80").arg(quality));
  }
  // The default is the thumbnail's quality; a picture with alpha still encodes.
  const QString path = dir.path() + "/alpha.jpg";
  QImage transparent(10, 10, QImage::Format_ARGB32);
  transparent.fill(Qt::transparent);
  WriteFileBytes(path, EncodeJpeg(transparent));
  const auto info = test_support::RunTool(image_test::kIdentify, {"-format", "%Q %[interlace]", path});
  EXPECT_EQ(info.out.trimmed(), "75 None");
  EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}

TEST(ImageCodec, AllocationLimitRefusesHugePictures) {
  QImage big(3000, 3000, QImage::Format_RGB32);
  big.fill(Qt::white);
  const QByteArray bytes = pngOf(big);
  EXPECT_TRUE(DecodeImage(bytes, 16).isNull());  // 36 MB of pixels
  EXPECT_EQ(DecodeImage(bytes).size(), QSize(3000, 3000));
}

// A JPEG's frame header with its size set to Width x Height.
QByteArray withFrameSize(QByteArray jpeg, int width, int height) {
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  if (sof < 0) return {};
  jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height);
  jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width);
  return jpeg;
}

TEST(ImageCodec, HeadersDeclaringFarMorePixelsThanTheBytesHoldAreNotDecoded) {
  // Found by fuzzing: a few hundred bytes declaring 4112 x 3080 pixels took
  // a whole decode of grey filler (up to a second on the scan's workers).
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::darkCyan);
  const QByteArray jpeg = EncodeJpeg(small);
  ASSERT_FALSE(jpeg.isEmpty());
  const qsizetype scan = jpeg.indexOf("\xFF\xDA");
  ASSERT_GT(scan, 0);
  const QByteArray cut = jpeg.left(scan + 20);
  EXPECT_EQ(DecodeImage(withFrameSize(cut, 16, 16)).size(), QSize(16, 16));  // a cut picture of its size still shows
  EXPECT_TRUE(DecodeImage(withFrameSize(cut, 4112, 3080)).isNull()) << cut.size();
  // Real pictures of one flat colour pack far fewer pixels a byte, and decode.
  QImage flat(3000, 2000, QImage::Format_RGB32);
  flat.fill(Qt::white);
  EXPECT_EQ(DecodeImage(EncodeJpeg(flat)).size(), QSize(3000, 2000));
  QImage strip(1, 16'384, QImage::Format_Mono);
  strip.fill(0);
  const QByteArray png = pngOf(strip);
  EXPECT_LT(png.size(), 200);
  EXPECT_EQ(DecodeImage(png).size(), QSize(1, 16'384));
}

// Found by fuzzing: headers that declare a picture no cover comes near, or
// more pixels than the bytes behind them hold, cost seconds and hundreds of
// megabytes to decode and make small. Each is refused, saying why; genuine
// pictures of the sizes a cover may have decode.
TEST(ImageCodec, PicturesLargerThanAnyCoverOrThanTheirBytesHoldAreRefusedSayingWhy) {
  using hostile_pictures::DeclaringBmp;
  using hostile_pictures::WholeBmpBytes;
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::darkCyan);
  QImage wideStrip(20'000, 2, QImage::Format_Mono);
  wideStrip.fill(1);
  QImage truecolour(3548, 3548, QImage::Format_RGB32);  // just past 48 MB as decoded
  truecolour.fill(qRgb(255, 165, 0));
  QTemporaryDir dir;
  const QString rlePath = dir.filePath("rle.bmp");
  image_test::Convert({"-size", "2000x1000", "xc:orange", "-type", "palette", "-compress", "RLE", "BMP3:" + rlePath});
  QFile rleFile(rlePath);
  ASSERT_TRUE(rleFile.open(QIODevice::ReadOnly));
  const QByteArray rleBmp = rleFile.readAll();
  ASSERT_EQ(rleBmp.at(30), 1) << "RLE8";
  const struct {
    const char* label;
    QByteArray bytes;
    const char* refusal;
    QSize decodes;
  } cases[] = {
      {"a 631-byte RLE BMP declaring 53 x 182,016",
       DeclaringBmp(53, 182'016, 8, 1, 631),
       "the picture is 53 x 182016 pixels, larger than any cover",
       {}},
      {"a 4,105-byte BMP declaring 7,900 x 7,900",
       DeclaringBmp(7900, 7900, 1, 0, 4105),
       "the picture declares 7900 x 7900 pixels, more than its 4105 bytes hold",
       {}},
      {"a BMP a byte short of its rows",
       DeclaringBmp(7900, 40, 1, 0, WholeBmpBytes(7900, 40, 1) - 5),
       "the picture declares 7900 x 40 pixels, more than its 39577 bytes hold",
       {}},
      {"a BMP holding every row", DeclaringBmp(7900, 40, 1, 0, WholeBmpBytes(7900, 40, 1)), "", {7900, 40}},
      {"an RLE BMP of one colour, by ImageMagick", rleBmp, "", {2000, 1000}},
      {"a one-bit PNG of 7,900 x 7,900", pngOf(hostile_pictures::OneBitRing(7900, 7900)), "", {7900, 7900}},
      {"a one-bit PNG of 8,200 x 8,200",
       pngOf(hostile_pictures::OneBitRing(8200, 8200)),
       "the picture is 8200 x 8200 pixels, larger than any cover",
       {}},
      {"a PNG 20,000 pixels wide", pngOf(wideStrip), "the picture is 20000 x 2 pixels, larger than any cover", {}},
      {"a 32-bit PNG of 3,548 x 3,548", pngOf(truecolour), "the picture is 3548 x 3548 pixels, 49 MB decoded", {}},
      {"a palette PNG of 5,300 x 5,300",
       pngOf(hostile_pictures::PaletteStripes(5300)),
       "the picture is 5300 x 5300 pixels, 29 megapixels to decode",
       {}},
      {"a JPEG declaring 100 x 17,000",
       withFrameSize(EncodeJpeg(small), 100, 17'000),
       "the picture is 100 x 17000 pixels, larger than any cover",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QString why;
    const QImage picture = DecodeImage(c.bytes, kDefaultAllocationLimitMb, &why);
    EXPECT_EQ(why.toStdString(), c.refusal);
    EXPECT_EQ(picture.size(), c.decodes.isEmpty() ? QSize(0, 0) : c.decodes);
  }
}

// A JPEG shown small is decoded at an eighth, a quarter or a half of its
// size, never below three pixels for each one shown: what it shows stays
// what the whole picture gives.
TEST(ImageCodec, AJpegToShowSmallIsDecodedAtAFractionOfItsSize) {
  QImage picture(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(x * 255 / 1600, y * 255 / 1200, 90);
  }
  const QByteArray jpeg = EncodeJpeg(picture, 90);
  const QImage whole = DecodeImage(jpeg);
  ASSERT_EQ(whole.size(), QSize(1600, 1200));
  const struct {
    QSize shown;
    QSize decoded;
  } cases[] = {
      {{150, 150}, {600, 450}}, {{100, 30}, {400, 300}}, {{300, 300}, {1200, 900}}, {{2000, 90}, {1600, 1200}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.width());
    QSize own;
    const QImage small = DecodeImageToShow(jpeg, c.shown, kDefaultAllocationLimitMb, &own);
    EXPECT_EQ(own, QSize(1600, 1200));
    ASSERT_EQ(small.size(), c.decoded);
    const QImage a = ResampleLanczos3(small, c.shown), b = ResampleLanczos3(whole, c.shown);
    int worst = 0;
    for (int y = 0; y < c.shown.height(); ++y)
      for (int x = 0; x < c.shown.width(); ++x)
        for (const int d : {qRed(a.pixel(x, y)) - qRed(b.pixel(x, y)), qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y)),
                            qBlue(a.pixel(x, y)) - qBlue(b.pixel(x, y))})
          worst = std::max(worst, std::abs(d));
    EXPECT_LE(worst, 4);
  }
  // Other types come whole.
  const QByteArray png = EncodePng(picture.scaled(400, 300));
  EXPECT_EQ(DecodeImageToShow(png, {50, 50}).size(), QSize(400, 300));
}

TEST(ImageCodec, FilesThatAreNoPictures) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/";
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::red);
  WriteFileBytes(root + "a folder.png/inner", "x");
  WriteFileBytes(root + "ok.jpg", pngOf(small));  // the extension does not matter
  EXPECT_FALSE(ImageFileDecodes(root + "a folder.png"));
  EXPECT_FALSE(ImageFileDecodes(root + "missing.png"));
  EXPECT_TRUE(ImageFileDecodes(root + "ok.jpg"));
  // A JPEG start marker followed by noise is no picture.
  EXPECT_TRUE(DecodeImage(QByteArrayLiteral("\xFF\xD8\xFF\xE0 not really a jpeg")).isNull());
}

}  // namespace

// PNG and BMP as the picture editor saves them: what file(1) and ImageMagick
// read back, and our own decoder by content.
TEST(ImageCodec, PngAndBmpAreReadByPeers) {
  QTemporaryDir dir;
  QImage picture(13, 7, QImage::Format_ARGB32);  // an odd width pads the BMP rows
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(x * 19, y * 36, 200, x == 0 ? 0 : 255));
  }
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* mime;
    const char* identify;  // format, size, depth, channels
    bool alpha;
  };
  const Case cases[] = {
      {"a.png", EncodePng(picture), "image/png", "PNG 13x7 8 srgba", true},
      {"b24.bmp", EncodeBmp(picture), "image/bmp", "BMP3 13x7 8 srgb", false},
      {"b32.bmp", EncodeBmp32(picture), "image/bmp", "BMP 13x7 8 srgba", true},
      // the header pictures' layout: 32 bits, the oldest header, no alpha
      {"c32.bmp", EncodeBmp32Opaque(picture), "image/bmp", "BMP3 13x7 8 srgb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.isEmpty());
    const QString path = dir.path() + u'/' + QLatin1String(c.name);
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(image_test::MimeType(path), QLatin1String(c.mime));
    const auto info = test_support::RunTool(image_test::kIdentify, {"-format", "%m %wx%h %z %[channels]", path});
    ASSERT_TRUE(info.started && info.exitCode == 0) << info.err.toStdString();
    EXPECT_EQ(info.out.trimmed(), QLatin1String(c.identify));
    // ImageMagick's own view of a pixel: the second column, third row.
    const auto pixel = test_support::RunTool(image_test::kConvert, {path + "[1x1+1+2]", "-depth", "8", "txt:-"});
    ASSERT_EQ(pixel.exitCode, 0) << pixel.err.toStdString();
    EXPECT_TRUE(pixel.out.contains(c.alpha ? "(19,72,200,255)" : "(19,72,200)")) << pixel.out.toStdString();
    const QImage back = DecodeImage(c.bytes);
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixel(5, 6) & 0xFFFFFF, picture.pixel(5, 6) & 0xFFFFFF);
    EXPECT_EQ(qAlpha(back.pixel(0, 3)), c.alpha ? 0 : 255);
  }
  const auto bmpInfo = test_support::RunTool(QStringLiteral("file"), {"-b", dir.path() + "/b32.bmp"});
  EXPECT_TRUE(bmpInfo.out.contains("13 x 7 x 32")) << bmpInfo.out.toStdString();
  const auto opaqueInfo = test_support::RunTool(QStringLiteral("file"), {"-b", dir.path() + "/c32.bmp"});
  EXPECT_TRUE(opaqueInfo.out.startsWith("PC bitmap, Windows 3.x format, 13 x 7 x 32")) << opaqueInfo.out.toStdString();
  const auto bmp24Info = test_support::RunTool(QStringLiteral("file"), {"-b", dir.path() + "/b24.bmp"});
  EXPECT_TRUE(bmp24Info.out.contains("13 x 7 x 24")) << bmp24Info.out.toStdString();
  EXPECT_TRUE(EncodePng(QImage()).isEmpty());
  EXPECT_TRUE(EncodeBmp(QImage()).isEmpty());
  EXPECT_TRUE(EncodeBmp(picture, 16).isEmpty());
  // By type, as the editor saves its checked format: the bytes tell the type.
  for (ImageType type : {ImageType::Jpeg, ImageType::Png, ImageType::Bmp}) {
    const QByteArray bytes = EncodeImage(picture, type);
    EXPECT_EQ(DetectImageType(bytes.left(kImageHeadBytes), bytes.size()), type) << int(type);
  }
  EXPECT_TRUE(EncodeImage(picture, ImageType::Gif).isEmpty());
  EXPECT_TRUE(EncodeImage(picture, ImageType::None).isEmpty());
}
