#include "media/tags/embedded_picture.h"

namespace media::tags {

QByteArray EmbeddedPictureData;

}  // namespace media::tags
