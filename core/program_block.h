#pragma once
// The steps of the program's start and end that run around the main form:
// the refusal to run from a browser cache, the name that keeps one instance
// per program folder, the process-wide floating-point and signal settings, and
// where the splash window goes. main calls them in order; the single instance
// itself is core/single_instance.h, the termination signals
// core/termination_signals.h.

#include <QPoint>
#include <QSize>
#include <QString>

namespace platform::ini {
class IniFile;
}

namespace core {

// ---- the browser cache -------------------------------------------------------------
// Shown (plain text) when the program was started from a cache folder; the
// program then ends with exit code 1. A plain-text QMessageBox shows the
// "\r\n" as one line break.
extern const QString kInternetCacheMessage;

// True when ExeFolder lies inside the user's cache folder
// (QStandardPaths::GenericCacheLocation, and CacheLocation when that differs),
// where browsers keep what they downloaded. The paths are compared cleaned,
// exactly (Linux names are case-sensitive), and through their canonical forms
// so a cache folder reached by a symbolic link is found too.
bool RunningFromInternetCache(const QString& exeFolder);

// ---- one instance per program folder -------------------------------------------------
// 16 lower-case hexadecimal digits of the SHA-256 of the program folder's
// canonical path (QFileInfo::canonicalFilePath), or of its clean absolute path
// when the folder does not exist. Folders that differ in any character get
// different names; the same folder reached through a symbolic link gets the
// same name; the length never depends on the folder's.
QString InstanceName(const QString& programFolder);

// ---- process-wide settings ------------------------------------------------------------------
// Saves the floating-point environment, masks every floating-point exception,
// rounds to nearest, and ignores SIGPIPE (a closed pipe or socket then fails
// the write instead of ending the program). Call once, early on the main thread.
void InitProcessErrorMode();
// Puts back what InitProcessErrorMode saved (floating-point environment and
// SIGPIPE's disposition), so programs started afterwards inherit the defaults.
// Does nothing when InitProcessErrorMode has not run.
void RestoreProcessErrorMode();

// ---- the splash window's place ------------------------------------------------------------
// The top-left corner that centres a window of size Splash on the main
// window's stored rectangle (section "Settings": "FormLeft", "FormTop",
// "FormWidth", "FormHeight"). Without stored values that rectangle is
// 1024 x 600, centred on a screen of size Screen. Halves are truncated
// toward zero.
QPoint SplashPlacement(const platform::ini::IniFile& settings, QSize screen, QSize splash);

}  // namespace core
