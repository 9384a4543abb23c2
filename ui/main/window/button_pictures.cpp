// The built-in button pictures, drawn here: a round button with the
// command's sign for the header, a plain sign for the view buttons. Under the
// mouse the header's button lights up and the view buttons' sign turns white.

#include "ui/main/window/button_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

// ---- TImageList -------------------------------------------------------------------------------------

QImage TImageList::Picture(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[std::size_t(index)];
}

void TImageList::Add(const QImage& image) {
  images_.push_back(image.size() == QSize(width_, height_)
                        ? image
                        : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool TImageList::Replace(int index, const QImage& image) {
  if (index < 0 || index >= Count() || image.isNull()) return false;
  images_[std::size_t(index)] = image.size() == QSize(width_, height_)
                                    ? image
                                    : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return true;
}

namespace {

QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(b);
  path.lineTo(c);
  path.closeSubpath();
  return path;
}

// The sign of header picture Index inside a 32 x 32 picture, centred on (16, 16).
QPainterPath HeaderSign(int index) {
  QPainterPath sign;
  switch (index) {
    case kPictureMenu:
      for (int y : {10, 15, 20}) sign.addRoundedRect(QRectF(9, y, 14, 2.5), 1, 1);
      break;
    case kPicturePrev:
      sign.addRect(QRectF(9, 10, 3, 12));
      sign.addPath(Triangle({22, 10}, {22, 22}, {12.5, 16}));
      break;
    case kPictureStop:
      sign.addRect(QRectF(10.5, 10.5, 11, 11));
      break;
    case kPicturePause:
      sign.addRect(QRectF(10, 10, 4, 12));
      sign.addRect(QRectF(18, 10, 4, 12));
      break;
    case kPicturePlay:
      sign.addPath(Triangle({12, 9}, {12, 23}, {23.5, 16}));
      break;
    case kPictureNext:
      sign.addPath(Triangle({10, 10}, {10, 22}, {19.5, 16}));
      sign.addRect(QRectF(20, 10, 3, 12));
      break;
    case kPictureClose: {
      // Two crossing bars.
      QPainterPath bar;
      bar.addRoundedRect(QRectF(-7.5, -1.5, 15, 3), 1, 1);
      for (qreal angle : {45.0, -45.0}) {
        QTransform t;
        t.translate(16, 16);
        t.rotate(angle);
        sign.addPath(t.map(bar));
      }
      sign.setFillRule(Qt::WindingFill);
      break;
    }
    default:
      break;
  }
  return sign;
}

QImage MakeHeaderPicture(int index, bool hover) {
  QImage image = Blank(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(2.5, 2.5, 27, 27);
  if (hover) {
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.setBrush(QColor(255, 255, 255, 70));
  } else {
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.setBrush(QColor(0, 0, 0, 90));
  }
  p.drawEllipse(ring);
  p.setPen(Qt::NoPen);
  p.setBrush(hover ? QColor(255, 255, 255) : QColor(215, 215, 215));
  p.drawPath(HeaderSign(index));
  return image;
}

// The sign of view picture Index inside a 24 x 24 picture.
void DrawViewSign(QPainter& p, int index, const QColor& ink) {
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  switch (index) {
    case kViewSongs:
      // A list: a dot and a line per row.
      for (int y : {6, 11, 16}) {
        p.drawEllipse(QRectF(4, y, 3, 3));
        p.drawRect(QRectF(9, y + 0.5, 11, 2));
      }
      break;
    case kViewAlbumWiki: {
      // A disc with its hole.
      QPainterPath disc;
      disc.addEllipse(QRectF(3, 3, 18, 18));
      disc.addEllipse(QRectF(9.5, 9.5, 5, 5));
      disc.setFillRule(Qt::OddEvenFill);
      p.drawPath(disc);
      break;
    }
    case kViewArtistWiki:
      // A person: head and shoulders.
      p.drawEllipse(QRectF(8, 3, 8, 8));
      p.drawChord(QRectF(4, 12, 16, 16), 0, 180 * 16);
      break;
    case kViewLyrics:
      // A note beside text lines.
      p.drawEllipse(QRectF(3, 15, 6, 5));
      p.drawRect(QRectF(7.5, 4, 1.8, 13));
      p.drawPath(Triangle({9.3, 4}, {14, 6.5}, {9.3, 8.5}));
      for (int y : {7, 12, 17}) p.drawRect(QRectF(14, y, 7, 1.8));
      break;
    case kViewMenu:
      // Three dots over an arrow pointing down.
      for (int x : {5, 10, 15}) p.drawEllipse(QRectF(x, 5, 4, 4));
      p.drawPath(Triangle({6, 12}, {18, 12}, {12, 19}));
      break;
    case kViewWebPage: {
      // A globe: its rim, one meridian and two parallels.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 1.8));
      p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
      p.drawEllipse(QRectF(8.5, 3.5, 7, 17));
      p.drawLine(QPointF(4, 12), QPointF(20, 12));
      p.drawLine(QPointF(6, 7.5), QPointF(18, 7.5));
      p.drawLine(QPointF(6, 16.5), QPointF(18, 16.5));
      break;
    }
    default:
      break;
  }
}

QImage MakeViewPicture(int index, bool hover) {
  QImage image = Blank(24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (hover) {
    // A dark round ground under a white sign.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40, 200));
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 5, 5);
  }
  DrawViewSign(p, index, hover ? QColor(255, 255, 255) : QColor(35, 35, 35));
  return image;
}

}  // namespace

TImageList BuiltInHeaderPictures(bool hover) {
  TImageList list(32, 32);
  for (int i = 0; i < kHeaderPictureCount; ++i) list.Add(MakeHeaderPicture(i, hover));
  return list;
}

TImageList BuiltInViewPictures(bool hover) {
  TImageList list(24, 24);
  for (int i = 0; i < kViewPictureCount; ++i) list.Add(MakeViewPicture(i, hover));
  return list;
}

}  // namespace ui
