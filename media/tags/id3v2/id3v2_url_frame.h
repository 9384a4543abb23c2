#pragma once
// URL link frames: every ID beginning with "W" but "WXXX". The payload is the
// address in ISO-8859-1.

#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class TWURLTag : public TTag {
 public:
  TWURLTag();
  TWURLTag(const QByteArray& frameId, const QString& text);
  QString Text() const { return text_; }
  void SetText(const QString& text) { SetField(text_, text); }

 protected:
  void ReadFields(const QByteArray& payload) override;
  QByteArray WriteFields() const override;

 private:
  QString text_;
};

}  // namespace media::tags
