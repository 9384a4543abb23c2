#pragma once
// The raw content of the last embedded picture a tag reader met, shared by the
// readers and the album-art code. Main thread only, like the tag readers.

#include <QByteArray>

namespace media::tags {

extern QByteArray EmbeddedPictureData;

}  // namespace media::tags
