/*
 * Converts between the bytes of a single-byte code page and QString, one byte per UTF-16 unit.
 * Bytes below 0x80 and from 0xA0 up keep their value as the code point, and 0x80..0x9F are looked
 * up in a 32-entry table. The reverse direction tests those two ranges first and then searches the
 * table, through the AnsiByteOf helper that TextToAnsi and FitsAnsi share.
 */
#include "core/ansi_codec.h"

#include <array>

namespace core {

namespace {
// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte for a code point, or -1 when the page has none.
int AnsiByteOf(char16_t c) {
  // Values 0x80..0x9F fall through to the table search, so such a character maps back only when
  // the table holds it.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return 0x80 + i;
  return -1;
}
}  // namespace

QString AnsiToText(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  if (bytes.isEmpty()) return out;
  QChar* to = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    // For example, byte 0xE9 gives U+00E9, while byte 0x85 reads table entry 0x85 - 0x80 = 5.
    to[i] = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
  }
  return out;
}

QByteArray TextToAnsi(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    // A valid surrogate pair is one character outside the page, so it yields a single '?' and the
    // low half is skipped.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out.append('?');
      ++i;
      continue;
    }
    int b = AnsiByteOf(c);
    out.append(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool FitsAnsi(const QString& text) {
  // Works per UTF-16 unit, so either half of a surrogate pair already fails.
  for (QChar c : text)
    if (AnsiByteOf(c.unicode()) < 0) return false;
  return true;
}

}  // namespace core
