/*
 * Provides the byte-level codecs for ID3v2: syncsafe and big-endian integers, unsynchronisation
 * removal, the encoding byte, and string decoding and encoding in the four text encodings. Frame
 * classes read fields with ReadEncodedString or ReadLatin1String. Both report the bytes they
 * consumed, so the caller can step to the next field. ReadEncodedStrings repeats this to the
 * payload's end. EncodeString writes values back, with a byte-order mark before each UTF-16 value.
 */
#include "media/tags/id3v2/id3v2_types.h"

#include "core/ansi_codec.h"
#include "core/value_helpers.h"

namespace media::tags {

namespace {
std::uint8_t U8(char c) { return static_cast<std::uint8_t>(c); }

bool IsAscii(QByteArrayView bytes) {
  for (char c : bytes)
    if (U8(c) >= 0x80) return false;
  return true;
}

// Encoding 0 is ISO-8859-1 by the standard, but Windows taggers put their code
// page there and older versions of this program put UTF-8 there; both read right.
QString DecodeSingleByte(QByteArrayView bytes) {
  // Pure ASCII goes to the code-page decoder, even though it is valid UTF-8. Only bytes with the
  // top bit set that also form valid UTF-8 are decoded as UTF-8.
  if (!IsAscii(bytes) && core::IsValidUtf8(QByteArray::fromRawData(bytes.data(), bytes.size())))
    return QString::fromUtf8(bytes);
  return core::AnsiToText(bytes);
}

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian) {
  // An odd trailing byte is dropped: 5 bytes give 2 characters.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  QChar* out = text.data();
  const char* in = bytes.data();
  for (qsizetype i = 0; i < text.size(); ++i, in += 2) {
    const auto lo = U8(in[bigEndian ? 1 : 0]);
    const auto hi = U8(in[bigEndian ? 0 : 1]);
    out[i] = QChar(static_cast<char16_t>(lo | hi << 8));
  }
  return text;
}
}  // namespace

std::uint32_t SyncsafeDecode(const char* data, int bytes) {
  std::uint32_t value = 0;
  // Example: bytes 00 00 02 01 give 2<<7 | 1 = 257. The top bit of each byte is masked off.
  for (int i = 0; i < bytes; ++i) value = (value << 7) | (U8(data[i]) & 0x7Fu);
  return value;
}

QByteArray SyncsafeEncode(std::uint32_t value, int bytes) {
  QByteArray out(bytes, '\0');
  for (int i = bytes - 1; i >= 0; --i) {
    // Bits beyond 7 per byte are lost, so a value of 2^28 or more does not fit in 4 bytes.
    out[i] = static_cast<char>(value & 0x7F);
    value >>= 7;
  }
  return out;
}

bool IsSyncsafe(const char* data, int bytes) {
  for (int i = 0; i < bytes; ++i)
    if (U8(data[i]) & 0x80) return false;
  return true;
}

std::uint32_t BigEndian32(const char* data) {
  return std::uint32_t{U8(data[0])} << 24 | std::uint32_t{U8(data[1])} << 16 | std::uint32_t{U8(data[2])} << 8 |
         U8(data[3]);
}

