// The settings store: loads the settings file into the settings values and
// writes them back. (Placeholder bodies until the store is built.)

#include "ui/main/main_form.h"

namespace ui {

void TForm1::LoadAllSettings() {}
void TForm1::SaveAllSettings() {}
void TForm1::SaveWindowSettings() {}
void TForm1::RestoreTableOrders() {}
void TForm1::LoadWindowSettings() {}
void TForm1::LoadGeneralSettings() {}
void TForm1::SaveGeneralSettings() {}
void TForm1::ApplyGeneralSettings() {}
void TForm1::SettingsGeneralLanguageLoad() {}

}  // namespace ui
