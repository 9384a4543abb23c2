#pragma once
// The burn list's rules, without widgets: the 80-minute limit of adding,
// the rows' names, where a song decoded for the burn is written, and how
// far each row has come while the disc is written.

#include <QString>

#include <cstdint>
#include <vector>

namespace ui::burn {

// Adding songs stops once the list holds more than 80 minutes (seconds).
inline constexpr int kBurnSecondsLimit = 4800;
inline bool BurnListFull(int totalTime) { return totalTime > kBurnSecondsLimit; }

// Seconds as minutes and seconds, "m:ss" (4800 gives "80:00").
QString MinutesText(int seconds);

// The row's name: the file's name without its extension.
QString BurnRowName(const QString& file);

// The WAV file Source is decoded into for the burn: in TempFolder, named as
// Source with ".wav", and " [2]", " [3]" ... added when that name is taken,
// so two songs of one file name never share (and overwrite) one WAV.
QString UniqueWavPath(const QString& tempFolder, const QString& source);

// Each row's progress (0..100) when Percent of the disc is written, the
// rows holding Sizes bytes of TotalCount: a row that ends below the bytes
// written shows 100, one that starts above them 0, the row they end in its
// share. Current: that row (the last one when several touch the point).
struct BurnRowsProgress {
  std::vector<int> rows;
  int current = -1;
};
BurnRowsProgress BurnProgressRows(const std::vector<std::int64_t>& sizes, std::int64_t totalCount, int percent);

}  // namespace ui::burn
