#pragma once
// Unsynchronised lyrics ("USLT"): the layout of a comment frame, with the
// lyrics in place of the comment.

#include "media/tags/id3v2/id3v2_comment_frame.h"

namespace media::tags {

class TUSLTTag : public TCOMMTag {
 public:
  TUSLTTag();
  TUSLTTag(const QByteArray& language, const QString& description, const QString& lyrics);
  QString Lyrics() const { return Comment(); }

 protected:
  void ReadFields(const QByteArray& payload) override;
};

}  // namespace media::tags
