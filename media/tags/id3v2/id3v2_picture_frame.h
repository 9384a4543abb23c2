#pragma once
// Attached pictures ("APIC"): encoding byte, MIME type, picture type, a
// description in the frame's encoding and the picture bytes.

#include <QBuffer>
#include <memory>

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TAPICTag : public TEncodingTag {
 public:
  TAPICTag();
  TAPICTag(const QByteArray& data, std::uint8_t pictureType, const QString& mime, const QString& description);

  QString MIME() const { return mime_; }
  void SetMIME(const QString& mime) { SetField(mime_, mime.toLower()); }
  // Picture types 0..20 of the standard; any other byte reads as 0.
  std::uint8_t PictureInfo() const { return pictureType_; }
  void SetPictureInfo(std::uint8_t type) { SetField(pictureType_, type); }
  QString Description() const { return description_; }
  void SetDescription(const QString& description) { SetField(description_, description); }
  // A new buffer holding a copy of the picture bytes; the caller owns it.
  std::unique_ptr<QBuffer> PictureData() const;
  const QByteArray& PictureBytes() const;
  void SetPictureData(const QByteArray& data);

 protected:
  void ReadFields(const QByteArray& payload) override;
  QByteArray WriteFields() const override;

 private:
  QString mime_;
  std::uint8_t pictureType_ = 0;
  QString description_;
  // A read frame keeps its payload (shared with the bytes kept for writing it
  // back) and copies the picture out of it only when someone asks for it.
  mutable QByteArray data_;
  mutable QByteArray payload_;
  mutable qsizetype dataAt_ = -1;  // where the picture starts in payload_; -1 when data_ holds it
};

}  // namespace media::tags
