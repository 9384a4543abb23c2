// The library menu's New and Open: the save dialog or the file picker over
// the databases folder's libraries; the chosen file is opened and, once it
// is, becomes [Settings] "Last database". A file that cannot be made or
// opened leaves the library that was open before.

#include "ui/main/library/library_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "core/folders.h"
#include "core/path_text.h"
#include "core/user_prompts.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/guarded_step.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/picker_variables.h"
#include "ui/operations/dialogs/save_file_dialog.h"
#include "ui/operations/dialogs/select_file_dialog.h"

namespace ui {

namespace {

QString LibraryExt() { return QStringLiteral(".adb"); }

// The save dialog named "Create new library"; the file it made up, or empty
// when it was cancelled.
QString AskNewLibrary(QWidget* owner, const QString& current) {
  SaveFileFolder = LibraryDatabasesFolder();
  SaveFileExt = LibraryExt();
  TSavefile1 dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Create new library"));
  dialog.Edit1->setText(core::ExtractCleanName(current));
  if (dialog.exec() != 1) return {};
  return SaveFileName;
}

// The file picker named "Select library"; an existing file, or empty when it
// was cancelled.
QString AskLibrary(QWidget* owner, const QString& current) {
  SelectFileFolder = LibraryDatabasesFolder();
  SelectFileExt = LibraryExt();
  SelectFileName = current;
  TSelectfile1 dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Select library"));
  if (dialog.exec() != 1) return {};
  return SelectFileName;
}

}  // namespace

bool TForm1::ChooseLibraryFile(bool create) {
  const QString current = Data.LibraryFile();
  const QString chosen = create ? AskNewLibrary(this, current) : AskLibrary(this, current);
  if (chosen.isEmpty()) return false;
  // A name that is taken makes no new library: the one there would open in
  // its place, so the user says whether that is wanted.
  if (create && QFileInfo(chosen).isFile() &&
      core::ConfirmText(QStringLiteral("The library \"%1\" exists already.\nOpen it instead of making a new one?")
                            .arg(core::ExtractCleanName(chosen)),
                        core::kConfirmYesNo) != core::kResultYes)
    return false;

  // What was open before, to go back to when the chosen file cannot be used.
  const bool wasOpen = Data.ACRTable1.Active() && Data.ACRTable2.Active();
  const QString caption = windowTitle();

  SetScreenCursor(Qt::WaitCursor);
  bool ready = true;
  if (create && !QFileInfo(chosen).isFile()) {
    ready = Data.CreateLibraryFile(chosen);  // tells the user when it cannot
  } else {
    Data.SetLibraryFile(chosen);
  }
  if (ready) {
    OpenApplication(nullptr);  // the databases tell the user why a file cannot be opened
    ready = Data.ACRTable1.Active() && Data.ACRTable2.Active();
  }
  if (ready) {
    // Stored only once the library opened, so the next start does not meet the failing file.
    ReportedWrite(LMDIniCtrl1.WriteString(QStringLiteral("Settings"), QStringLiteral("Last database"), chosen));
  } else {
    Data.SetLibraryFile(current);
    if (wasOpen) OpenApplication(nullptr);
    setWindowTitle(caption);
  }
  SetScreenCursor(Qt::ArrowCursor);
  return ready;
}

bool TForm1::MainMenuLibraryNewClick() { return ChooseLibraryFile(true); }

bool TForm1::MainMenuLibraryOpenClick() { return ChooseLibraryFile(false); }

QString LibraryDatabasesFolder() {
  QString folder = core::DatabasesFolder;
  const QString control = QStringLiteral("SettingsGeneralLocationDatabases");
  const SettingsValues& values = SettingsValues::Instance();
  if (values.Has(control) && !values.Text(control).trimmed().isEmpty()) folder = values.Text(control).trimmed();
  if (folder.isEmpty()) folder = core::DataFolder + QStringLiteral("databases/");
  folder = core::AddTrailingDelimiter(QDir(folder).absolutePath());
  QDir().mkpath(folder);
  return folder;
}

}  // namespace ui
