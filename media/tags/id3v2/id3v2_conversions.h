#pragma once
// Everything that brings other layouts to the one this code writes: version
// 2.2 frames to their version 2.3/2.4 IDs, and the workarounds for files that
// other programs (and earlier versions of this one) wrote against the standard.

#include <QByteArray>
#include <cstdint>

#include "core/byte_stream.h"

namespace media::tags {

// --- Version 2.2 -----------------------------------------------------------------
struct ConvertedFrame {
  QByteArray id;       // empty: the frame has no counterpart and is left out
  QByteArray payload;  // in the layout of the new ID
};
ConvertedFrame ConvertVersion22Frame(const QByteArray& id3, const QByteArray& payload);

// --- Quirks --------------------------------------------------------------------------
// The size of the version 4 frame at FrameStart from its four size bytes.
std::uint32_t Version4FrameSize(core::ByteStream& stream, qint64 frameStart, const char* sizeBytes, qint64 tagEnd);
// True for a USLT payload written as a bare text frame (encoding byte and text).
bool IsBareTextLyrics(const QByteArray& payload);

}  // namespace media::tags
