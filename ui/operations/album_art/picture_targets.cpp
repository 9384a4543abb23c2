/*
 * Builds where album pictures go and how they are named. The album's name, a role suffix and an
 * extension are cleaned together as one file-name component and joined under the album's folder.
 * The front-picture path takes the chosen file's extension in lower case. The file also doubles
 * "&" for menu captions and recognises the two derived picture names, ignoring case. It finds a
 * folder's file whose name differs only in case, so that file is rewritten rather than joined by a
 * second one.
 */
#include "ui/operations/album_art/picture_targets.h"

#include <QFileInfo>

#include "core/native_names.h"
#include "core/path_text.h"

namespace ui::album_art {

namespace {

// Appends "/" only when it is missing, so "a" and "a/" both give "a/" and names can be joined
// directly.
QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

QString PictureRoleSuffix(PictureRole role) {
  switch (role) {
    case PictureRole::Front:
      return QStringLiteral(" - front");
    case PictureRole::Back:
      return QStringLiteral(" - back");
    case PictureRole::Inlay:
      return QStringLiteral(" - inlay");
    case PictureRole::Other:
      return QStringLiteral(" - other");
    case PictureRole::Cd:
      return QStringLiteral(" - cd");
  }
  // Reached only for a value outside the five roles, which gets no suffix.
  return {};
}

QString PictureFileName(const QString& album, PictureRole role, const QString& extension) {
  return core::CleanFileNameComponent(album + PictureRoleSuffix(role) + extension);
}

QString PictureTarget(const QString& folder, const QString& album, PictureRole role, const QString& extension) {
  if (folder.isEmpty()) return {};
  // Cleaned as one component first: JoinUnderRoot would take a "/" of the
  // album's name for a folder level.
  return core::JoinUnderRoot(folder, {PictureFileName(album, role, extension)});
}

QString FrontPictureTarget(const QString& folder, const QString& album, const QString& chosenFile) {
  const QString name = QFileInfo(chosenFile).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // No dot, or a dot only at the start (".jpg"), gives no extension; "Cover.JPG" gives ".jpg".
  const QString extension = dot <= 0 ? QString() : name.mid(dot).toLower();
  return PictureTarget(folder, album, PictureRole::Front, extension);
}

QString MenuCaption(const QString& text) {
  QString caption = text;
  caption.replace(u'&', QLatin1String("&&"));
  return caption;
}

bool IsDerivedPictureName(const QString& name) {
  return name.compare(kFolderImageName, Qt::CaseInsensitive) == 0 ||
         name.compare(kAlbumArtSmallName, Qt::CaseInsensitive) == 0;
}

QString FindFileIgnoringCase(const QString& folder, const QString& name) {
  const QString base = withSlash(folder);
  // The exact spelling is tried first, so it wins over other spellings in the same folder.
  if (core::IsRegularFilePath(base + name)) return base + name;
  for (const QString& entry : core::FolderEntryNames(base)) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0 && core::IsRegularFilePath(base + entry)) return base + entry;
  }
  // Nothing matched, so this is the path of the file to create.
  return base + name;
}

}  // namespace ui::album_art
