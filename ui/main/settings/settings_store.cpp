// The settings store: the whole load and save of the settings file
// (LMDIniCtrl1) into and out of the settings values. The window keys are in
// settings_store_window.cpp, the general keys in settings_store_general.cpp,
// the look in look_settings.cpp, the player and tag in playtag_settings.cpp, the
// panels in library_layout_settings.cpp and panel_layout_settings.cpp.

#include "core/program_flags.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::LoadAllSettings() {
  // The pages' handlers wait meanwhile: each piece applies its section once.
  settingsLoading_ = true;
  struct Loaded {
    bool& loading;
    ~Loaded() { loading = false; }
  } loaded{settingsLoading_};
  LoadWindowSettings();
  LoadLookSettings();  // without the header button pictures: they are in the language file
  LoadLibrarySettings();
  LoadPlayTagSettings();
  LoadAlbumTopSettings();
  LoadAlbumSongSettings();
  LoadGeneralSettings();  // chooses the language file
  LoadHeaderButtonPictures();
  // The look uses values of the panel pages, which load after it.
  ApplyLookSettings();
  // The page-control handler lays out the grids and panels, then the picture
  // panes beside the queue and the album's songs take their widths.
  MainPageControlResize();
  PanelPlayListResize();
  PanelAlbumResize();
  // Each piece applied its page, which marks the settings changed.
  core::SettingsChanged = false;
}

void TForm1::SaveAllSettings() {
  SaveLookSettings();
  SavePlayTagSettings();
  SaveLibrarySettings();
  SaveAlbumTopSettings();
  SaveAlbumSongSettings();
  SaveGeneralSettings();
  core::SettingsChanged = false;
  SaveWindowSettings();
}

}  // namespace ui
