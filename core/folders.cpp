#include "core/folders.h"

#include "core/crc.h"
#include "core/path_text.h"
#include "core/user_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace core {

QString ExeFolder;
QString ExeBaseName;
QString DataFolder;
QString DatabasesFolder;
QString PluginsFolder;
QString RipperFolder;

namespace {

QString& executablePathOverride() {
  static QString path;
  return path;
}

// The executable's name without its last extension, lower case (a generated name).
QString baseNameOf(const QString& exePath) {
  QString name = ExtractCleanName(exePath);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) name.truncate(dot);
  return name.toLower();
}

}  // namespace

// ---- the executable ----------------------------------------------------------------

QString ExecutablePath() {
  if (!executablePathOverride().isEmpty()) return executablePathOverride();
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? QString() : QFile::decodeName(path.c_str());
}

void SetExecutablePath(const QString& path) { executablePathOverride() = path; }

void InitProgramFolders() {
  const QString exe = ExecutablePath();
  ExeFolder = ExtractCleanPath(exe);
  ExeBaseName = baseNameOf(exe);
  DataFolder = GetDataFolder();
  PluginsFolder = ExeFolder.isEmpty() ? QString() : ExeFolder + QStringLiteral("plugins/");
  // Without a data folder the dependent folders stay empty rather than
  // naming folders relative to the working directory.
  DatabasesFolder = DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("databases/");
  RipperFolder = DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("ripper/");
  // The plug-ins and databases folders exist from the start, so the library
  // dialogs and the plug-in look-up never meet a missing folder.
  for (const QString& folder : {PluginsFolder, DatabasesFolder}) {
    if (!folder.isEmpty() && !QDir().mkpath(folder)) qWarning("Cannot create the folder %s", qPrintable(folder));
  }
}

// ---- folders -----------------------------------------------------------------------------

bool IsFolderWritable(const QString& folder) {
  if (folder.isEmpty()) return false;
  QString baseName = ExeBaseName;
  if (baseName.isEmpty()) baseName = baseNameOf(ExecutablePath());
  const QString probe =
      (folder.endsWith(u'/') ? folder : folder + u'/') + baseName + QStringLiteral(".lck");
  const QByteArray name = QFile::encodeName(probe);
  // O_EXCL: a ".lck" left by a crashed run (or another running copy) makes
  // the folder count as not writable, so two copies never share settings.
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(name.constData());
  return true;
}

QString GetDataFolder() {
  const QString exe = ExecutablePath();
  const QString programFolder = ExtractCleanPath(exe);
  if (!programFolder.isEmpty() && IsFolderWritable(programFolder)) return programFolder;

  const QString base = GetSpecialFolder(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return {};
  const QString folder = base + QStringLiteral("/Orbelanto/") + CrcOfWideText(exe) + u'/';
  const bool existed = QFileInfo(folder).isDir();
  if (!existed) {
    if (!QDir().mkpath(folder)) return {};
    // Tell the user once where settings and libraries went.
    ShowPlainMessage(folder);
  }
  return folder;
}

QString GetTempFolder(bool* created) {
  if (created) *created = false;
  // Without a data folder there is no temp folder: never fall back to the
  // working directory, whose files DeleteFolderFiles would remove.
  if (DataFolder.isEmpty()) return {};
  const QString folder = DataFolder + QStringLiteral("temp/");
  const bool ok = QDir().mkpath(folder);
  if (created) *created = ok;
  return folder;
}

QString GetPlaylistsFolder() {
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("playlists/");
}

QString GetSpecialFolder(QStandardPaths::StandardLocation location) {
  return StripTrailingDelimiter(QStandardPaths::writableLocation(location));
}

QString GetWindowsFolder() { return {}; }

}  // namespace core
