// The burner probe of the window's start-up: the drive scan starts on a
// thread of its own, and once it has ended the album and songs menus lose
// "Burn songs to disc" when no drive was found. Start-up never waits for it;
// a burn command before its end waits in the dialog, painting.

#include <QAction>
#include <QTimer>

#include "platform/burn/drive_list.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/burn_songs_dialog.h"

namespace ui {

namespace {
constexpr int kScanPollMs = 100;
}

void TForm1::ProbeBurner() {
  platform::burn::StartDriveScan();
  auto* poll = new QTimer(this);
  poll->setInterval(kScanPollMs);
  connect(poll, &QTimer::timeout, this, [this, poll] {
    if (!platform::burn::DriveScanDone()) return;
    poll->stop();
    poll->deleteLater();
    FinishBurnerProbe();
  });
  poll->start();
}

void TForm1::FinishBurnerProbe() {
  try {
    // The drives the dialog would list, without making one: its creation
    // would also open the first drive for its speeds.
    const auto drives = platform::burn::DriveList::Create();
    if (drives && drives->Count() > 0) BurnerFound = true;
    // No pump here: this runs from a timer inside whatever event loop is
    // running (a dialog's too), and the menus take the change at once.
    if (!BurnerFound) {
      MainMenuSongsBurn->setVisible(false);
      MainMenuAlbumBurn->setVisible(false);
    }
  } catch (const std::exception& e) {
    qWarning("burner probe: %s", e.what());
  }
}

}  // namespace ui
