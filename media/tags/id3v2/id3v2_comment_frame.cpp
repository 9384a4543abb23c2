/*
 * Reads and writes the fields of a COMM frame. ReadFields splits the payload into language,
 * description and comment, and WriteFields builds it back behind one encoding byte that serves
 * both texts.
 */
#include "media/tags/id3v2/id3v2_comment_frame.h"

namespace media::tags {

TCOMMTag::TCOMMTag() { SetTagID(QByteArrayLiteral("COMM")); }

TCOMMTag::TCOMMTag(const QByteArray& language, const QString& description, const QString& comment)
    : language_(language.leftJustified(3, '\0', true)), description_(description), comment_(comment) {
  SetTagID(QByteArrayLiteral("COMM"));
  LookUpDescriptions();
}

void TCOMMTag::ReadFields(const QByteArray& payload) {
  const TTextEncoding encoding = TakeEncoding(payload);
  // The language is always three bytes, padded with NUL or cut.
  language_ = payload.mid(1, 3).leftJustified(3, '\0', true);
  const DecodedString description = ReadEncodedString(payload, 4, encoding);
  description_ = description.text;
  utf16BigEndian_ = description.bigEndian;
  comment_ = ReadEncodedStrings(payload, 4 + description.consumed, encoding);
}

QByteArray TCOMMTag::WriteFields() const {
  // The encoding is chosen for description and comment together because the single leading byte
  // applies to both.
  const TTextEncoding encoding = ChooseEncoding(description_ + comment_);
  QByteArray out(1, static_cast<char>(EncodingToByte(encoding)));
  out += language_;
  out += EncodeString(description_, encoding, true);
  out += EncodeString(comment_, encoding, false);
  return out;
}

}  // namespace media::tags
