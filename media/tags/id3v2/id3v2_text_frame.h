#pragma once
// Text information frames: every ID beginning with "T" but "TXXX".

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TTxxxTag : public TEncodingTag {
 public:
  TTxxxTag();
  TTxxxTag(const QByteArray& frameId, const QString& text);
  // The values of the frame; a version 4 frame with several holds them
  // separated by NUL characters.
  QString Text() const { return text_; }
  void SetText(const QString& text) { SetField(text_, text); }

 protected:
  void ReadFields(const QByteArray& payload) override;
  QByteArray WriteFields() const override;

 private:
  QString text_;
};

}  // namespace media::tags
