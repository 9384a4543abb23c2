/*
 * Reads and writes text information frames: an encoding byte followed by one or more strings in
 * that encoding.
 */
#include "media/tags/id3v2/id3v2_text_frame.h"

namespace media::tags {

TTxxxTag::TTxxxTag() { SetTagID(QByteArrayLiteral("Txxx")); }

TTxxxTag::TTxxxTag(const QByteArray& frameId, const QString& text) : text_(text) {
  SetTagID(frameId);
  LookUpDescriptions();
}

void TTxxxTag::ReadFields(const QByteArray& payload) {
  const TTextEncoding encoding = TakeEncoding(payload);
  // Strings start after the encoding byte; several come back NUL-joined, and a big-endian mark is
  // remembered for writing.
  text_ = ReadEncodedStrings(payload, 1, encoding, &utf16BigEndian_);
}

QByteArray TTxxxTag::WriteFields() const {
  const TTextEncoding encoding = ChooseEncoding(text_);
  // No terminator follows the last value.
  return QByteArray(1, static_cast<char>(EncodingToByte(encoding))) + EncodeString(text_, encoding, false);
}

}  // namespace media::tags
