/*
 * The temp root is the program's temp folder, or the system's when that is empty. Picker folders
 * are QTemporaryDirs under it, and a file leaves one by renaming it over a reserved temporary
 * file, falling back to copying.
 */
#include "ui/operations/album_art/picker_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

#include "core/folders.h"

namespace ui::album_art {

namespace {

QString TempRoot() {
  QString folder = core::GetTempFolder();
  // The '/' is added because the name patterns are appended directly to the folder.
  if (folder.isEmpty()) folder = QDir::tempPath() + QLatin1Char('/');
  return folder;
}

std::filesystem::path NativePath(const QString& path) {
  // encodeName gives the local 8-bit file name that std::filesystem takes.
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

std::unique_ptr<QTemporaryDir> MakePickerFolder() {
  auto folder = std::make_unique<QTemporaryDir>(TempRoot() + QStringLiteral("pick-XXXXXX"));
  if (!folder->isValid()) return nullptr;
  return folder;
}

QString MoveOutOfPickerFolder(const QString& file) {
  const QFileInfo source(file);
  if (!source.isFile()) return {};
  // e.g. "a.jpg" yields the pattern "albumart-XXXXXX.jpg"; a file without a dot yields no
  // extension.
  const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
  QTemporaryFile target(TempRoot() + QStringLiteral("albumart-XXXXXX") + suffix);
  // The reserved file must outlive the QTemporaryFile object; it is closed before the rename
  // writes over it.
  target.setAutoRemove(false);
  if (!target.open()) return {};
  const QString name = target.fileName();
  target.close();
  std::error_code error;
  // Rename replaces the empty file just made in one step; across file systems
  // (a temp folder of the system's), the bytes are copied over it instead.
  std::filesystem::rename(NativePath(file), NativePath(name), error);
  if (error) {
    error.clear();
    std::filesystem::copy_file(NativePath(file), NativePath(name), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
      // Only the reserved empty file is removed; the source stays.
      QFile::remove(name);
      return {};
    }
    // The result of removing the source is not checked.
    QFile::remove(file);
  }
  return name;
}

}  // namespace ui::album_art
