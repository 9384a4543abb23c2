#pragma once
// Which folder pictures the settings ask for, and at what sizes: section
// "PlayTag" of the settings file. Main thread (it reads the settings store).

#include "platform/ini/ini_file.h"
#include "ui/main/album_art/folder_pictures.h"

namespace ui::album_art {

// "SettingsPlayTagAlbumArtSmall" and "SettingsPlayTagAlbumFolder" from the
// live settings; the widths "SettingsPlayTagAlbumArtSmallwidth" (150) and
// "SettingsPlayTagAlbumFolderwidth" (the picture's own) from Ini.
FolderPictureSizes FolderPictureSettings(const platform::ini::IniFile& ini);

}  // namespace ui::album_art
