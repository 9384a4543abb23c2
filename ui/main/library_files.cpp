// The library menu's New and Open: a file dialog in the databases folder
// (non-native, so it looks and behaves the same everywhere and tests can
// answer it); the chosen file becomes [Settings] "Last database" and is
// opened.

#include "ui/main/main_form.h"

#include "core/folders.h"
#include "core/path_text.h"
#include "ui/main/guarded_step.h"
#include "ui/main/screen_cursor.h"
#include "ui/main/settings_values.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

// The databases folder of the settings page when it names one, else the
// program's; absolute, with its trailing "/", and made when missing so the
// dialog can start in it and a new library can be written there.
QString LibraryFolder() {
  QString folder = core::DatabasesFolder;
  const QString control = QStringLiteral("SettingsGeneralLocationDatabases");
  const SettingsValues& values = SettingsValues::Instance();
  if (values.Has(control) && !values.Text(control).trimmed().isEmpty()) folder = values.Text(control).trimmed();
  if (folder.isEmpty()) folder = core::DataFolder + QStringLiteral("databases/");
  folder = core::AddTrailingDelimiter(QDir(folder).absolutePath());
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

bool TForm1::ChooseLibraryFile(bool create) {
  const QString folder = LibraryFolder();
  QFileDialog dialog(this, create ? QStringLiteral("Create new library") : QStringLiteral("Select library"), folder,
                     QStringLiteral("Library (*.adb)"));
  dialog.setObjectName(create ? QStringLiteral("Savefile1") : QStringLiteral("Selectfile1"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(create ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(create ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("adb"));
  const QString current = core::ExtractCleanName(Data.LibraryFile());
  if (!current.isEmpty()) dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().constFirst();

  SetScreenCursor(Qt::WaitCursor);
  ReportedWrite(LMDIniCtrl1.WriteString(QStringLiteral("Settings"), QStringLiteral("Last database"), chosen));
  bool ready = true;
  if (create && !QFileInfo(chosen).isFile()) {
    ready = Data.CreateLibraryFile(chosen);  // tells the user when it cannot
  } else {
    Data.SetLibraryFile(chosen);
  }
  if (ready) OpenApplication(nullptr);
  SetScreenCursor(Qt::ArrowCursor);
  return ready;
}

bool TForm1::MainMenuLibraryNewClick() { return ChooseLibraryFile(true); }

bool TForm1::MainMenuLibraryOpenClick() { return ChooseLibraryFile(false); }

}  // namespace ui