QByteArray BigEndianBytes(std::uint32_t value, int bytes) {
  QByteArray out(bytes, '\0');
  for (int i = bytes - 1; i >= 0; --i) {
    out[i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  return out;
}

QByteArray Resynchronise(const QByteArray& data) {
  QByteArray out;
  out.reserve(data.size());
  for (qsizetype i = 0; i < data.size(); ++i) {
    out.append(data[i]);
    // Drops the 00 after each FF; an FF as the last byte is kept.
    if (U8(data[i]) == 0xFF && i + 1 < data.size() && data[i + 1] == '\0') ++i;
  }
  return out;
}

TTextEncoding EncodingFromByte(std::uint8_t byte) {
  // Bytes 0..3 map straight to the enum; any other byte, such as 4 or 255, becomes Other.
  return byte <= 3 ? static_cast<TTextEncoding>(byte) : TTextEncoding::Other;
}

std::uint8_t EncodingToByte(TTextEncoding encoding) {
  return encoding == TTextEncoding::Other ? 255 : static_cast<std::uint8_t>(encoding);
}

TTextEncoding EncodingForWrite(int majorVersion, const QString& text) {
  if (majorVersion >= 4) return TTextEncoding::Utf8;
  for (QChar c : text)
    if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) return TTextEncoding::Utf16;
  // Latin-1 bytes that happen to form UTF-8 would read back as UTF-8.
  const QByteArray latin1 = text.toLatin1();
  // Example: "Ã©" as Latin-1 is C3 A9, which is valid UTF-8 for "é".
  if (!IsAscii(latin1) && core::IsValidUtf8(latin1)) return TTextEncoding::Utf16;
  return TTextEncoding::Iso88591;
}

int TerminatorSize(TTextEncoding encoding) {
  return encoding == TTextEncoding::Utf16 || encoding == TTextEncoding::Utf16BE ? 2 : 1;
}

DecodedString ReadEncodedString(const QByteArray& data, qsizetype offset, TTextEncoding encoding) {
  DecodedString result;
  if (offset < 0 || offset >= data.size()) return result;
  if (TerminatorSize(encoding) == 1) {
    // Single-byte encodings end at the first zero byte; without one, the string runs to the end.
    qsizetype end = data.indexOf('\0', offset);
    const bool terminated = end >= 0;
    if (!terminated) end = data.size();
    // The text is decoded in place, not from a copy of its bytes.
    const QByteArrayView bytes = QByteArrayView(data).sliced(offset, end - offset);
    result.text = encoding == TTextEncoding::Utf8 ? QString::fromUtf8(bytes) : DecodeSingleByte(bytes);
    // Example: payload 03 61 62 00 at offset 1 ends at 3 and consumes 3, terminator included.
    result.consumed = end - offset + (terminated ? 1 : 0);
    return result;
  }
  // Two-byte units: the terminator is 00 00 on a unit boundary.
  qsizetype end = offset;
  while (end + 1 < data.size() && !(data[end] == '\0' && data[end + 1] == '\0')) end += 2;
  const bool terminated = end + 1 < data.size();
  // Unterminated text uses the remaining bytes rounded down to whole units: 5 bytes left give 4.
  const qsizetype stop = terminated ? end : offset + (data.size() - offset) / 2 * 2;
  QByteArrayView bytes = QByteArrayView(data).sliced(offset, stop - offset);
  bool bigEndian = encoding == TTextEncoding::Utf16BE;
  // A byte-order mark overrides the encoding. Without one, Utf16 reads little-endian and Utf16BE
  // reads big-endian.
  if (bytes.size() >= 2) {
    if (U8(bytes[0]) == 0xFF && U8(bytes[1]) == 0xFE) {
      bigEndian = false;
      bytes = bytes.sliced(2);
    } else if (U8(bytes[0]) == 0xFE && U8(bytes[1]) == 0xFF) {
      bigEndian = true;
      result.bigEndian = true;
      bytes = bytes.sliced(2);
    }
  }
  result.text = DecodeUtf16(bytes, bigEndian);
  // Consumed counts the two terminator bytes, or, when unterminated, every remaining byte
  // including an odd one.
  result.consumed = (terminated ? end + 2 : data.size()) - offset;
  return result;
}

QString ReadEncodedStrings(const QByteArray& data, qsizetype offset, TTextEncoding encoding, bool* bigEndian) {
  QStringList values;
  bool anyBigEndian = false;
  // Example: Latin-1 "a\0b\0" reads "a", then "b", and returns "a", NUL, "b".
  while (offset < data.size()) {
    DecodedString one = ReadEncodedString(data, offset, encoding);
    // A string that took no bytes ends the loop, which otherwise could not advance.
    if (one.consumed <= 0) break;
    anyBigEndian = anyBigEndian || one.bigEndian;
    offset += one.consumed;
    // Most frames hold one value that runs to the end: it is the text as it stands.
    if (values.isEmpty() && offset >= data.size()) {
      if (bigEndian) *bigEndian = anyBigEndian;
      return one.text.isEmpty() ? QString() : std::move(one.text);
    }
    values.append(std::move(one.text));
  }
  while (!values.isEmpty() && values.last().isEmpty()) values.removeLast();
  if (bigEndian) *bigEndian = anyBigEndian;
  return values.join(QChar(0));
}

QByteArray EncodeString(const QString& text, TTextEncoding encoding, bool terminate, bool bigEndian) {
  QByteArray out;
  const QStringList values = text.split(QChar(0));
  for (qsizetype v = 0; v < values.size(); ++v) {
    const QString& value = values[v];
    switch (encoding) {
      case TTextEncoding::Utf16:
      case TTextEncoding::Utf16BE: {
        const bool be = encoding == TTextEncoding::Utf16BE || bigEndian;
        if (encoding == TTextEncoding::Utf16) out.append(be ? "\xFE\xFF" : "\xFF\xFE", 2);
        for (QChar c : value) {
          const char hi = static_cast<char>(c.unicode() >> 8);
          const char lo = static_cast<char>(c.unicode() & 0xFF);
          out.append(be ? hi : lo);
          out.append(be ? lo : hi);
        }
        break;
      }
      case TTextEncoding::Iso88591:
      case TTextEncoding::Other:
        // Characters without a Latin-1 byte become '?'.
        out.append(value.toLatin1());
        break;
      case TTextEncoding::Utf8:
        out.append(value.toUtf8());
        break;
    }
    // Separators go between values, and a terminator follows the last value only when terminate is
    // set. Example: UTF-8 "a", NUL, "b" unterminated gives 61 00 62.
    if (v + 1 < values.size() || terminate) out.append(QByteArray(TerminatorSize(encoding), '\0'));
  }
  return out;
}

DecodedString ReadLatin1String(const QByteArray& data, qsizetype offset) {
  DecodedString result;
  if (offset < 0 || offset >= data.size()) return result;
  qsizetype end = data.indexOf('\0', offset);
  const bool terminated = end >= 0;
  if (!terminated) end = data.size();
  // Each byte is one Latin-1 character, with no UTF-8 or code-page check.
  result.text = QString::fromLatin1(data.mid(offset, end - offset));
  result.consumed = end - offset + (terminated ? 1 : 0);
  return result;
}

}  // namespace media::tags
