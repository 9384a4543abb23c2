// The player and tag section of the settings file ("PlayTag"): output device,
// visualisation and tag kinds, loaded, saved and applied to the player and
// the tag facade.

#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::LoadPlayTagSettings() {}
void TForm1::SavePlayTagSettings() {}
void TForm1::ApplyPlayTagSettings() {}

}  // namespace ui
