// Closing the main form: settings saved, the player stopped, the hooks
// removed, the databases closed (the queue emptied: it does not survive a
// restart), the shared objects freed and the temp folder cleaned. Each step
// is guarded on its own, so a settings file that cannot be written still
// lets the player stop and the queue empty.

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

#include "core/file_operations.h"
#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/cddb/cddb_info.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/application.h"
#include "ui/main/window/guarded_step.h"
#include "ui/main/window/main_form.h"

namespace ui {

bool TForm1::FormClose() {
  // A window that never started up (or has closed already) has nothing to put away.
  if (!formCreated_) return true;
  // A long operation runs: it must end first; nothing is saved or cleaned meanwhile.
  if (core::Busy) return false;
  Timer1.stop();

  GuardedStep("settings", [this] {
    // At logout nobody is there to answer "011": the changes are kept.
    if (!core::SettingsChanged) {
      SaveWindowSettings();
    } else if (terminating_ || core::DoConfirm(QStringLiteral("011"), core::kConfirmYesNo) == core::kResultYes) {
      SaveAllSettings();
    }
  });

  GuardedStep("player", [this] {
    if (!AudioPlayer) return;
    AskSaveQueue();
    AudioPlayer->Stop();
  });

  RemoveApplicationHooks();

  GuardedStep("song database", [this] {
    Data.ACRTable2.Close();
    Data.ACRDatabase2.Disconnect();
  });
  GuardedStep("album database", [this] {
    Data.ACRTable1.Close();
    Data.ACRDatabase1.Disconnect();
  });
  GuardedStep("station database", [this] {
    Data.ACRTable4.Close();
    Data.ACRDatabase4.Disconnect();
  });
  GuardedStep("queue database", [this] { Data.CloseQueue(); });

  // The player is freed last, once nothing it plays from is open any more.
  GuardedStep("CD database", [this] { MMCDDB.reset(); });
  GuardedStep("tag readers", [this] {
    TAGInfo.reset();
    PLAYInfo.reset();
  });
  GuardedStep("audio player", [this] {
    AudioPlayInfo.reset();
    AudioPlayer.reset();
  });

  // Left-overs of covers, lyrics and downloads; the notes (".txt") and
  // programs (".exe") kept there stay.
  GuardedStep("temp folder", [] {
    const QString temp = core::GetTempFolder();
    if (!temp.isEmpty()) core::DeleteFolderFiles(temp, 0);
  });

  formCreated_ = false;
  return true;
}

// The window system's close (the title bar, Alt+F4, logout) delivered from
// the event loop reaches the window two events deep (its window, then the
// widget); deeper, it came through the pump of a command still running,
// whose frames would go on over the freed player, tables and window. A close
// the program asks for itself is its own call.
bool TForm1::CloseWouldCutACommand(bool spontaneous, int notifyDepth) { return spontaneous && notifyDepth > 2; }

void TForm1::CloseOnceCommandsReturn() {
  if (deferredCloseTimer_.isActive()) return;
  deferredCloseTimer_.disconnect();
  connect(&deferredCloseTimer_, &QTimer::timeout, this, [this] {
    if (const TApplication* app = TApplication::Instance(); app && app->NotifyDepth() > 1) return;
    deferredCloseTimer_.stop();
    close();
  });
  deferredCloseTimer_.start(50);
}

void TForm1::closeEvent(QCloseEvent* event) {
  const TApplication* app = TApplication::Instance();
  if (app && CloseWouldCutACommand(event->spontaneous(), app->NotifyDepth())) {
    event->ignore();
    CloseOnceCommandsReturn();
    return;
  }
  if (FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::TerminationRequested() {
  terminating_ = true;
  if (!terminationTimer_.isActive()) {
    terminationTimer_.disconnect();
    connect(&terminationTimer_, &QTimer::timeout, this, [this] { TerminationStep(); });
    terminationTimer_.start(50);
  }
  TerminationStep();
}

// One step towards the end; the timer repeats it until the window is gone.
void TForm1::TerminationStep() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal != terminationEscaped_) {
      terminationEscaped_ = modal;
      QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &press);
      if (target) QCoreApplication::sendEvent(target, &release);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();  // Escape did not end it
    } else {
      modal->close();
    }
    return;
  }
  if (core::Busy) {
    core::AbortRequested = true;
    return;
  }
  // The close runs where a user's Exit would run: from the event loop
  // itself, not from a pump inside an operation whose frames would go on
  // over a closed window.
  if (const TApplication* app = TApplication::Instance(); app && app->NotifyDepth() > 1) return;
  if (terminationClosing_) return;
  terminationClosing_ = true;
  const QPointer<TForm1> self(this);
  close();
  if (self) terminationClosing_ = false;
}

void TForm1::AskSaveQueue() {
  if (AudioPlayInfo) AudioPlayInfo->SetPlaylist(QString());
}

}  // namespace ui
