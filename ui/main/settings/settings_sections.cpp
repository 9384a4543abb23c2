// The look, player and tag sections of the settings file. Their pieces come
// with the painters and the player; until then the whole load and save call
// them and they do nothing. (The panel sections: library_layout_settings.cpp
// and panel_layout_settings.cpp.)

#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::LoadLookSettings() {}
void TForm1::SaveLookSettings() {}
void TForm1::ApplyLookSettings() {}
void TForm1::LoadHeaderButtonPictures() {}
void TForm1::LoadPlayTagSettings() {}
void TForm1::SavePlayTagSettings() {}
void TForm1::ApplyPlayTagSettings() {}

}  // namespace ui
