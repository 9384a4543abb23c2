/*
 * Works out the burn list's texts and WAV paths, and spreads the disc-writing percentage over the
 * rows by their byte sizes.
 */
#include "ui/operations/burn/burn_list.h"

#include <QFileInfo>

#include <cmath>

#include "core/path_text.h"

namespace ui::burn {

QString MinutesText(int seconds) {
  // Seconds are padded to two digits: 125 gives "2:05".
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString BurnRowName(const QString& file) {
  const QString name = core::ExtractCleanName(file);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot at index 0 is kept, so ".wav" stays ".wav".
  return dot > 0 ? name.left(dot) : name;
}

QString UniqueWavPath(const QString& tempFolder, const QString& source) {
  QString folder = tempFolder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString base = BurnRowName(source);
  QString path = folder + base + QStringLiteral(".wav");
  // A dangling link also counts as taken: exists fails on it, isSymLink does not.
  for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
    path = folder + base + QStringLiteral(" [%1].wav").arg(n);
  return path;
}

BurnRowsProgress BurnProgressRows(const std::vector<std::int64_t>& sizes, std::int64_t totalCount, int percent) {
  BurnRowsProgress result;
  result.rows.assign(sizes.size(), 0);
  if (totalCount <= 0) return result;
  // The total is divided by 100 first: a total of 1050 at 50 percent gives 50 * 10 = 500.
  const std::int64_t target = std::int64_t(percent) * (totalCount / 100);
  std::int64_t start = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::int64_t end = start + sizes[i];
    // With sizes 300, 400, 350 and a target of 500, the first row ends below it (100). The second
    // spans 300..700 and gets round(200 * 100 / 400) = 50. The third starts above it (0).
    if (end < target) {
      result.rows[i] = 100;
    } else if (start > target) {
      result.rows[i] = 0;
    } else {
      // A row of no bytes (its size could not be read) is done once reached.
      result.rows[i] = sizes[i] > 0 ? int(std::llround(double(target - start) * 100.0 / double(sizes[i]))) : 100;
      // A later row touching the same point (one of zero bytes) overwrites this, so the last one
      // wins.
      result.current = int(i);
    }
    start = end;
  }
  return result;
}

}  // namespace ui::burn
