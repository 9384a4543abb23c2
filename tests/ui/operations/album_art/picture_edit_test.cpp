// The picture editor's crop, trim and resize.

#include "ui/operations/album_art/picture_edit.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <vector>

#include "platform/image/image_codec.h"
#include "tests/platform/image/image_peers.h"

namespace ui::album_art {
namespace {

// Inner (a Width x Height block of InnerColour) inside a border of Border
// pixels of BorderColour.
QImage framed(int width, int height, QRgb inner, int border, QRgb borderColour) {
  // The picture grows by Border on every side, so a border of 0 gives exactly Width x Height of
  // the inner colour; RGB32 keeps alpha out of the pixel comparisons below.
  QImage picture(width + 2 * border, height + 2 * border, QImage::Format_RGB32);
  picture.fill(borderColour);
  // The QPainter is a temporary, so its painting ends with this statement, before the image is
  // returned.
  QPainter(&picture).fillRect(border, border, width, height, QColor::fromRgb(inner));
  return picture;
}

TEST(PictureEditTest, CropRemovesOneLineAndStopsAtOnePixel) {
  QImage picture(4, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) picture.setPixel(x, y, qRgb(x * 60, y * 100, 0));
  const QImage left = CropOneLine(picture, CropSide::Left);
  EXPECT_EQ(left.size(), QSize(3, 3));
  // Cutting the left column moves the old (1, 0) to (0, 0), which shows the picture was cut and
  // not rescaled.
  EXPECT_EQ(left.pixel(0, 0), picture.pixel(1, 0));
  const QImage top = CropOneLine(picture, CropSide::Top);
  EXPECT_EQ(top.size(), QSize(4, 2));
  EXPECT_EQ(top.pixel(0, 0), picture.pixel(0, 1));
  // Cutting the right column leaves the other columns where they were, so (2, 2) is the same pixel
  // in both.
  EXPECT_EQ(CropOneLine(picture, CropSide::Right).pixel(2, 2), picture.pixel(2, 2));
  EXPECT_EQ(CropOneLine(picture, CropSide::Bottom).size(), QSize(4, 2));

  QImage one(1, 1, QImage::Format_RGB32);
  one.fill(Qt::red);
  for (CropSide side : {CropSide::Left, CropSide::Top, CropSide::Bottom, CropSide::Right}) {
    EXPECT_EQ(CropOneLine(one, side).size(), QSize(1, 1));
    QImage current = picture;
    // Six cuts on one side are more than the 4 columns or 3 rows, so the loop reaches the
    // one-pixel floor and checks that it holds there.
    for (int i = 0; i < 6; ++i) current = CropOneLine(current, side);
    EXPECT_FALSE(current.isNull());
    EXPECT_GE(current.width(), 1);
    EXPECT_GE(current.height(), 1);
  }
  // A null picture gives a null result, not a one-pixel one.
  EXPECT_TRUE(CropOneLine(QImage(), CropSide::Left).isNull());
}

TEST(PictureEditTest, TrimTakesOnlyLightPixelsForWhite) {
  struct Case {
    const char* name;
    QImage picture;
    QSize trimmed;
    QRgb corner;  // the trimmed picture's top-left pixel
  };
  const QRgb red = qRgb(200, 0, 0);
  // The cases place the white line between 182 and 183 grey. When nothing is trimmed as white, one
  // pixel still goes from each side: 20 x 10 inside a 3-pixel border is 26 x 16, and that becomes
  // 24 x 14; an all-white 8 x 8 becomes 6 x 6; a 2 x 2 would drop to 0 x 0 but stops at 1 x 1.
  const std::vector<Case> cases = {
      {"white border", framed(20, 10, red, 5, qRgb(255, 255, 255)), QSize(20, 10), red},
      {"light grey border (183) is white", framed(20, 10, red, 3, qRgb(183, 183, 183)), QSize(20, 10), red},
      {"grey 182 is picture: one pixel a side", framed(20, 10, red, 3, qRgb(182, 182, 182)), QSize(24, 14),
       qRgb(182, 182, 182)},
      // A colour value of blue x 65536 + green x 256 + red of 12,000,000 or
      // more made saturated blue count as white: the border was cut away.
      {"saturated blue border is picture", framed(20, 10, red, 3, qRgb(0, 0, 255)), QSize(24, 14), qRgb(0, 0, 255)},
      {"light blue sky is picture", framed(20, 10, red, 3, qRgb(150, 200, 255)), QSize(24, 14), qRgb(150, 200, 255)},
      {"no border: one pixel a side", framed(20, 10, red, 0, 0), QSize(18, 8), red},
      {"all white: one pixel a side", framed(4, 4, qRgb(255, 255, 255), 2, qRgb(255, 255, 255)), QSize(6, 6),
       qRgb(255, 255, 255)},
      {"1x1 stays", framed(1, 1, red, 0, 0), QSize(1, 1), red},
      {"2x2 white gives 1x1", framed(2, 2, qRgb(255, 255, 255), 0, 0), QSize(1, 1), qRgb(255, 255, 255)},
      {"one dark pixel in white", framed(1, 1, red, 4, qRgb(250, 250, 250)), QSize(1, 1), red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage trimmed = TrimWhiteSpace(c.picture);
    EXPECT_EQ(trimmed.size(), c.trimmed);
    if (!trimmed.isNull()) {
      // Only the colour bits are compared, because the trimmed picture may carry an alpha byte
      // that the expected value lacks.
      EXPECT_EQ(trimmed.pixel(0, 0) & 0xFFFFFF, c.corner & 0xFFFFFF);
    }
  }
  EXPECT_TRUE(TrimWhiteSpace(QImage()).isNull());
}

TEST(PictureEditTest, TrimOfRealFilesFromImageMagick) {
  // JPEG's noise leaves the white border near 255, never below 183; the
  // red inside stays picture.
  QTemporaryDir dir;
  for (const char* name : {"framed.png", "framed.jpg", "framed.bmp"}) {
    SCOPED_TRACE(name);
    const QString path = dir.path() + u'/' + QLatin1String(name);
    image_test::Convert({"-size", "40x30", "xc:#c00000", "-bordercolor", "white", "-border", "8", path});
    const QImage picture = platform::image::DecodeImageFile(path);
    // A 40 x 30 block with an 8-pixel border on each side is 56 x 46.
    ASSERT_EQ(picture.size(), QSize(56, 46));
    const QImage trimmed = TrimWhiteSpace(picture);
    // Two pixels of slack allow for JPEG blurring the red edge into the border.
    EXPECT_NEAR(trimmed.width(), 40, 2);
    EXPECT_NEAR(trimmed.height(), 30, 2);
  }
}

TEST(PictureEditTest, ResizeToSquareSmoothly) {
  QImage picture(300, 100, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter(&picture).fillRect(0, 0, 150, 100, Qt::black);
  // A 300 x 100 picture with a black left half and a white right half is squashed to each square
  // size, so the left edge stays black and the right edge stays white.
  for (int side : kSquareSizes) {
    SCOPED_TRACE(side);
    const QImage square = ResizeSquare(picture, side);
    EXPECT_EQ(square.size(), QSize(side, side));
    EXPECT_FALSE(square.hasAlphaChannel());
    EXPECT_EQ(square.pixel(0, side / 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(square.pixel(side - 1, side / 2) & 0xFFFFFF, 0xFFFFFFu);
  }
  // Smooth: the edge between black and white is blended.
  const QImage blended = ResizeSquare(picture, 7);
  EXPECT_GT(qRed(blended.pixel(3, 3)), 0);
  EXPECT_LT(qRed(blended.pixel(3, 3)), 255);
  EXPECT_EQ(ResizeSquare(picture, 1).size(), QSize(1, 1));
  // A side of 0 gives a null picture, not an empty image of some other size.
  EXPECT_TRUE(ResizeSquare(picture, 0).isNull());
  EXPECT_TRUE(ResizeSquare(QImage(), 150).isNull());
}

}  // namespace
}  // namespace ui::album_art
