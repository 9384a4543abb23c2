#pragma once
// Where "Convert songs" puts each new file, without widgets.
//
// Three modes, as the options box offers them:
//  - Replace: the song's own folder and name with the encoder's extension;
//    with the same extension the new file takes the song's own name once it
//    is known good (it is renamed over the old one).
//  - Keep: the same folder and name with the new extension; a name that is
//    taken (the song's own included) gets " [n]" before the extension, the
//    first n = 1, 2, ... that is free.
//  - Copy: the first song of the run fixes a copy folder beside its own
//    folder, "<folder> [n]" with the first n that does not exist; every song
//    of the run goes there under its own name with the new extension, and a
//    name taken there (two songs of one name from two folders) gets " [n]".
// In no mode does an existing file get replaced but the song's own file in
// Replace mode. The song's folder and name are kept exactly as the file
// system gave them; only the generated " [n]" and the extension (cleaned as
// one name part) are added, so a target never leaves its folder.

#include <QSet>
#include <QString>

#include <functional>

namespace ui::convert {

enum class ConvertMode { Replace, Keep, Copy };

// Whether a path is taken; the default asks the file system (names with any
// bytes, see core/native_names.h).
using PathTaken = std::function<bool(const QString& path)>;
bool PathTakenOnDisk(const QString& path);

// "<folder>/<base> [n]<extension>" for the first n from 1 whose path is not
// taken; first Base + Extension itself when TryPlainFirst. Empty when no
// such name fits (a name past 255 bytes).
QString FreeNumberedName(const QString& folder, const QString& base, const QString& extension, bool tryPlainFirst,
                         const PathTaken& taken);

// "<folder> [n]/" beside Folder for the first n from 1 that does not exist;
// empty for the root folder.
QString FreeCopyFolder(const QString& folder, const PathTaken& taken);

// The targets of one run, song by song in order.
class ConvertTargets {
 public:
  ConvertTargets(ConvertMode mode, QString extension, PathTaken taken = PathTakenOnDisk);

  // The target of Source; empty when it has none. The first call of a Copy
  // run fixes CopyFolder. Names handed out in this run count as taken.
  QString TargetFor(const QString& source);
  // Target is the song's own file (Replace mode, same extension).
  static bool ReplacesItself(const QString& source, const QString& target) { return source == target; }

  ConvertMode Mode() const { return mode_; }
  QString CopyFolder() const { return copyFolder_; }

 private:
  bool Taken(const QString& path) const;

  ConvertMode mode_;
  QString extension_;
  PathTaken taken_;
  QString copyFolder_;
  QSet<QString> handedOut_;
};

// A temporary name for Target in its own folder that nothing holds:
// "<folder>.<base>.part-XXXXXX<extension>", hidden and with the extension
// last, so the encoder and the tag facade know the format by it.
QString TemporaryTargetName(const QString& target, const PathTaken& taken = PathTakenOnDisk);

}  // namespace ui::convert
