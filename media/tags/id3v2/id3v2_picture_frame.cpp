/*
 * Reads and writes attached-picture frames. Reading decodes the MIME type, picture type and
 * description, but leaves the picture inside the stored payload and records its offset.
 * PictureBytes copies the picture out the first time it is asked for. SetPictureData and
 * WriteFields both go through PictureBytes, so a pending picture is always resolved before data_
 * is replaced or written.
 */
#include "media/tags/id3v2/id3v2_picture_frame.h"

namespace media::tags {

TAPICTag::TAPICTag() { SetTagID(QByteArrayLiteral("APIC")); }

TAPICTag::TAPICTag(const QByteArray& data, std::uint8_t pictureType, const QString& mime, const QString& description)
    : mime_(mime.toLower()), pictureType_(pictureType), description_(description), data_(data) {
  SetTagID(QByteArrayLiteral("APIC"));
  LookUpDescriptions();
}

std::unique_ptr<QBuffer> TAPICTag::PictureData() const {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(PictureBytes());
  return buffer;
}

const QByteArray& TAPICTag::PictureBytes() const {
  if (dataAt_ >= 0) {
    // An offset at or past the payload's end, with no bytes after the description, gives an empty
    // picture.
    data_ = dataAt_ < payload_.size() ? payload_.mid(dataAt_) : QByteArray();
    // Clearing payload_ and setting dataAt_ to -1 makes the copy happen once; later calls return
    // data_ as it stands.
    payload_.clear();
    dataAt_ = -1;
  }
  return data_;
}

void TAPICTag::SetPictureData(const QByteArray& data) {
  // Resolves any pending offset first; otherwise a later PictureBytes would overwrite the new data
  // with the picture from the old payload.
  PictureBytes();
  SetField(data_, data);
}

void TAPICTag::ReadFields(const QByteArray& payload) {
  const TTextEncoding encoding = TakeEncoding(payload);
  const DecodedString mime = ReadLatin1String(payload, 1);
  mime_ = mime.text;
  qsizetype at = 1 + mime.consumed;
  // A payload ending right after the MIME type reads picture type 0; bytes above 20 also become 0.
  const auto type = at < payload.size() ? static_cast<std::uint8_t>(payload[at]) : std::uint8_t{0};
  pictureType_ = type <= 20 ? type : 0;
  ++at;
  const DecodedString description = ReadEncodedString(payload, at, encoding);
  description_ = description.text;
  utf16BigEndian_ = description.bigEndian;
  at += description.consumed;
  data_.clear();
  payload_ = payload;
  dataAt_ = at;
}

QByteArray TAPICTag::WriteFields() const {
  const TTextEncoding encoding = ChooseEncoding(description_);
  QByteArray out(1, static_cast<char>(EncodingToByte(encoding)));
  out += mime_.toLatin1() + '\0';
  out += static_cast<char>(pictureType_);
  out += EncodeString(description_, encoding, true);
  out += PictureBytes();
  return out;
}

}  // namespace media::tags
