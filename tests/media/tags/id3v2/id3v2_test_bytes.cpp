/*
 * Builds raw ID3v2 bytes for hand-made test fixtures, from size fields up to whole tags.
 * `Syncsafe` and `BigEndian` encode the 4-byte sizes, and `Frame` and `Frame22` wrap payloads in
 * frame headers. `Tag` wraps the joined frames in a tag header. The text helpers produce payloads
 * and `Unsynchronise` rewrites finished bytes.
 */
#include "tests/media/tags/id3v2/id3v2_test_bytes.h"

namespace id3v2_tests {

// Fills from the last byte with 7 bits each, so every byte's top bit stays clear; 1 << 20 gives 00
// 40 00 00. Bits above the 28th are dropped.
QByteArray Syncsafe(quint32 value) {
  QByteArray out(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= 7) out[i] = static_cast<char>(value & 0x7F);
  return out;
}

// Most significant byte first; 258 gives 00 00 01 02.
QByteArray BigEndian(quint32 value) {
  QByteArray out(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= 8) out[i] = static_cast<char>(value & 0xFF);
  return out;
}

// The size counts the payload only, not the 10-byte header. Below 128 bytes both size encodings
// give identical bytes.
QByteArray Frame(int major, const QByteArray& id, const QByteArray& payload, quint16 flags) {
  const auto size = static_cast<quint32>(payload.size());
  return id + (major >= 4 ? Syncsafe(size) : BigEndian(size)) + static_cast<char>(flags >> 8) +
         static_cast<char>(flags & 0xFF) + payload;
}

// The 24-bit size keeps only the low byte of each shift, so sizes of 2^24 and above lose their top
// bits.
QByteArray Frame22(const QByteArray& id, const QByteArray& payload) {
  const auto size = static_cast<quint32>(payload.size());
  return id + static_cast<char>(size >> 16) + static_cast<char>(size >> 8 & 0xFF) + static_cast<char>(size & 0xFF) +
         payload;
}

// The header size excludes the 10 header bytes but includes padding; body 12 and padding 100 store
// 112 and give 122 bytes in all.
QByteArray Tag(int major, const QByteArray& body, int padding, quint8 flags) {
  QByteArray tag = "ID3";
  tag += static_cast<char>(major);
  tag += '\0';
  tag += static_cast<char>(flags);
  tag += Syncsafe(static_cast<quint32>(body.size() + padding));
  return tag + body + QByteArray(padding, '\0');
}

QByteArray Latin1Text(const QString& text) { return QByteArray(1, '\0') + text.toLatin1(); }

// Emits each UTF-16 code unit low byte first, so characters outside the BMP come out as their two
// surrogate units.
QByteArray Utf16LE(const QString& text) {
  QByteArray out;
  for (QChar c : text) {
    out += static_cast<char>(c.unicode() & 0xFF);
    out += static_cast<char>(c.unicode() >> 8);
  }
  return out;
}

QByteArray Utf16Text(const QString& text) { return QByteArray("\x01\xFF\xFE", 3) + Utf16LE(text); }

// The 00 is inserted after FF when FF is the last byte, precedes 00, or precedes a byte of E0 or
// above. FF E0 becomes FF 00 E0 and FF 41 stays as it is.
QByteArray Unsynchronise(const QByteArray& data) {
  QByteArray out;
  for (qsizetype i = 0; i < data.size(); ++i) {
    out += data[i];
    if (static_cast<quint8>(data[i]) == 0xFF &&
        (i + 1 == data.size() || data[i + 1] == '\0' || static_cast<quint8>(data[i + 1]) >= 0xE0))
      out += '\0';
  }
  return out;
}

}  // namespace id3v2_tests
