/*
 * Reads and writes private frames as a zero-terminated Latin-1 owner followed by the owner's raw
 * bytes.
 */
#include "media/tags/id3v2/id3v2_private_frame.h"

namespace media::tags {

TPRIVTag::TPRIVTag() { SetTagID(QByteArrayLiteral("PRIV")); }

TPRIVTag::TPRIVTag(const QString& owner, const QByteArray& data) : owner_(owner), data_(data) {
  SetTagID(QByteArrayLiteral("PRIV"));
  LookUpDescriptions();
}

void TPRIVTag::ReadFields(const QByteArray& payload) {
  const DecodedString owner = ReadLatin1String(payload, 0);
  owner_ = owner.text;
  // With no zero byte the owner takes the whole payload, and mid past the end leaves data_ empty.
  data_ = payload.mid(owner.consumed);
}

QByteArray TPRIVTag::WriteFields() const { return owner_.toLatin1() + '\0' + data_; }

}  // namespace media::tags
