#pragma once
// User-defined frames, "TXXX" (description and text value) and "WXXX"
// (description and address). Both carry one encoding byte; the description is
// in that encoding, and so is a TXXX value, while a WXXX address is ISO-8859-1.

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TWXXXTag : public TEncodingTag {
 public:
  TWXXXTag();
  TWXXXTag(const QString& url, const QString& description);
  // A TXXX frame holding Description and Value.
  static TWXXXTag* NewUserText(const QString& description, const QString& value);

  QString URL() const { return url_; }
  void SetURL(const QString& url) { SetField(url_, url); }
  QString URL_Description() const { return description_; }
  void SetURL_Description(const QString& description) { SetField(description_, description); }

 protected:
  void ReadFields(const QByteArray& payload) override;
  QByteArray WriteFields() const override;

 private:
  bool IsUserText() const { return TagID() == "TXXX"; }
  QString description_;
  QString url_;
};

}  // namespace media::tags
