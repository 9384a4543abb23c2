/*
 * Reads and writes the Vorbis comment list, where the vendor string and each entry carry a 32-bit
 * little-endian length before their bytes. ParseVorbisComments walks one position through the data
 * with ReadLength and ReadEntry, and BuildVorbisComments writes the same layout back.
 */
#include "media/tags/vorbis/vorbis_comments.h"

#include <QtEndian>

namespace media::tags {

namespace {
bool ReadLength(const QByteArray& data, qsizetype& pos, quint32& length) {
  if (data.size() - pos < 4) return false;
  length = qFromLittleEndian<quint32>(data.constData() + pos);
  pos += 4;
  return true;
}

bool ReadEntry(const QByteArray& data, qsizetype& pos, QByteArray& entry) {
  quint32 length = 0;
  // The length is compared as a 64-bit number, so one past the data's end fails instead of being
  // cut short.
  if (!ReadLength(data, pos, length) || length > quint64(data.size() - pos)) return false;
  entry = data.mid(pos, length);
  pos += length;
  return true;
}

void AppendLength(QByteArray& out, qsizetype length) {
  char bytes[4];
  qToLittleEndian<quint32>(static_cast<quint32>(length), bytes);
  out.append(bytes, 4);
}
}  // namespace

bool ParseVorbisComments(const QByteArray& data, qsizetype offset, VorbisComments& out, qsizetype* end,
                         int maxEntries) {
  out = {};
  qsizetype pos = offset;
  auto finish = [&](bool ok) {
    if (end) *end = pos;
    return ok;
  };
  if (offset < 0 || !ReadEntry(data, pos, out.vendor)) return finish(false);
  quint32 count = 0;
  if (!ReadLength(data, pos, count)) return finish(false);
  for (quint32 i = 0; i < count; ++i) {
    // The vendor counts as the first entry: with maxEntries 3, comments 0 and 1 are read and the
    // loop stops at i = 2; with 0 or 1, no comment is read.
    if (maxEntries >= 0 && qint64(i) + 1 >= maxEntries) break;
    QByteArray entry;
    const qsizetype before = pos;
    if (!ReadEntry(data, pos, entry)) {
      // ReadEntry may already have moved past the length field, so this reset leaves End right
      // after the last whole entry.
      pos = before;
      return finish(false);
    }
    out.comments.append(entry);
  }
  return finish(true);
}

QByteArray BuildVorbisComments(const VorbisComments& list) {
  QByteArray out;
  AppendLength(out, list.vendor.size());
  out.append(list.vendor);
  AppendLength(out, list.comments.size());
  for (const QByteArray& entry : list.comments) {
    AppendLength(out, entry.size());
    out.append(entry);
  }
  return out;
}

QString VorbisCommentKey(const QByteArray& entry) {
  const qsizetype at = entry.indexOf('=');
  return at < 0 ? QString() : QString::fromUtf8(entry.constData(), at);
}

QByteArray VorbisCommentValue(const QByteArray& entry) {
  const qsizetype at = entry.indexOf('=');
  return at < 0 ? QByteArray() : entry.mid(at + 1);
}

bool VorbisCommentHasSeparator(const QByteArray& entry) { return entry.contains('='); }

QByteArray MakeVorbisComment(const QString& key, const QString& value) { return key.toUtf8() + '=' + value.toUtf8(); }

}  // namespace media::tags
