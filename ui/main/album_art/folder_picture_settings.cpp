/*
 * Builds FolderPictureSizes from the live settings switches and the widths in the ini's "PlayTag"
 * section. Replace keeps the struct's default of true.
 */
#include "ui/main/album_art/folder_picture_settings.h"

#include "ui/main/settings/settings_values.h"

namespace ui::album_art {

FolderPictureSizes FolderPictureSettings(const platform::ini::IniFile& ini) {
  const SettingsValues& settings = SettingsValues::Instance();
  FolderPictureSizes sizes;
  sizes.small = settings.Boolean(QStringLiteral("SettingsPlayTagAlbumArtSmall"));
  sizes.smallWidth =
      ini.ReadInteger(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTagAlbumArtSmallwidth"), 150);
  sizes.folder = settings.Boolean(QStringLiteral("SettingsPlayTagAlbumFolder"));
  // The default of 0 means WriteFolderPictures uses the picture's own width.
  sizes.folderWidth = ini.ReadInteger(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTagAlbumFolderwidth"), 0);
  return sizes;
}

}  // namespace ui::album_art
