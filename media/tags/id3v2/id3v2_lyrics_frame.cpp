/*
 * Reads a USLT payload with the comment frame's layout, except for one that IsBareTextLyrics
 * accepts, which is read as an encoding byte followed by text.
 */
#include "media/tags/id3v2/id3v2_lyrics_frame.h"

#include "media/tags/id3v2/id3v2_conversions.h"

namespace media::tags {

TUSLTTag::TUSLTTag() { SetTagID(QByteArrayLiteral("USLT")); }

TUSLTTag::TUSLTTag(const QByteArray& language, const QString& description, const QString& lyrics)
    : TCOMMTag(language, description, lyrics) {
  SetTagID(QByteArrayLiteral("USLT"));
  LookUpDescriptions();
}

void TUSLTTag::ReadFields(const QByteArray& payload) {
  if (!IsBareTextLyrics(payload)) return TCOMMTag::ReadFields(payload);
  const TTextEncoding encoding = TakeEncoding(payload);
  // Bare text carries no language, so it becomes three zero bytes.
  language_ = QByteArray(3, '\0');
  description_.clear();
  comment_ = ReadEncodedStrings(payload, 1, encoding);
}

}  // namespace media::tags
