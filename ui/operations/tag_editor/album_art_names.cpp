#include "ui/operations/tag_editor/album_art_names.h"

#include "core/path_text.h"

namespace ui::tag_editor {

namespace {

// Names other programs look for by name: they stay whatever the album is called.
bool IsFixedName(const QString& name) {
  return name.compare(QStringLiteral("folder.jpg"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("albumartsmall.jpg"), Qt::CaseInsensitive) == 0;
}

bool IsPartBoundary(QChar c) { return c == u' ' || c == u'-' || c == u'_' || c == u'.'; }

// Every occurrence of Old (ignoring case) that is a whole part of Text
// replaced by New; an empty Old or New changes nothing.
QString ReplaceWholeParts(const QString& text, const QString& oldText, const QString& newText) {
  if (oldText.isEmpty() || newText.isEmpty()) return text;
  QString out = text;
  qsizetype from = 0;
  while (from <= out.size()) {
    const qsizetype at = out.indexOf(oldText, from, Qt::CaseInsensitive);
    if (at < 0) break;
    const qsizetype end = at + oldText.size();
    const bool whole = (at == 0 || IsPartBoundary(out[at - 1])) && (end == out.size() || IsPartBoundary(out[end]));
    if (!whole) {
      from = at + 1;
      continue;
    }
    out.replace(at, oldText.size(), newText);
    from = at + newText.size();
  }
  return out;
}

}  // namespace

std::optional<QString> RenamedAlbumArtName(const QString& folder, const QString& name, const QString& oldAlbum,
                                           const QString& oldArtist, const QString& newAlbum,
                                           const QString& newArtist) {
  if (name.isEmpty() || IsFixedName(name)) return std::nullopt;
  // The extension stays: it tells the picture's type, and an album called "jpg" is no reason to lose it.
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  QString stem = name.left(name.size() - extension.size());
  stem = ReplaceWholeParts(stem, core::CleanFileNameComponent(oldAlbum), core::CleanFileNameComponent(newAlbum));
  stem = ReplaceWholeParts(stem, core::CleanFileNameComponent(oldArtist), core::CleanFileNameComponent(newArtist));
  if (stem.trimmed().isEmpty()) return std::nullopt;
  const QString wanted = stem + extension;
  if (wanted == name) return std::nullopt;
  const QString fitted = core::ExtractCleanName(core::FitTargetPath(folder, wanted, QString(), QString()));
  if (fitted.isEmpty() || fitted == u"." || fitted == u".." || fitted.contains(u'/') || fitted == name)
    return std::nullopt;
  return fitted;
}

}  // namespace ui::tag_editor
