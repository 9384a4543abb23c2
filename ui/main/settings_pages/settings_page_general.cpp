// The page "General settings": the update check and the file associations
// on the left; the CDDB address, file locations, path templates and the
// language on the right.

#include <QHBoxLayout>
#include <QPushButton>

#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/settings_pages/settings_page_parts.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace ui {

using namespace settings_pages;

namespace {

// The folder picker's dialog, starting at the folder shown; empty when cancelled.
QString PickFolder(QWidget* owner, const QString& folder) {
  // The dialog is modal, with the form as owner. It opens at the folder the picker shows.
  TSelectfolder1 dialog(owner);
  dialog.SetPath(folder);
  // A result of 1 is QDialog::Accepted. Any other result returns an empty string, which the
  // binding's folder picker takes as cancelled and so leaves the value as it was.
  return dialog.exec() == 1 ? dialog.Path() : QString();
}

}  // namespace

// Needs settingsPages_ to be set. The page fills the scrolled content of SettingsGeneralTab, with
// two halves of equal width.
void TForm1::CreateSettingsGeneralPage() {
  SettingsPageBinding& b = *settingsPages_;
  QWidget* content = ScrolledContent(SettingsGeneralTab);
  auto* halves = new QHBoxLayout(content);
  halves->setContentsMargins(0, 0, 0, 0);
  TPanel* left = Half("SettingsGeneralPanel1", content);
  TPanel* right = Half("SettingsGeneralPanel2", content);
  halves->addWidget(left, 1);
  halves->addWidget(right, 1);
  left->OnResize = [this](TPanel*) { SettingsGeneralPanel1Resize(); };

  SettingsGeneralCheckForUpdate = new QPushButton(QStringLiteral("Check for updates"), left);
  SettingsGeneralCheckForUpdate->setObjectName(QStringLiteral("SettingsGeneralCheckForUpdate"));
  // The form is the connection's context, so the click is dropped once the form is destroyed.
  QObject::connect(SettingsGeneralCheckForUpdate, &QPushButton::clicked, this,
                   [this] { SettingsGeneralCheckForUpdateClick(); });
  // AlignLeft keeps the button at its natural width instead of the column's full width.
  ColumnOf(left)->addWidget(SettingsGeneralCheckForUpdate, 0, Qt::AlignLeft);
  QGroupBox* associations =
      Group(QStringLiteral("Default file associations"), QStringLiteral("SettingsGeneralAssociationsGroup"), left);
  WideRow(associations, b.Edit(QStringLiteral("SettingsGeneralFileAssociations"), associations));
  ColumnOf(left)->addWidget(associations);
  ColumnOf(left)->addStretch(1);

  QGroupBox* cddb = Group(QStringLiteral("Cddb email settings"), QStringLiteral("SettingsGeneralCddbGroup"), right);
  Row(cddb, QStringLiteral("Enter your email address"), {b.Edit(QStringLiteral("SettingsGeneralCddbEmail"), cddb)});
  QGroupBox* locations = Group(QStringLiteral("File locations"), QStringLiteral("SettingsGeneralLocations"), right);
  // One picker serves both folder rows, and the form owns each dialog it opens.
  const auto pick = [this](const QString& folder) { return PickFolder(this, folder); };
  Row(locations, QStringLiteral("File locations for playlists"),
      {b.FolderPicker(QStringLiteral("SettingsGeneralLocationPlaylist"), locations, pick)});
  Row(locations, QStringLiteral("File locations for databases"),
      {b.FolderPicker(QStringLiteral("SettingsGeneralLocationDatabases"), locations, pick)});
  QGroupBox* templates = Group(QStringLiteral("Templates"), QStringLiteral("SettingsGeneralTemplates"), right);
  Row(templates, QStringLiteral("Template for normal files"),
      {b.Edit(QStringLiteral("SettingsGeneralTemplateNormal"), templates)});
  Row(templates, QStringLiteral("Template for various artists files"),
      {b.Edit(QStringLiteral("SettingsGeneralTemplateVarious"), templates)});
  QGroupBox* languages = Group(QStringLiteral("Language settings"), QStringLiteral("SettingsGeneralLanguages"), right);
  Row(languages, QStringLiteral("Select your language"), {b.List(QStringLiteral("SettingsGeneralLanguage"), languages)});
  // The group shows only while a language file can be chosen.
  b.Visibility(QStringLiteral("SettingsGeneralLanguages"), languages);
  // In each group the field column takes the spare width. The groups stack down the right half in
  // this order.
  for (QWidget* group : {cddb, locations, templates, languages}) {
    GridOf(group)->setColumnStretch(1, 1);
    ColumnOf(right)->addWidget(group);
  }
  // The stretch keeps the groups packed at the top of the right half.
  ColumnOf(right)->addStretch(1);
}

}  // namespace ui
