#pragma once
// Decoding and encoding of album art and logos. Everything works on QImage and
// is safe on any thread (the library scan makes thumbnails on workers).

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/image/image_type.h"

namespace platform::image {

// Limits that keep a hostile or broken file from taking the memory: a file
// larger than kMaxImageFileBytes is not read, a picture whose decoded pixels
// would need more than the allocation limit (in megabytes) is refused, and so
// is one larger than any cover or than its bytes can hold (picture_bounds.h).
inline constexpr qint64 kMaxImageFileBytes = 64 * 1024 * 1024;
inline constexpr int kDefaultAllocationLimitMb = 256;

// The picture in Data, decoded as the type its bytes show (JPEG, PNG, BMP or
// GIF, the first frame of an animation); a null image when the bytes are no
// such picture, are broken, or would exceed a limit (then Refusal, when
// given, receives why, in a few words).
QImage DecodeImage(const QByteArray& data, int allocationLimitMb = kDefaultAllocationLimitMb,
                   QString* refusal = nullptr);
// The same for a file; null when it is missing, unreadable, not a regular
// file or larger than kMaxImageFileBytes.
QImage DecodeImageFile(const QString& path, int allocationLimitMb = kDefaultAllocationLimitMb,
                       QString* refusal = nullptr);
// The same for the file named NativeName, its bytes as the system has them
// (core::EncodeFileName: a name that is no UTF-8 keeps them).
QImage DecodeImageFile(const QByteArray& nativeName, int allocationLimitMb = kDefaultAllocationLimitMb,
                       QString* refusal = nullptr);
// DecodeImageFile gives a picture.
bool ImageFileDecodes(const QString& path);

// The picture in Data decoded to be shown at Size (by ResampleLanczos3): a
// JPEG comes at the smallest whole number of eighths of its size that keeps
// three pixels for every pixel of Size along each side, at a fraction of the
// work and memory; other types come whole. OwnSize receives the picture's
// own size.
QImage DecodeImageToShow(const QByteArray& data, QSize size, int allocationLimitMb = kDefaultAllocationLimitMb,
                         QSize* ownSize = nullptr, QString* refusal = nullptr);
QImage DecodeImageFileToShow(const QString& path, QSize size);
QImage DecodeImageFileToShow(const QByteArray& nativeName, QSize size);

// A baseline (not progressive) JPEG of Image at Quality (0..100); empty when
// Image is null or cannot be written. Transparent parts lose their alpha.
QByteArray EncodeJpeg(const QImage& image, int quality = 75);

// A PNG of Image (alpha kept); empty when Image is null or cannot be written.
QByteArray EncodePng(const QImage& image);

// An uncompressed bottom-up BMP of Image with BitsPerPixel 24 (a 40-byte info
// header, no alpha) or 32 (a version 5 header whose bit fields name the alpha
// channel; straight, not premultiplied alpha). Empty for a null image, other
// depths, or a picture whose file would pass kMaxImageFileBytes.
QByteArray EncodeBmp(const QImage& image, int bitsPerPixel = 24);
inline QByteArray EncodeBmp32(const QImage& image) { return EncodeBmp(image, 32); }
// A 32-bit BMP of the oldest layout (a 40-byte info header, BI_RGB), as the
// header button pictures are stored: every reader takes it, the fourth byte
// of each pixel is unused (0) and readers show the picture opaque.
QByteArray EncodeBmp32Opaque(const QImage& image);

// Image encoded as Type: JPEG at JpegQuality, PNG, or a 24-bit BMP; empty for
// None, GIF (not written) or when the encoder gives nothing.
QByteArray EncodeImage(const QImage& image, ImageType type, int jpegQuality = 75);

// Image resampled to Size with a separable Lanczos filter of radius 3 (the
// filter widens when shrinking, so a thumbnail does not alias). A null image
// or an empty size gives a null image, and so does a resampling whose
// working memory (the picture as floats, the pass between, the result) would
// exceed the allocation limit in megabytes. A side more than three times its
// target is first averaged down by whole pixels, so the cost follows the
// target's size: a 1 x 1,000,000 strip costs about one read of its pixels.
// Palette, grey and one-bit pictures are averaged from their own pixels and
// other formats a band of rows at a time, so a large picture is never held
// in 32 bits whole.
QImage ResampleLanczos3(const QImage& image, QSize size, int allocationLimitMb = kDefaultAllocationLimitMb);

}  // namespace platform::image
