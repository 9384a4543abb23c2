#pragma once
// The self-updater's launch at the end of a run with a pending update, and the
// version helpers of the update check. The updater travels inside the program
// as the Qt resource kUpdaterResource; nothing here downloads anything.

#include <QFileDevice>
#include <QString>

namespace core {

// The embedded `update` program.
inline constexpr char kUpdaterResource[] = ":/AUUPG/AUUPG";

// Writes the bytes of the Qt resource (or any readable file) at ResourcePath
// to FileName as a fresh file: a new temporary file in FileName's folder gets
// the bytes and Permissions and is then renamed over FileName, so whatever was
// there before (a stale or planted file, a symbolic link) is replaced, never
// written through or reused. False, with nothing written, when the resource is
// missing or empty or the file cannot be made.
bool SaveResourceToFile(const QString& resourcePath, const QString& fileName,
                        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// The updater's path: DataFolder + "temp/update" (empty without a data folder).
QString SelfUpdatePath();

// Writes the embedded updater to SelfUpdatePath() afresh (owner-only, with its
// run bit), pumps messages for about a second so the window can go, and starts
// the updater detached with ExecutablePath() as its one argument. True when it
// started; false (nothing started) when there is no embedded updater or it
// could not be written or started. Nothing is shown either way.
bool LaunchSelfUpdate();

// ---- version texts ---------------------------------------------------------------
struct VersionNumbers {
  int major = 0;
  int minor = 0;
  int release = 0;
  int build = 0;
};

// The program's own version (the project version the build was made with).
VersionNumbers OwnVersion();

// " major.minor.release" with minor and release written with at least two
// digits ("5" -> "05", "0" -> "00"); WithBuild adds "." + build. The leading
// blank is part of the text. The first form uses OwnVersion().
QString GetOwnVersionText(bool withBuild);
QString GetOwnVersionText(bool withBuild, const VersionNumbers& version);

// True when dotted version A is older than B. Both are trimmed and split at
// "."; the first four parts are compared as numbers (0 when not one): a
// smaller part of A gives true; a larger one, or parts equal as numbers but
// written differently ("01" and "1"), gives false; equal parts go on to the
// next. Equal versions, and versions of fewer than four parts, give false.
bool VersionIsOlder(const QString& a, const QString& b);

}  // namespace core
