#pragma once
// The container a file's bytes are, told by their first bytes, and how much
// of an MP4 or ASF file its top-level boxes hold whole: a tag writer checks
// the first before it writes a file, the second after a writer it cannot
// watch (TagLib) changed a copy of it.

#include <QString>
#include <QtGlobal>

#include "core/byte_stream.h"

namespace media::tags {

enum class Container { Unknown, Flac, Ogg, Riff, Monkey, Musepack, WavPack, Mp4, Asf };

// What the stream holds after any ID3v2 tags in front. Unknown for an MPEG
// or ADTS stream (which has no mark of its own) and anything else that
// begins with none of the marks.
Container ContainerOf(core::ByteStream& stream);
// The container as the user knows it: "FLAC", "Ogg", "MP4" ...
QString ContainerName(Container container);

// The bytes at the end of Stream that no whole top-level box (MP4) or object
// (ASF) holds: 0 for a whole file. A file cut short leaves its last box
// claiming bytes the file lacks, and that box's bytes count here.
qint64 BytesPastWholeBoxes(core::ByteStream& stream, Container container);

}  // namespace media::tags
