#pragma once
// The Vorbis comment list shared by FLAC and Ogg Vorbis: a vendor string and
// "KEY=value" entries, every length a 32-bit little-endian number. Entries are
// kept as the raw bytes found, so a save can write back verbatim what it does
// not change.

#include <QByteArray>
#include <QList>
#include <QString>

namespace media::tags {

struct VorbisComments {
  QByteArray vendor;
  QList<QByteArray> comments;
};

// Reads the list that starts at Offset. At most MaxEntries entries are read,
// the vendor string counting as the first (negative: no limit). False when the
// data ends early; what was read whole stays in Out. End receives the offset
// after the last entry read.
bool ParseVorbisComments(const QByteArray& data, qsizetype offset, VorbisComments& out, qsizetype* end = nullptr,
                         int maxEntries = -1);
QByteArray BuildVorbisComments(const VorbisComments& list);

// The text before the first "=" of an entry; empty when it has none.
QString VorbisCommentKey(const QByteArray& entry);
// The bytes after the first "=".
QByteArray VorbisCommentValue(const QByteArray& entry);
bool VorbisCommentHasSeparator(const QByteArray& entry);
QByteArray MakeVorbisComment(const QString& key, const QString& value);

}  // namespace media::tags
