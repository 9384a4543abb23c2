/*
 * Process-level helpers. They tell whether the executable's folder lies inside the user's cache
 * folders, derive an instance name from a folder, save and restore the floating-point environment
 * and SIGPIPE handling, and place the splash window from saved window geometry.
 * InitProcessErrorMode saves the current state on its first call, then sets its own.
 * RestoreProcessErrorMode puts the saved state back and clears the flag, so a later init saves
 * afresh; the two share one function-local static state.
 */
#include "core/program_block.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cfenv>
#include <csignal>

#include "core/text_helpers.h"
#include "platform/ini/ini_file.h"

namespace core {

const QString kInternetCacheMessage = QStringLiteral("Application is running from your internet cache directory!") +
                                      QStringLiteral("\r\n") +
                                      QStringLiteral("Please run/save application from/to a different location!");

namespace {

// Folder forms a path may be compared in: cleaned as given, and canonical when it exists.
QStringList comparableForms(const QString& path) {
  QStringList forms;
  if (path.isEmpty()) return forms;
  // Both forms are kept because the cache and the executable folder may be reached through
  // different symbolic links; comparing every form of one with every form of the other catches
  // either case.
  forms.append(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.isEmpty() && !forms.contains(canonical)) forms.append(canonical);
  return forms;
}

bool isInsideOrSame(const QString& path, const QString& folder) {
  // A root cache folder contains every path.
  if (folder == u"/") return true;
  // The "/" suffix keeps "/cache2" from counting as inside "/cache".
  return path == folder || path.startsWith(folder + u'/');
}

}  // namespace

bool RunningFromInternetCache(const QString& exeFolder) {
  const QStringList exeForms = comparableForms(exeFolder);
  for (const auto location : {QStandardPaths::GenericCacheLocation, QStandardPaths::CacheLocation}) {
    for (const QString& cache : comparableForms(QStandardPaths::writableLocation(location))) {
      for (const QString& exe : exeForms) {
        if (isInsideOrSame(exe, cache)) return true;
      }
    }
  }
  return false;
}

QString InstanceName(const QString& programFolder) {
  const QFileInfo info(programFolder);
  QString folder = info.canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(info.absoluteFilePath());
  const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256);
  // The first 16 hex characters, 64 bits of the SHA-256 digest, form the name; an existing folder
  // is hashed by its canonical path, so reaching it through a link gives the same name.
  return QString::fromLatin1(digest.toHex().left(16));
}

// ---- process-wide settings ------------------------------------------------------------------

namespace {

struct SavedProcessState {
  bool saved = false;
  std::fenv_t environment{};
  struct sigaction sigpipe {};
};

SavedProcessState& savedState() {
  static SavedProcessState state;
  return state;
}

}  // namespace

void InitProcessErrorMode() {
  SavedProcessState& state = savedState();
  // Only the first call saves, so a second init does not overwrite the earlier state with this
  // function's own settings.
  if (!state.saved) {
    std::fegetenv(&state.environment);
    sigaction(SIGPIPE, nullptr, &state.sigpipe);
    state.saved = true;
  }
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // With SIGPIPE ignored, a write to a closed pipe or socket returns an error instead of ending
  // the process.
  sigaction(SIGPIPE, &ignore, nullptr);
}

void RestoreProcessErrorMode() {
  SavedProcessState& state = savedState();
  if (!state.saved) return;
  std::fesetenv(&state.environment);
  sigaction(SIGPIPE, &state.sigpipe, nullptr);
  state.saved = false;
}

// ---- the splash window's place ------------------------------------------------------------

QPoint SplashPlacement(const platform::ini::IniFile& settings, QSize screen, QSize splash) {
  const QString section = QStringLiteral("Settings");
  const int top =
      settings.ReadInteger(section, QStringLiteral("FormTop"), static_cast<int>(Div(screen.height() - 600, 2)));
  const int height = settings.ReadInteger(section, QStringLiteral("FormHeight"), 600);
  const int left =
      settings.ReadInteger(section, QStringLiteral("FormLeft"), static_cast<int>(Div(screen.width() - 1024, 2)));
  const int width = settings.ReadInteger(section, QStringLiteral("FormWidth"), 1024);
  // The splash is centred on the saved window, with width widened to 64 bits before subtracting;
  // for example, left 100, width 1024 and splash width 400 give x = 100 + 312 = 412.
  const std::int64_t x = left + Div(std::int64_t{width} - splash.width(), 2);
  const std::int64_t y = top + Div(std::int64_t{height} - splash.height(), 2);
  return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace core
