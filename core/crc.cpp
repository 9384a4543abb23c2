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

inline std::uint32_t Step(std::uint32_t crc, std::uint8_t byte) {
  return kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
}  // namespace

std::uint32_t CrcOfWideTextValue(const QString& text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (QChar c : text) {
    char16_t u = c.unicode();
    crc = Step(crc, static_cast<std::uint8_t>(u & 0xFF));
    crc = Step(crc, static_cast<std::uint8_t>(u >> 8));
  }
  return crc;
}

QString CrcOfWideText(const QString& text) {
  return QStringLiteral("%1").arg(CrcOfWideTextValue(text), 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace core
