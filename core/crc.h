#pragma once

#include <QString>
#include <cstdint>

namespace core {

// CRC-32 (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, no final inversion)
// over the UTF-16LE bytes of Text.
std::uint32_t CrcOfWideTextValue(const QString& text);
// The same as 8 upper-case hexadecimal digits; it names the per-user data
// folder and makes the album key, so it must never change.
QString CrcOfWideText(const QString& text);

// The same in pieces: Crc starts at kCrcStart and goes on over each piece,
// so the pieces of a text give the value of the whole. With AsciiLowered the
// letters A..Z count as a..z, as after AsciiLower.
inline constexpr std::uint32_t kCrcStart = 0xFFFFFFFFu;
std::uint32_t ContinueCrcOfWideText(std::uint32_t crc, QStringView text, bool asciiLowered = false);
// A value as CrcOfWideText shows it.
QString CrcText(std::uint32_t crc);

}  // namespace core
