#pragma once
// Where picked, pasted and renamed album pictures go. The album's folder
// comes from the library row and is kept exactly; the file name is made from
// the album's name and cleaned as one component, so an album "AC/DC" gives
// the file "AC-DC - front.jpg" in that folder, never a subfolder.

#include <QString>
#include <QStringList>

namespace ui::album_art {

// What a picture shows, in the order of the "Rename file to" menu.
enum class PictureRole { Front, Back, Inlay, Other, Cd };
inline constexpr PictureRole kPictureRoles[] = {PictureRole::Front, PictureRole::Back, PictureRole::Inlay,
                                                PictureRole::Other, PictureRole::Cd};

// " - front", " - back", " - inlay", " - other", " - cd".
QString PictureRoleSuffix(PictureRole role);

// Album + the role's suffix + Extension (with its dot, kept as given), cleaned
// as one file-name component.
QString PictureFileName(const QString& album, PictureRole role, const QString& extension);

// Folder (kept exactly) + PictureFileName; empty when Folder is empty.
QString PictureTarget(const QString& folder, const QString& album, PictureRole role, const QString& extension);

// Where a chosen picture is placed: the front picture in Folder with the
// chosen file's extension in lower case.
QString FrontPictureTarget(const QString& folder, const QString& album, const QString& chosenFile);

// Text as a menu caption: "&" doubled, so it shows and is not taken as the
// item's key ("Simon && Garfunkel" shows "Simon & Garfunkel").
QString MenuCaption(const QString& text);

// The two pictures the program derives from an album's front picture.
inline const QString kAlbumArtSmallName = QStringLiteral("AlbumArtSmall.jpg");
inline const QString kFolderImageName = QStringLiteral("folder.jpg");

// Name (no folder) is "folder.jpg" or "albumartsmall.jpg", ignoring case.
bool IsDerivedPictureName(const QString& name);

// The file of Folder whose name equals Name ignoring case, as the folder
// spells it: the exact name when it is there, else the first such name in
// sorted order; when there is none, Folder + Name (the file to create).
// So a "Folder.jpg" already there is rewritten, not joined by a second one.
QString FindFileIgnoringCase(const QString& folder, const QString& name);

}  // namespace ui::album_art
