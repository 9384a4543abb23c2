/*
 * Pure picture edits, each returning a new image and a null one for null input: cropping one edge
 * line, trimming a near-white border, and scaling to a square.
 */
#include "ui/operations/album_art/picture_edit.h"

#include <QRect>

namespace ui::album_art {

namespace {

// The span of Length after one pixel is removed at each end, kept at one pixel at least.
std::pair<int, int> innerSpan(int length) {
  // e.g. a length of 10 gives {1, 8}; a length of 2 or 1 gives {0, 1}.
  if (length >= 3) return {1, length - 2};
  return {0, 1};
}

}  // namespace

QImage CropOneLine(const QImage& picture, CropSide side) {
  if (picture.isNull()) return QImage();
  const int w = picture.width();
  const int h = picture.height();
  switch (side) {
    case CropSide::Left:
      // A picture one pixel wide comes back unchanged; the same rule holds for height below.
      return w > 1 ? picture.copy(1, 0, w - 1, h) : picture;
    case CropSide::Right:
      return w > 1 ? picture.copy(0, 0, w - 1, h) : picture;
    case CropSide::Top:
      return h > 1 ? picture.copy(0, 1, w, h - 1) : picture;
    case CropSide::Bottom:
      return h > 1 ? picture.copy(0, 0, w, h - 1) : picture;
  }
  return picture;
}

bool IsWhiteSpacePixel(QRgb pixel) {
  // Alpha is not looked at; each colour channel must reach kWhiteChannelMin.
  return qRed(pixel) >= kWhiteChannelMin && qGreen(pixel) >= kWhiteChannelMin && qBlue(pixel) >= kWhiteChannelMin;
}

QImage TrimWhiteSpace(const QImage& picture) {
  if (picture.isNull()) return QImage();
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  const int w = source.width();
  const int h = source.height();
  // The bounds start outside the picture, so the first non-white pixel pulls them in; right left
  // at -1 means every pixel is white.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (IsWhiteSpacePixel(line[x])) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  QRect bounds;
  // An all-white picture, or content touching all four edges, loses one pixel per side instead, so
  // trimming again still shrinks it; e.g. 100x80 gives QRect(1, 1, 98, 78).
  if (right < 0 || (left == 0 && top == 0 && right == w - 1 && bottom == h - 1)) {
    const auto [x, width] = innerSpan(w);
    const auto [y, height] = innerSpan(h);
    bounds = QRect(x, y, width, height);
  } else {
    bounds = QRect(QPoint(left, top), QPoint(right, bottom));
  }
  // The copy is taken from the input, not the converted image, so the input's format is kept.
  return picture.copy(bounds);
}

QImage ResizeSquare(const QImage& picture, int side) {
  if (picture.isNull() || side < 1) return QImage();
  // The aspect ratio is not kept: e.g. 200x100 with side 50 becomes 50x50.
  return picture.convertToFormat(QImage::Format_RGB32)
      .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace ui::album_art
