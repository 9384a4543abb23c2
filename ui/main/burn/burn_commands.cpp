// "Burn songs to disc" (album and songs menus, Ctrl+B) and "Burn playlist":
// the songs of the selection walk or of the play queue handed to the burn
// dialog, which the first command makes and the rest of the run keeps.
// "Add more..." keeps the list for the next album or command; Cancel, and
// the end of a burn, clear it.

#include <QAction>
#include <QProgressBar>

#include "core/user_prompts.h"
#include "ui/main/library/selection.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/burn/burn_list.h"
#include "ui/operations/dialogs/burn_songs_dialog.h"

namespace ui {

namespace {
constexpr int kAddMore = 1;
}

int TForm1::ExecBurnDialog(TBurnSongs1& dialog) { return dialog.exec(); }

TBurnSongs1& TForm1::BurnDialog() {
  if (!BurnSongs1) BurnSongs1 = std::make_unique<TBurnSongs1>(&LMDIniCtrl1, this);
  return *BurnSongs1;
}

bool TForm1::ShowBurnDialog(bool deleteWavsOnCancel) {
  TBurnSongs1& dialog = BurnDialog();
  if (!SelectedSongs) return false;
  // Seconds while songs are added (the 80-minute bar); the burn shows percent.
  dialog.ShowTotalTime();
  dialog.SelectedSongs = &*SelectedSongs;
  const int answer = ExecBurnDialog(dialog);
  dialog.SelectedSongs = nullptr;
  if (answer != kAddMore) dialog.ClearBurnList(deleteWavsOnCancel);
  return answer == kAddMore;
}

void TForm1::MainMenuAlbumBurnClick() {
  BurnDialog();
  if (!BurnerFound) {
    core::DoConfirm(QStringLiteral("018"), core::kConfirmOk);
    return;
  }
  BeginAlbumSelection();
  for (int i = 0; i < SelectedAlbumCount; ++i) {
    try {
      if (!GotoSelectedAlbum(i)) continue;
      ShowBurnDialog(true);
    } catch (const std::exception& e) {
      qWarning("burn songs: %s", e.what());
    }
  }
  EndAlbumSelection();
  EndSongSelection();
}

void TForm1::MainMenuPlaylistBurnClick() {
  BurnDialog();
  BeginQueueSelection();
  try {
    // The queue's decoded WAVs go too: once the list is cleared nothing refers to them.
    ShowBurnDialog(true);
  } catch (const std::exception& e) {
    qWarning("burn playlist: %s", e.what());
  }
  EndQueueSelection();
}

void TForm1::ConnectBurnCommands() {
  connect(MainMenuAlbumBurn, &QAction::triggered, this, [this] { MainMenuAlbumBurnClick(); });
  connect(MainMenuSongsBurn, &QAction::triggered, this, [this] { MainMenuAlbumBurnClick(); });
  connect(MainMenuPlaylistBurn, &QAction::triggered, this, [this] { MainMenuPlaylistBurnClick(); });
}

}  // namespace ui
