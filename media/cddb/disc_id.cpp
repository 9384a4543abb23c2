/*
 * Computes the disc identifier and query text from a table of contents, or builds such a table
 * from song lengths; CddbQueryText goes through CddbDiscId, so a rejected table yields empty text
 * from both.
 */
#include "media/cddb/disc_id.h"

#include <QStringList>
#include <cmath>

#include "core/text_helpers.h"

namespace cddb {

namespace {
constexpr std::size_t kMaxTracks = 99;
}

std::int64_t CddbDigitSum(std::int64_t value) {
  // Unsigned so that the magnitude of the smallest 64-bit value is representable.
  std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::int64_t sum = 0;
  while (rest > 0) {
    sum += static_cast<std::int64_t>(rest % 10);
    rest /= 10;
  }
  return sum;
}

DiscToc TocFromLengths(const std::vector<double>& seconds) {
  DiscToc toc;
  double elapsed = 0;
  for (double length : seconds) {
    // Each start is taken before its own length is added: lengths {2.0, 3.5} give offsets 150 and
    // 300, and 5.5 * 75 = 412.5 rounds half-even to 412, so the lead-out is 562.
    toc.offsets.push_back(kLeadInFrames + core::RoundHalfEven(elapsed * kFramesPerSecond));
    if (std::isfinite(length) && length > 0) elapsed += length;
  }
  toc.leadOut = kLeadInFrames + core::RoundHalfEven(elapsed * kFramesPerSecond);
  return toc;
}

static bool TocIsPlausible(const DiscToc& toc) {
  // Starts must rise strictly, so two equal offsets reject the table too.
  if (toc.offsets.empty() || toc.offsets.size() > kMaxTracks || toc.offsets.front() < 0) return false;
  for (std::size_t i = 1; i < toc.offsets.size(); ++i) {
    if (toc.offsets[i] <= toc.offsets[i - 1]) return false;
  }
  return toc.leadOut > toc.offsets.back();
}

QString CddbDiscId(const DiscToc& toc) {
  if (!TocIsPlausible(toc)) return {};
  std::int64_t n = 0;
  // Starts are floored to whole seconds before their digits are summed: offset 150 is second 2,
  // digit sum 2.
  for (std::int64_t offset : toc.offsets) n += CddbDigitSum(offset / kFramesPerSecond);
  const std::int64_t t = toc.leadOut / kFramesPerSecond - toc.offsets.front() / kFramesPerSecond;
  // t takes 16 bits: a length beyond 18 hours would run into the digit-sum byte.
  const std::uint32_t id = (static_cast<std::uint32_t>(n % 255) << 24) |
                           ((static_cast<std::uint32_t>(t) & 0xffffu) << 8) |
                           static_cast<std::uint32_t>(toc.offsets.size());
  // Width 8 with '0' fill keeps leading zeros, so a small digit-sum byte still gives eight digits.
  return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
}

QString CddbQueryText(const DiscToc& toc) {
  const QString id = CddbDiscId(toc);
  if (id.isEmpty()) return {};
  QStringList parts{id, QString::number(toc.offsets.size())};
  for (std::int64_t offset : toc.offsets) parts << QString::number(offset);
  // Only the lead-out becomes whole seconds here; the offsets above stay in frames.
  parts << QString::number(toc.leadOut / kFramesPerSecond);
  return parts.join(QLatin1Char('+'));
}

}  // namespace cddb
