#include "media/tags/id3v2/id3v2_url_frame.h"

namespace media::tags {

TWURLTag::TWURLTag() { SetTagID(QByteArrayLiteral("WOAR")); }

TWURLTag::TWURLTag(const QByteArray& frameId, const QString& text) : text_(text) {
  SetTagID(frameId);
  LookUpDescriptions();
}

// Some writers end the address with a zero byte; it is not part of it.
void TWURLTag::ReadFields(const QByteArray& payload) { text_ = ReadLatin1String(payload, 0).text; }

QByteArray TWURLTag::WriteFields() const { return text_.toLatin1(); }

}  // namespace media::tags
