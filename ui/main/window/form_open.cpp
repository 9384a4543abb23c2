// Opening the library: at start-up once the window shows (Timer1), and after
// the library menu chose or made a file. A library file that is missing at
// start-up leads through the open or the new-library dialog; a cancelled
// dialog leaves the program running without a library (or on
// "database1.adb" when that file is there).

#include <QDir>
#include <QFileInfo>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/widgets/splash_form.h"
#include "ui/main/window/guarded_step.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

namespace {

bool FolderHoldsLibraries(const QString& folder) {
  const QStringList found =
      QDir(folder).entryList({QStringLiteral("*.adb")}, QDir::Files | QDir::Hidden);  // "Timing.ADB" counts
  return !found.isEmpty();
}

}  // namespace

void TForm1::OpenApplication(const void* startUp) {
  GuardedStep("splash", [] {
    if (core::Splash1) core::Splash1->hide();
  });
  SetScreenCursor(Qt::ArrowCursor);

  if (startUp && !QFileInfo(Data.LibraryFile()).isFile()) RunLibraryLoop();
  OpenLibrary();

  GuardedStep("splash", [] {
    if (core::Splash1) core::Splash1->close();
  });
  core::Busy = false;
  SetScreenCursor(Qt::ArrowCursor);
}

// Until a library file exists: the open dialog when the databases folder
// holds a library, else the new-library dialog. A cancel ends the loop.
void TForm1::RunLibraryLoop() {
  while (!QFileInfo(Data.LibraryFile()).isFile()) {
    // Both library connections name the fallback, so that a cancel while it
    // exists opens it for albums and songs alike.
    Data.SetLibraryFile(core::DatabasesFolder + QStringLiteral("database1.adb"));
    const bool chosen =
        FolderHoldsLibraries(core::DatabasesFolder) ? MainMenuLibraryOpenClick() : MainMenuLibraryNewClick();
    core::ProcessPendingMessages(true);
    if (!chosen) break;
  }
}

// Connects the library file both library connections name and opens its
// tables (made when the file lacks them). A file that is missing, in use, of
// a newer layout or unreadable leaves the program without a library; the
// user was told by the databases.
void TForm1::OpenLibrary() {
  if (Data.ACRTable1.Active() && Data.ACRTable2.Active()) return;  // opened by the dialog's own call
  if (!QFileInfo(Data.LibraryFile()).isFile()) return;
  core::Busy = true;
  SetScreenCursor(Qt::BusyCursor);
  GuardedStep("library", [this] {
    Data.SetLibraryFile(Data.LibraryFile());
    const OpenResult result = Data.ConnectLibrary();
    ACRDatabaseAfterConnect(result);
    if (result == OpenResult::Ready || result == OpenResult::Replaced) Data.OpenLibraryTables();
  });
}

// ---- connect events --------------------------------------------------------------------------

void TForm1::ACRDatabaseBeforeConnect(platform::db::Connection& sender) {
  const QString name = core::ExtractCleanName(Data.ACRDatabase1.FileName());
  // The name without its ".adb"; a window without a library file keeps the plain caption.
  setWindowTitle(name.isEmpty() ? QStringLiteral("Orbelanto")
                                : QStringLiteral("Orbelanto - ") + name.left(std::max<qsizetype>(0, name.size() - 4)));
  sender.SetExclusive(true);
}

void TForm1::ACRDatabaseAfterConnect(OpenResult result) {
  const bool usable = result == OpenResult::Ready || result == OpenResult::Replaced;
  DataSource2.SetEnabled(usable);
  DataSource1.SetEnabled(usable);
}

}  // namespace ui
