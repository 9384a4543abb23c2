// Until the update check is built, its button says so.

#include <QPushButton>

#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::SettingsGeneralCheckForUpdateClick() {
  CommandNotAvailable(SettingsGeneralCheckForUpdate ? SettingsGeneralCheckForUpdate->text()
                                                    : QStringLiteral("Check for updates"));
}

}  // namespace ui
