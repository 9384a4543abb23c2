#pragma once
// Where each ripped track goes: its name from the organize templates under
// the library's folder, and, fixed before the first track is ripped, the
// " [n]" names that keep every existing file and copy folder whole.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace ui::rip {

// The dialog's album fields and the templates a track's name is made from.
struct RipNaming {
  QString root;  // the library's folder (kept exactly)
  QString artist, album, genre, year;
  bool various = false;
  QString normalTemplate;   // SettingsGeneralTemplateNormal
  QString variousTemplate;  // SettingsGeneralTemplateVarious
};

// The target of track Track (1-based) without extension: Root, then the
// template expanded for the track (album artist = the dialog's artist,
// track "%.2d"). Empty when there is none: the template gives nothing, or
// a value it needs holds "|" or "^", or the result would leave Root.
QString RipTargetName(const RipNaming& naming, const QString& rowArtist, const QString& rowTitle, int track);

// What the options box chose for targets whose folder exists.
enum class RipExisting {
  DeleteExisting,  // same folder; its audio files go to the Trash first
  LeaveExisting,   // same folder; a taken name gets " [n]"
  CopyFolder,      // an existing folder is replaced by "<folder> [n]"
};

using PathExists = std::function<bool(const QString& path)>;
// QFileInfo::exists, links that point nowhere included.
bool PathExistsOnDisk(const QString& path);

// Names: each track's target without extension (empty: skipped, and stays
// empty). The names finally used, in the same order: with CopyFolder each
// existing folder becomes the first "<folder> [n]" that does not exist (one
// per folder, for all its tracks); then, in every mode, a name whose file
// (with Extension) exists or was given to an earlier track takes the first
// " [n]" that is free.
QStringList PlanRipNames(const QStringList& names, const QString& extension, RipExisting mode,
                         const PathExists& exists = PathExistsOnDisk);

// The first "<name> [n]" (n = 1, 2, ...) whose Name + Extension is not taken.
QString NumberedName(const QString& name, const QString& extension, const std::function<bool(const QString&)>& taken);

// The distinct folders of Names (with their trailing "/"), in order.
QStringList RipTargetFolders(const QStringList& names);

}  // namespace ui::rip
