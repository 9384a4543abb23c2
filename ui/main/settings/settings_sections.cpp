// The look, player and tag, library-panel and header-panel sections of the
// settings file. Their pieces come with the painters and the player; until
// then the whole load and save call them and they do nothing.

#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::LoadLookSettings() {}
void TForm1::SaveLookSettings() {}
void TForm1::ApplyLookSettings() {}
void TForm1::LoadHeaderButtonPictures() {}
void TForm1::LoadLibrarySettings() {}
void TForm1::SaveLibrarySettings() {}
void TForm1::LoadPlayTagSettings() {}
void TForm1::SavePlayTagSettings() {}
void TForm1::ApplyPlayTagSettings() {}
void TForm1::LoadAlbumTopSettings() {}
void TForm1::SaveAlbumTopSettings() {}
void TForm1::LoadAlbumSongSettings() {}
void TForm1::SaveAlbumSongSettings() {}

}  // namespace ui
