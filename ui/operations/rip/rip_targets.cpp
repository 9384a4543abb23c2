/*
 * Turns the rip dialog's fields into target names and settles the final names before ripping.
 * RipTargetName fills a tag record, expands the chosen template under the root and shortens the
 * leaf; PlanRipNames then goes through all tracks in order, optionally moves each existing folder
 * to a numbered copy, and gives any name that clashes a free " [n]".
 */
#include "ui/operations/rip/rip_targets.h"

#include <QFileInfo>
#include <QSet>

#include "core/path_text.h"
#include "core/tag_record.h"
#include "core/templates.h"
#include "ui/operations/organize/organize_targets.h"

namespace ui::rip {

namespace {

// Room for " [nnn]" and the extension after a name cut to fit one component.
constexpr int kSuffixRoom = 16;

QString FitLeaf(const QString& path) {
  const QString folder = core::ExtractCleanPath(path);
  QString leaf = core::ExtractCleanName(path);
  while (!leaf.isEmpty() && leaf.toUtf8().size() > core::kMaxNameBytes - kSuffixRoom) leaf.chop(1);
  return folder + leaf.trimmed();
}

}  // namespace

bool PathExistsOnDisk(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links, so a link to nothing reads as absent; isSymLink counts it as taken.
  return info.exists() || info.isSymLink();
}

QString RipTargetName(const RipNaming& naming, const QString& rowArtist, const QString& rowTitle, int track) {
  core::TTAGRec rec;
  rec.albumartist = naming.artist;
  rec.album = naming.album;
  rec.genre = naming.genre;
  rec.year = naming.year;
  rec.artist = rowArtist;
  rec.title = rowTitle;
  // Track 3 becomes "03".
  rec.track = QString::asprintf("%.2d", track);
  const QString relative =
      core::ExpandFileNameTemplate(rec, naming.various ? naming.variousTemplate : naming.normalTemplate);
  if (relative.isEmpty() || relative.endsWith(u'/')) return {};
  const QString joined = core::JoinUnderRoot(naming.root, {relative});
  if (joined.isEmpty() || joined.endsWith(u'/') || core::ExtractCleanName(joined).isEmpty()) return {};
  if (!organize::PathIsUnder(core::ExtractCleanPath(joined), naming.root)) return {};
  const QString fitted = FitLeaf(joined);
  return core::ExtractCleanName(fitted).isEmpty() ? QString() : fitted;
}

QString NumberedName(const QString& name, const QString& extension, const std::function<bool(const QString&)>& taken) {
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1 [%2]").arg(name).arg(n);
    // The candidate is returned without its extension: for "Song" and ".mp3" it tries "Song
    // [1].mp3" and returns "Song [1]".
    if (!taken(candidate + extension)) return candidate;
  }
}

QStringList RipTargetFolders(const QStringList& names) {
  QStringList folders;
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    const QString folder = core::ExtractCleanPath(name);
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

QStringList PlanRipNames(const QStringList& names, const QString& extension, RipExisting mode,
                         const PathExists& exists) {
  QStringList planned = names;
  if (mode == RipExisting::CopyFolder) {
    // One copy folder per existing folder, chosen before any is made.
    QSet<QString> chosen;
    QHash<QString, QString> copies;
    for (const QString& folder : RipTargetFolders(names)) {
      const QString bare = core::StripTrailingDelimiter(folder);
      if (!exists(bare)) continue;
      QString copy;
      for (int n = 1;; ++n) {
        copy = QStringLiteral("%1 [%2]").arg(bare).arg(n);
        // n counts up until the copy neither exists nor was chosen for an earlier folder in this
        // call.
        if (!exists(copy) && !chosen.contains(copy)) break;
      }
      chosen.insert(copy);
      copies.insert(folder, copy + u'/');
    }
    for (QString& name : planned) {
      if (name.isEmpty()) continue;
      const QString folder = core::ExtractCleanPath(name);
      // Each track of a moved folder keeps its leaf under the copy folder.
      if (copies.contains(folder)) name = copies.value(folder) + core::ExtractCleanName(name);
    }
  }
  // Whatever the mode, no track writes over a file, nor over an earlier track.
  QSet<QString> given;
  // given holds the names with extension handed out so far: two "/m/A/01 X" with ".mp3" and
  // nothing on disk become "/m/A/01 X" and "/m/A/01 X [1]".
  const auto taken = [&](const QString& file) { return given.contains(file) || exists(file); };
  for (QString& name : planned) {
    if (name.isEmpty()) continue;
    if (taken(name + extension)) name = NumberedName(name, extension, taken);
    given.insert(name + extension);
  }
  return planned;
}

}  // namespace ui::rip
