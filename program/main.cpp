// The program block: what happens before the main window exists and after
// it has closed. It refuses to run from a browser's cache, keeps one running
// instance per program folder, fixes the program's folders, shows the splash
// where the window will appear, makes the main form and runs the event loop;
// at the end it puts back what it changed and starts the updater when an
// update is waiting.

#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <csignal>
#include <memory>
#include <optional>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/path_text.h"
#include "core/program_block.h"
#include "core/program_flags.h"
#include "core/self_update.h"
#include "core/single_instance.h"
#include "core/termination_signals.h"
#include "core/user_prompts.h"
#include "core/widgets/splash_form.h"
#include "platform/ini/ini_file.h"
#include "ui/main/cddb/cddb_servers.h"
#include "ui/main/update/update_site.h"
#include "ui/main/window/application.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/album_art/search_addresses.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace {

void ShowPlainMessageBox(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Orbelanto"), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// The splash goes where the main window will appear, by its stored rectangle.
void ShowSplash() {
  auto* splash = new core::TSplash1;
  core::Splash1 = splash;
  {
    const platform::ini::IniFile settings(core::DataFolder + core::ExeBaseName + QStringLiteral(".ini"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1024, 600);
    splash->move(core::SplashPlacement(settings, screenSize, splash->size()));
  }
  splash->show();
  core::ProcessPendingMessages();
}

}  // namespace

int main(int argc, char** argv) {
  ui::TApplication app(argc, argv);
  // The window may sit in the tray with no window visible: only the main
  // form's end ends the program.
  app.setQuitOnLastWindowClosed(false);
  core::SetPlainMessageHandler(ShowPlainMessageBox);

  const QString programFolder = core::ExtractCleanPath(core::ExecutablePath());
  if (core::RunningFromInternetCache(programFolder)) {
    ShowPlainMessageBox(core::kInternetCacheMessage);
    return 1;
  }

  auto instance = std::make_unique<core::SingleInstance>(programFolder);
  const auto role = instance->Claim([](const QString&) {
    if (ui::Form1) ui::Form1->SecondInstanceStarted();
  });
  if (role == core::SingleInstance::Role::Second) {
    instance->SendToFirst();
    return 0;
  }

  // CDDB servers of the environment's own in place of the built-in ones.
  if (qEnvironmentVariableIsSet(ui::kCddbServersVariable))
    ui::SetCddbServers(qEnvironmentVariable(ui::kCddbServersVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts));

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  core::InitProcessErrorMode();
  core::InitProgramFolders();
  ShowSplash();
  QDir::setCurrent(programFolder);

  // SIGTERM, SIGINT and SIGHUP close the window as "Exit" does, once the
  // dialog showing is cancelled and the long operation running is stopped.
  // The handler stays until the end, so a signal repeated while the program
  // is already ending does not kill it half-way.
  std::optional<core::TerminationSignals> terminationSignals;
  terminationSignals.emplace([](int) {
    if (ui::Form1) ui::Form1->TerminationRequested();
  });
  // An update site of the environment's own in place of the built-in one.
  if (qEnvironmentVariableIsSet(ui::update::kUpdateSiteVariable))
    ui::update::SetUpdateSite(
        qEnvironmentVariable(ui::update::kUpdateSiteVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts));
  // Lyrics sites of the environment's own in place of the built-in ones.
  if (qEnvironmentVariableIsSet(ui::kLyricsSitesVariable))
    ui::SetLyricsSiteAddresses(
        qEnvironmentVariable(ui::kLyricsSitesVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts));
  // The image-search service of the environment's own in place of the real one.
  if (qEnvironmentVariableIsSet(ui::album_art::kImageSearchVariable))
    ui::album_art::SetImageSearchService(qEnvironmentVariable(ui::album_art::kImageSearchVariable).trimmed());
  {
    auto* form = new ui::TForm1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, &app, &QCoreApplication::quit);
    form->FormCreate();
    form->show();
    app.exec();
  }
  delete core::Splash1.data();
  QGuiApplication::restoreOverrideCursor();

  core::RestoreProcessErrorMode();
  // Released before the updater starts: it starts the program again, which
  // must find the folder free.
  instance.reset();
  if (core::UpdatePending) core::LaunchSelfUpdate();
  core::ProcessPendingMessages();
  // Nothing is started any more: the rest of the way out ignores them.
  terminationSignals.reset();
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) std::signal(signalNumber, SIG_IGN);
  // Zero unless a fault ended the program (the sound card that could not be used).
  return core::ProgramExitCode;
}
