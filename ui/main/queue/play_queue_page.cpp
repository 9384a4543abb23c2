// The queue page's header picture (double-click, drag, context menu) and the
// wiring of the queue commands to their menu items.

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include "ui/main/window/main_form.h"

namespace ui {

// Runs the same handler as MainMenuViewLibraryClick, so both routes behave the same.
void TForm1::PanelPlaylistAlbumPaintDblClick() { MainMenuViewLibraryClick(); }

// Only the left button is handled. It clears the queue grid's selection and repaints it, then
// hands the drag to the window system, so dragging the picture moves the window. windowHandle is
// null while no native window exists, and the move is skipped then.
void TForm1::PanelPlaylistAlbumPaintMouseDown(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  DBCtrlGrid3->ClearSelectedItems();
  DBCtrlGrid3->Invalidate();
  if (QWindow* window = windowHandle()) window->startSystemMove();
}

void TForm1::PanelPlaylistAlbumPaintMouseUp(QMouseEvent* event) {
  // The menu opens on release rather than on press, at the pointer's screen position. Nothing
  // happens when no popup menu is set.
  if (event->button() == Qt::RightButton && PanelPlaylistPopupMenu) {
    PanelPlaylistPopupMenu->popup(event->globalPosition().toPoint());
  }
}

void TForm1::ConnectQueueCommands() {
  // Each row pairs a menu action with the member handler it runs, and one loop connects them all,
  // so a new command needs only a new row.
  const std::vector<std::pair<QAction*, void (TForm1::*)()>> commands{
      {MainMenuPlaylistClear, &TForm1::MainMenuPlaylistClearClick},
      {MainMenuPlaylistDelete, &TForm1::MainMenuPlaylistDeleteClick},
      {MainMenuPlaylistDeleteSongs, &TForm1::MainMenuPlaylistDeleteSongsClick},
      {MainMenuPlaylistDown, &TForm1::MainMenuPlaylistDownClick},
      {MainMenuPlaylistUp, &TForm1::MainMenuPlaylistUpClick},
      {MainMenuPlaylistOpen, &TForm1::MainMenuPlaylistOpenClick},
      {MainMenuPlaylistSave, &TForm1::MainMenuPlaylistSaveClick},
      {MainMenuPlayerAddEnd, &TForm1::MainMenuPlayerAddEndClick},
      {MainMenuPlayerAddNext, &TForm1::MainMenuPlayerAddNextClick},
      {MainMenuPlayerAddPlaylist, &TForm1::MainMenuPlayerAddToPlaylistClick},
  };
  for (const auto& [item, command] : commands) {
    // The lambda captures the member pointer by value. Because this is the context object, Qt
    // drops the connection when the form is destroyed. Each call adds another connection, so this
    // function should run once.
    connect(item, &QAction::triggered, this, [this, command] { (this->*command)(); });
  }
  // The paint box hooks are single callbacks: assigning one replaces any earlier handler rather
  // than adding to it.
  PanelPlaylistAlbumPaint->OnDblClick = [this](TPaintBox*) { PanelPlaylistAlbumPaintDblClick(); };
  PanelPlaylistAlbumPaint->OnMouseDown = [this](TPaintBox*, QMouseEvent* e) { PanelPlaylistAlbumPaintMouseDown(e); };
  PanelPlaylistAlbumPaint->OnMouseUp = [this](TPaintBox*, QMouseEvent* e) { PanelPlaylistAlbumPaintMouseUp(e); };
}

}  // namespace ui
