/*
 * Builds frames that keep their payload unparsed, under the given frame ID.
 */
#include "media/tags/id3v2/id3v2_unknown_frame.h"

namespace media::tags {

TUnknownTag::TUnknownTag() { SetTagID(QByteArrayLiteral("UKWN")); }

TUnknownTag::TUnknownTag(const QByteArray& frameId, const QByteArray& data) : data_(data) {
  SetTagID(frameId);
  LookUpDescriptions();
}

}  // namespace media::tags
