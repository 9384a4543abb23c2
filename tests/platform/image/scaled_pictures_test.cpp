#include "platform/image/scaled_pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/image/image_codec.h"

namespace {

using platform::image::ScaledPictures;

QImage Picture(QRgb colour, int side = 64) {
  QImage picture(side, side, QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

TEST(ScaledPictures, APictureIsMadeOncePerSizeAndAgainWhenItChanges) {
  ScaledPictures kept;
  QImage picture = Picture(qRgb(200, 30, 30));
  const QImage first = kept.Scaled(picture, {20, 20});
  ASSERT_EQ(first.size(), QSize(20, 20));
  EXPECT_EQ(first.pixel(10, 10), qRgb(200, 30, 30));
  EXPECT_EQ(kept.Scaled(picture, {20, 20}).cacheKey(), first.cacheKey()) << "the kept picture itself";
  const QImage copy = picture;  // a copy shares the picture: the same entry
  kept.Scaled(copy, {20, 20});
  EXPECT_EQ(kept.Work(), 1);

  EXPECT_EQ(kept.Scaled(picture, {30, 10}).size(), QSize(30, 10));
  EXPECT_EQ(kept.Work(), 2) << "another size is made";

  picture.setPixel(0, 0, qRgb(0, 0, 255));  // the picture changed: a new entry
  kept.Scaled(picture, {20, 20});
  EXPECT_EQ(kept.Work(), 3);

  EXPECT_TRUE(kept.Scaled(QImage(), {20, 20}).isNull());
  EXPECT_TRUE(kept.Scaled(picture, {0, 20}).isNull());
  EXPECT_EQ(kept.Work(), 3);
}

TEST(ScaledPictures, StoredBytesAreDecodedOnceWhereverTheyComeFrom) {
  ScaledPictures kept;
  const QByteArray jpeg = platform::image::EncodeJpeg(Picture(qRgb(30, 160, 40)), 90);
  ASSERT_FALSE(jpeg.isEmpty());
  const QImage first = kept.Scaled(jpeg, {16, 16}, 64);
  ASSERT_EQ(first.size(), QSize(16, 16));
  // The same bytes read again from a table arrive in a buffer of their own.
  const QByteArray again(jpeg.constData(), jpeg.size());
  ASSERT_NE(again.constData(), jpeg.constData());
  EXPECT_EQ(kept.Scaled(again, {16, 16}, 64).cacheKey(), first.cacheKey());
  EXPECT_EQ(kept.Work(), 1);

  const QByteArray other = platform::image::EncodeJpeg(Picture(qRgb(30, 40, 160)), 90);
  EXPECT_NE(kept.Scaled(other, {16, 16}, 64).pixel(8, 8), first.pixel(8, 8));
  EXPECT_EQ(kept.Work(), 2);

  // Bytes that hold no picture show nothing, and are not decoded again at the next paint.
  const QByteArray broken("http://example.org/logo.png");
  EXPECT_TRUE(kept.Scaled(broken, {16, 16}, 64).isNull());
  EXPECT_TRUE(kept.Scaled(broken, {16, 16}, 64).isNull());
  EXPECT_EQ(kept.Work(), 3);
}

TEST(ScaledPictures, TheLeastRecentlyShownGoOnceTheBudgetIsSpent) {
  // Each 32 x 32 picture takes 4 KB and a little more: room for about three.
  ScaledPictures kept(14 * 1024);
  const QImage a = Picture(qRgb(1, 0, 0)), b = Picture(qRgb(2, 0, 0)), c = Picture(qRgb(3, 0, 0)),
               d = Picture(qRgb(4, 0, 0));
  for (const QImage* p : {&a, &b, &c}) kept.Scaled(*p, {32, 32});
  ASSERT_EQ(kept.Count(), 3U);
  kept.Scaled(a, {32, 32});  // shown again: now the most recent
  kept.Scaled(d, {32, 32});  // b, the least recently shown, makes room
  EXPECT_EQ(kept.Count(), 3U);
  const std::int64_t work = kept.Work();
  kept.Scaled(a, {32, 32});
  kept.Scaled(c, {32, 32});
  kept.Scaled(d, {32, 32});
  EXPECT_EQ(kept.Work(), work);
  kept.Scaled(b, {32, 32});
  EXPECT_EQ(kept.Work(), work + 1);

  // A picture larger than the whole budget is shown, not kept.
  EXPECT_EQ(kept.Scaled(a, {200, 200}).size(), QSize(200, 200));
  EXPECT_EQ(kept.Count(), 3U);
}

}  // namespace
