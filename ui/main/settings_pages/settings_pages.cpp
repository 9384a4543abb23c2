// View 0, the settings tab: the page control of the four settings pages
// above "Save". Each page is built in its own file (settings_page_general.cpp,
// settings_page_playtag.cpp, settings_page_library.cpp, settings_page_form.cpp).

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::CreateSettingsPages() {
  settingsPages_ = std::make_unique<SettingsPageBinding>(SettingsValues::Instance());
  settingsPages_->OnButtonClick = [this](TColourFontButton* button) {
    // Each page's buttons have their own handler; the form page's share one.
    const QString name = button->objectName();
    if (name.startsWith(QStringLiteral("SettingsForm")))
      SelectColorAndFontClick(button);
    else if (name.startsWith(QStringLiteral("SettingsLibrarySong")))
      name.contains(QStringLiteral("Font")) ? SettingsLibrarySongRadioDetail1Font1Click(button)
                                            : SettingsLibrarySongRadioColor1Click(button);
    else if (name.startsWith(QStringLiteral("SettingsLibraryTop")))
      name.contains(QStringLiteral("Font")) ? SettingsLibraryTopDetailFont1Click(button)
                                            : SettingsLibraryTopColor1Click(button);
    else
      SettingsLibraryPanelColor1Click(button);
  };

  auto* tab = new QVBoxLayout(MainSettingsTab);
  tab->setContentsMargins(0, 0, 0, 4);
  tab->setSpacing(4);
  SettingsPageControl = new TPageControl(QStringLiteral("SettingsPageControl"), MainSettingsTab);
  SettingsGeneralTab = SettingsPageControl->AddPage(QStringLiteral("SettingsGeneralTab"), QStringLiteral("General settings"));
  SettingsPlayTagTab =
      SettingsPageControl->AddPage(QStringLiteral("SettingsPlayTagTab"), QStringLiteral("Play and tag settings"));
  SettingsLibraryTab = SettingsPageControl->AddPage(QStringLiteral("SettingsLibraryTab"), QStringLiteral("Library panels"));
  SettingsFormTab = SettingsPageControl->AddPage(QStringLiteral("SettingsFormTab"), QStringLiteral("Form settings"));
  // The general page takes the settings tab's ground (the look sets it);
  // the other three keep the platform's, which their colour buttons are
  // seen against: a page's own palette holds what its parent's would give it.
  for (QWidget* page : {SettingsPlayTagTab, SettingsLibraryTab, SettingsFormTab}) {
    QPalette ground = page->palette();
    ground.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    page->setPalette(ground);
    page->setAutoFillBackground(true);
  }
  SettingsPageControl->OnDrawTab = [this](TPageControl* c, QPainter& p, int index, const QRect& rect, bool active) {
    PageControlDrawTab(c, p, index, rect, active);
  };
  SettingsPageControl->OnResize = [this](TPageControl*) { SettingsPageControlResize(); };
  tab->addWidget(SettingsPageControl, 1);

  auto* saveRow = new QHBoxLayout;
  saveRow->setContentsMargins(4, 0, 4, 0);
  MainSettingSave = new QPushButton(QStringLiteral("Save"), MainSettingsTab);
  MainSettingSave->setObjectName(QStringLiteral("MainSettingSave"));
  MainSettingSave->setMinimumWidth(120);
  QObject::connect(MainSettingSave, &QPushButton::clicked, this, [this] { MainSettingSaveClick(); });
  saveRow->addStretch(1);
  saveRow->addWidget(MainSettingSave);
  tab->addLayout(saveRow);

  CreateSettingsGeneralPage();
  CreateSettingsPlayTagPage();
  CreateSettingsLibraryPage();
  CreateSettingsFormPage();
  settingsPages_->ActivePage(QStringLiteral("SettingsPageControl"), SettingsPageControl);
}

}  // namespace ui
