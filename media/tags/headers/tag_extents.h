#pragma once
// Where the tags around an audio stream begin and end, found from their
// headers alone, so the stream readers can step over them.

#include <QtGlobal>

#include "core/byte_stream.h"

namespace media::tags {

// Bytes of the ID3v2 tag at the start of the stream (header, body and footer);
// 0 when there is none or its size runs past the end.
qint64 LeadingId3v2Size(core::ByteStream& stream);
// The same for a tag at Position.
qint64 Id3v2SizeAt(core::ByteStream& stream, qint64 position);

// The stream ends with a 128-byte "TAG" record.
bool HasId3v1Record(core::ByteStream& stream);

// Bytes of the APEv2 tag (header included) that ends right before the ID3v1
// record, or at the end of the stream; 0 when there is none or it is damaged.
qint64 TrailingApeTagSize(core::ByteStream& stream);

}  // namespace media::tags
