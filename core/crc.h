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

}  // namespace core
