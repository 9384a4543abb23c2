#pragma once
// Comment frames ("COMM"): encoding byte, three language bytes, a description
// and the comment, both in the frame's encoding.

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TCOMMTag : public TEncodingTag {
 public:
  TCOMMTag();
  TCOMMTag(const QByteArray& language, const QString& description, const QString& comment);

  QByteArray LanguageID() const { return language_; }
  void SetLanguageID(const QByteArray& language) { SetField(language_, language.leftJustified(3, '\0', true)); }
  QString Description() const { return description_; }
  void SetDescription(const QString& description) { SetField(description_, description); }
  QString Comment() const { return comment_; }
  void SetComment(const QString& comment) { SetField(comment_, comment); }

 protected:
  void ReadFields(const QByteArray& payload) override;
  QByteArray WriteFields() const override;
  QByteArray language_ = QByteArray(3, '\0');
  QString description_;
  QString comment_;
};

}  // namespace media::tags
