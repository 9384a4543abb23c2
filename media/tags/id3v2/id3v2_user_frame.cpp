/*
 * Reads and writes user-defined frames under both the WXXX and TXXX IDs. Each is an encoding byte,
 * a terminated description, then either a Latin-1 URL or, for user text, values in the frame's
 * encoding. NewUserText builds the TXXX form by changing the ID after construction.
 */
#include "media/tags/id3v2/id3v2_user_frame.h"

namespace media::tags {

TWXXXTag::TWXXXTag() { SetTagID(QByteArrayLiteral("WXXX")); }

TWXXXTag::TWXXXTag(const QString& url, const QString& description) : description_(description), url_(url) {
  SetTagID(QByteArrayLiteral("WXXX"));
  LookUpDescriptions();
}

TWXXXTag* TWXXXTag::NewUserText(const QString& description, const QString& value) {
  // The frame is allocated with new and returned as a raw pointer, so the caller owns it.
  auto* frame = new TWXXXTag(value, description);
  frame->SetTagID(QByteArrayLiteral("TXXX"));
  frame->LookUpDescriptions();
  return frame;
}

void TWXXXTag::ReadFields(const QByteArray& payload) {
  const TTextEncoding encoding = TakeEncoding(payload);
  const DecodedString description = ReadEncodedString(payload, 1, encoding);
  description_ = description.text;
  utf16BigEndian_ = description.bigEndian;
  const qsizetype at = 1 + description.consumed;
  url_ = IsUserText() ? ReadEncodedStrings(payload, at, encoding) : ReadLatin1String(payload, at).text;
}

QByteArray TWXXXTag::WriteFields() const {
  // The encoding must fit the description, and the value too for user text, since both are written
  // in it; a URL is always written as Latin-1.
  const TTextEncoding encoding = ChooseEncoding(IsUserText() ? description_ + url_ : description_);
  QByteArray out(1, static_cast<char>(EncodingToByte(encoding)));
  out += EncodeString(description_, encoding, true);
  out += IsUserText() ? EncodeString(url_, encoding, false) : url_.toLatin1();
  return out;
}

}  // namespace media::tags
