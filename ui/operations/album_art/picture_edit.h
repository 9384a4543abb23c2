#pragma once
// The picture editor's changes to its working picture: crop a line off one
// side, trim the white border, resize to a square. Each returns the new
// picture and never goes below one pixel a side.

#include <QImage>

namespace ui::album_art {

enum class CropSide { Left, Top, Bottom, Right };

// Picture less one column (Left, Right) or row (Top, Bottom) on Side; the
// picture unchanged when that side is one pixel long; null for a null picture.
QImage CropOneLine(const QImage& picture, CropSide side);

// Trim counts a pixel as white space when each of its channels is at least
// this value (so a light grey from 183 up is white, saturated blue is not).
inline constexpr int kWhiteChannelMin = 183;
bool IsWhiteSpacePixel(QRgb pixel);

// Picture cut to the columns and rows that hold a pixel that is not white
// space. When there is none, or the border is not white on any side, one
// pixel is removed on each side instead (down to one pixel a side).
QImage TrimWhiteSpace(const QImage& picture);

// The sizes of the editor's resize menu (besides the window's size).
inline constexpr int kSquareSizes[] = {1000, 500, 250, 150};

// Picture scaled smoothly (bilinear) to a square of Side pixels, in 24-bit
// colour; null for a null picture or a side below 1.
QImage ResizeSquare(const QImage& picture, int side);

}  // namespace ui::album_art
