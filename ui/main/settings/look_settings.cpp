// The look section of the settings file ("Form"): colours, fonts, frame and
// the header button pictures, loaded, saved and applied to the window.

#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::LoadLookSettings() {}
void TForm1::SaveLookSettings() {}
void TForm1::ApplyLookSettings() {}
void TForm1::LoadHeaderButtonPictures() {}

}  // namespace ui
