/*
 * Decides what a library scan skips: folders inside a recycle bin or trash, and paths that are not
 * audio files or are not regular files.
 */
#include "ui/main/library_scan_filters.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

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
    // A "Trash" part counts only under ".local/share", so a folder merely named Trash is scanned;
    // /home/u/.local/share/Trash/files matches at i = 4.
    if (part == QLatin1String("Trash") && i >= 2 && parts[i - 1] == QLatin1String("share") &&
        parts[i - 2] == QLatin1String(".local")) {
      return true;
    }
  }
  return false;
}

bool IsScannableAudioFile(const QString& path) {
  if (!core::IsAudioFile(path)) return false;
  struct stat st {};
  // stat follows links, so a link to a regular file passes while one to a folder fails.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;  // gone, or a dangling link
  return S_ISREG(st.st_mode);
}

}  // namespace ui
