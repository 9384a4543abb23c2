// "Rip" (library menu, Ctrl+R in the album grid): the rip dialog over the
// CD drives, with the album and song grids frozen meanwhile; afterwards the
// album of the last ripped track. And the menu rule for rip and convert.

#include <QDir>
#include <QFileInfo>

#include "core/file_operations.h"
#include "core/folders.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "media/tags/tag_facade.h"
#include "platform/ini/ini_file.h"
#include "ui/main/rip/rip_window_host.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/rip_settings_dialog.h"
#include "ui/operations/dialogs/rip_songs_dialog.h"
#include "ui/operations/encoders/encoder_table.h"

namespace ui {

void TForm1::ShowRipperMenuItems() {
  // Both commands need the encoders the user puts in the "ripper" folder.
  const bool ripper = !core::ExeFolder.isEmpty() && QFileInfo(core::ExeFolder + QStringLiteral("ripper")).isDir();
  if (MainMenuLibraryRip) MainMenuLibraryRip->setVisible(ripper);
  if (MainMenuSongsConvert) MainMenuSongsConvert->setVisible(ripper);
}

void TForm1::ConnectRipCommands() {
  connect(MainMenuLibraryRip, &QAction::triggered, this, [this] { MainMenuLibraryRipClick(); });
}

int TForm1::ExecRipDialog(QDialog& dialog) { return dialog.exec(); }

void TForm1::ExecEncoderSettings(QWidget* over) {
  TRipSettings1 settings(LMDIniCtrl1, over);
  if (over) settings.setGeometry(over->geometry());
  ExecRipDialog(settings);
}

void TForm1::MainMenuLibraryRipClick() {
  if (core::Busy || !MainMenuLibraryRip || !MainMenuLibraryRip->isVisible()) return;
  core::Busy = true;
  core::AbortRequested = false;
  SetScreenCursor(Qt::WaitCursor);
  if (DBCtrlGrid1) DBCtrlGrid1->LockPanel();
  if (DBCtrlGrid2) DBCtrlGrid2->LockPanel();
  QString lastFile;
  int answer = 0;
  {
    RipWindowHost host(*this);
    TRipSongs1 dialog(host, this);
    SetScreenCursor(Qt::ArrowCursor);
    answer = ExecRipDialog(dialog);
    lastFile = dialog.LastRippedFile();
  }
  core::AbortRequested = false;
  if (DBCtrlGrid1) DBCtrlGrid1->ClearLockPanel();
  if (DBCtrlGrid2) DBCtrlGrid2->ClearLockPanel();
  // The ripped songs joined the library: the views show them, and after a
  // whole rip the album of the last one.
  FileSearches1Finish(SelectionGrid());
  if (answer == 1 && !lastFile.isEmpty() && TAGInfo) {
    TAGInfo->ReadFilename(lastFile);
    // The album filter may hide the new album: it goes off then.
    if (GotoTagAlbum()) ShowTagAlbum();
  }
  core::Busy = false;
  SetScreenCursor(Qt::ArrowCursor);
}

}  // namespace ui
