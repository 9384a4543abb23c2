/*
 * Tells the library scan which walked entries to read: a folder is rejected if any path component
 * names a trash or recycle folder, and a file is taken only if it is regular and audio.
 */
#include "ui/main/library/library_scan_filters.h"

#include <QStringList>

#include "core/file_kinds.h"

namespace ui {

bool IsRecycleFolder(const QString& folder) {
  const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (part.compare(QLatin1String("recycler"), Qt::CaseInsensitive) == 0 ||
        part.compare(QLatin1String("$RECYCLE.BIN"), Qt::CaseInsensitive) == 0) {
      return true;
    }
    if (part == QLatin1String(".Trash") || part.startsWith(QLatin1String(".Trash-"))) return true;
    // For example, "/home/u/.local/share/Trash/" gives "Trash" at i = 4, preceded by "share" and
    // ".local", so the folder is rejected.
    if (part == QLatin1String("Trash") && i >= 2 && parts[i - 1] == QLatin1String("share") &&
        parts[i - 2] == QLatin1String(".local")) {
      return true;
    }
  }
  return false;
}

bool IsScannableAudioFile(const QString& path, const core::FileEntryInfo& info) {
  return info.IsRegular && core::IsAudioFile(path);
}

}  // namespace ui
