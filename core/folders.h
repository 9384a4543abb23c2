#pragma once
// The program's folders. The program-wide values are set once at start-up
// (InitProgramFolders) and read on the main thread; each ends in "/".

#include <QStandardPaths>
#include <QString>

namespace core {

// ---- program-wide folder values ------------------------------------------------
// The executable's folder, exactly as the file system has it (never lower-cased).
extern QString ExeFolder;
// The executable's name without extension, lower case ("orbelanto"); it names
// the settings file and the ".lck" probe.
extern QString ExeBaseName;
// GetDataFolder(): settings, queue and radio databases, "databases/", "temp/",
// "ripper/" and the playlists.
extern QString DataFolder;
// DataFolder + "databases/" at start; the settings store may replace it.
extern QString DatabasesFolder;
// ExeFolder + "plugins/".
extern QString PluginsFolder;
// DataFolder + "ripper/"; the rip and convert dialogs set it again.
extern QString RipperFolder;

// Fills every value above from ExecutablePath() and creates PluginsFolder and
// DatabasesFolder with their missing parents.
void InitProgramFolders();

// ---- the executable ----------------------------------------------------------------
// The running executable's full path (from /proc/self/exe), or the path set
// by SetExecutablePath.
QString ExecutablePath();
// Lets start-up code and tests name the executable; an empty path goes back
// to the real one.
void SetExecutablePath(const QString& path);

// ---- folders -----------------------------------------------------------------------------
// The program folder when IsFolderWritable says so; else the per-user folder
// GenericDataLocation + "/Orbelanto/" + CrcOfWideText(ExecutablePath()) + "/",
// created with its parents. Its path is shown to the user (ShowPlainMessage)
// when this call created it, not on later look-ups. Empty when it cannot be made.
QString GetDataFolder();

// Creates Folder + ExeBaseName + ".lck" as a new file and removes it again;
// false when that fails, also when a ".lck" file is left there already.
bool IsFolderWritable(const QString& folder);

// DataFolder + "temp/", created when missing; Created (when given) tells
// whether it exists now.
QString GetTempFolder(bool* created = nullptr);
// DataFolder + "playlists/" (not created).
QString GetPlaylistsFolder();

// The platform's folder of that kind, without a trailing "/"; empty when none.
QString GetSpecialFolder(QStandardPaths::StandardLocation location);
// Linux has no Windows folder: always empty, so tests for paths inside it
// never match.
QString GetWindowsFolder();

}  // namespace core
