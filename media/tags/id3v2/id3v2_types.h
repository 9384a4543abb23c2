#pragma once
// Number and text codecs shared by every ID3v2 frame and by the tag reader.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace media::tags {

// --- Numbers ------------------------------------------------------------------
// Syncsafe numbers hold 7 bits a byte, most significant first; Bytes is 2 (14-bit
// values) or 4 (28-bit values). Decode reads Bytes bytes from Data.
std::uint32_t SyncsafeDecode(const char* data, int bytes);
QByteArray SyncsafeEncode(std::uint32_t value, int bytes);
// True when every one of the Bytes bytes has its top bit clear.
bool IsSyncsafe(const char* data, int bytes);
constexpr std::uint32_t SwapInt32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
std::uint32_t BigEndian32(const char* data);
QByteArray BigEndianBytes(std::uint32_t value, int bytes);

// Undoes unsynchronisation: every FF 00 becomes FF.
QByteArray Resynchronise(const QByteArray& data);

// --- Texts ----------------------------------------------------------------------
enum class TTextEncoding : std::uint8_t {
  Iso88591 = 0,  // read as Windows-1252, or as UTF-8 when the bytes are valid UTF-8
  Utf16 = 1,     // with byte-order mark
  Utf16BE = 2,   // without byte-order mark
  Utf8 = 3,
  Other = 4,  // any other byte; written as 255
};

TTextEncoding EncodingFromByte(std::uint8_t byte);
std::uint8_t EncodingToByte(TTextEncoding encoding);
// The encoding a new or changed frame is written in: UTF-8 in version 4 tags;
// in version 3 ISO-8859-1 when every character has a byte there, else UTF-16.
TTextEncoding EncodingForWrite(int majorVersion, const QString& text);
// The bytes a terminator takes in Encoding (1 or 2).
int TerminatorSize(TTextEncoding encoding);

// One decoded string of a frame and the bytes it took, terminator included.
struct DecodedString {
  QString text;
  qsizetype consumed = 0;
  bool bigEndian = false;  // the text had the big-endian mark FE FF
};
// Decodes one string from Data at Offset, up to its terminator or the end.
DecodedString ReadEncodedString(const QByteArray& data, qsizetype offset, TTextEncoding encoding);
// Every string from Offset to the end, joined by NUL characters; empty strings
// at the end (terminators written after the last value) are left out.
QString ReadEncodedStrings(const QByteArray& data, qsizetype offset, TTextEncoding encoding, bool* bigEndian = nullptr);
// Text in Encoding, with its byte-order mark for UTF-16; NUL characters in Text
// separate values, each written with its own mark. Terminate appends a terminator.
QByteArray EncodeString(const QString& text, TTextEncoding encoding, bool terminate, bool bigEndian = false);
// ISO-8859-1 text ending at a zero byte (MIME types, owners, URLs).
DecodedString ReadLatin1String(const QByteArray& data, qsizetype offset);

}  // namespace media::tags
