#pragma once
// How large a picture may be before it is decoded. Album art comes from
// tags, folders and web sites, and its header may declare anything: a few
// hundred bytes can declare a picture that takes seconds and hundreds of
// megabytes to decode and make small. A picture is refused when it is larger
// than any cover (a side past 16,384 pixels, more than 64 megapixels), when
// it declares more pixels than its bytes can hold (what each type can pack
// into a byte), or when, decoded whole, it would take more than 48 MB or more
// than 28 megapixels of a byte or more each (a one-bit picture decodes at a
// fraction of that cost; a JPEG is exempt: it is decoded at a fraction of its
// size to be shown small). Inflating a PNG costs some 15 ns for each 32-bit
// pixel and 6.5 ns for each palette or grey one: either bound keeps a
// thumbnail near 0.18 s, within a quarter of a second on a busy machine.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/image/image_type.h"

namespace platform::image {

inline constexpr int kMaxPictureSide = 16384;
inline constexpr qint64 kMaxPicturePixels = 64'000'000;
inline constexpr qint64 kMaxWholeDecodeBytes = 48LL * 1024 * 1024;
inline constexpr qint64 kMaxWholeDecodePixels = 28'000'000;

// Why the picture in Data, of Type, whose header declares Declared pixels
// and which its reader decodes into Format (Format_Invalid: not known), is
// not decoded, in a few words ("the picture declares 7900 x 7900 pixels, more
// than its 4105 bytes hold"); empty when it may be decoded.
QString PictureRefusal(ImageType type, const QByteArray& data, QSize declared, QImage::Format format);

}  // namespace platform::image
