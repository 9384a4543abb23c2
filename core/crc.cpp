/*
 * Computes the CRC-32 that crc.h describes over the UTF-16LE bytes of a text, using a 256-entry
 * table built at compile time, and formats a value as eight hexadecimal digits. The whole-text
 * helpers both go through ContinueCrcOfWideText.
 */
#include "core/crc.h"

#include <array>

namespace core {

namespace {
constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kTable = MakeTable();

inline std::uint32_t Step(std::uint32_t crc, std::uint8_t byte) { return kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8); }
}  // namespace

std::uint32_t CrcOfWideTextValue(const QString& text) { return ContinueCrcOfWideText(kCrcStart, text); }

std::uint32_t ContinueCrcOfWideText(std::uint32_t crc, QStringView text, bool asciiLowered) {
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (asciiLowered && u >= u'A' && u <= u'Z') u += u'a' - u'A';
    // The low byte of each UTF-16 unit goes in before the high byte, which gives the little-endian
    // byte order; a unit above U+00FF is therefore not a single byte.
    crc = Step(crc, static_cast<std::uint8_t>(u & 0xFF));
    crc = Step(crc, static_cast<std::uint8_t>(u >> 8));
  }
  return crc;
}

QString CrcText(std::uint32_t crc) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  QString text(8, Qt::Uninitialized);
  QChar* out = text.data();
  // Digits are filled from the right, four bits at a time, so leading zeros stay: 0x1A gives
  // "0000001A".
  for (int i = 7; i >= 0; --i, crc >>= 4) out[i] = QChar(kDigits[crc & 0xF]);
  return text;
}

QString CrcOfWideText(const QString& text) { return CrcText(CrcOfWideTextValue(text)); }

}  // namespace core
