#pragma once
// The freedb disc identifier and the query text over a disc's table of
// contents. Offsets are in CD frames (75 a second) counted from the start of
// the disc, lead-in included, as a drive reports them; the lead-out is the
// frame offset where the last track ends.

#include <QString>
#include <cstdint>
#include <vector>

namespace cddb {

// Frames per second on an audio CD, and the two-second lead-in before track 1.
inline constexpr std::int64_t kFramesPerSecond = 75;
inline constexpr std::int64_t kLeadInFrames = 150;

// The sum of the decimal digits of Value (of its magnitude when negative).
std::int64_t CddbDigitSum(std::int64_t value);

struct DiscToc {
  std::vector<std::int64_t> offsets;  // start frame of each track, in order
  std::int64_t leadOut = 0;           // frame offset of the lead-out
};

// The table of contents of a disc made of songs of these lengths in seconds,
// one after the other from the lead-in, each start rounded to the nearest frame.
// Negative or non-finite lengths count as 0.
DiscToc TocFromLengths(const std::vector<double>& seconds);

// The eight lower-case hexadecimal digits: ((n mod 255) << 24) | (t << 8) | N,
// n the digit sums of the track starts in whole seconds, t the lead-out's whole
// seconds minus track 1's, N the number of tracks. Empty for a table that no
// disc can have (no tracks, more than 99, starts not rising, lead-out not
// after the last start).
QString CddbDiscId(const DiscToc& toc);

// The data of a "query" command: the identifier, the track count, the offsets
// in frames and the disc's length in whole seconds, joined by "+". Empty when
// CddbDiscId is.
QString CddbQueryText(const DiscToc& toc);

}  // namespace cddb
