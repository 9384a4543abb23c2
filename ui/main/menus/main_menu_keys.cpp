// The window's keys: an application event filter sees each key press meant
// for the main window before its focused control, and maps function keys and
// Ctrl/Alt letters to the menu's commands, by view. A handled key that is
// "cleared" is consumed; the others still reach the focused control.

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/widgets/window_helpers.h"
#include "platform/web/web_pane.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

enum class Mods { None, Ctrl, Alt, Other };

// Ctrl and Alt mean exactly that modifier (Shift and the other one up).
Mods Classify(Qt::KeyboardModifiers shift) {
  const Qt::KeyboardModifiers held =
      shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (held == Qt::NoModifier) return Mods::None;
  if (held == Qt::ControlModifier) return Mods::Ctrl;
  if (held == Qt::AltModifier) return Mods::Alt;
  return Mods::Other;
}

// A control where Backspace and Delete edit text.
bool IsTextField(const QObject* receiver) {
  if (qobject_cast<const QLineEdit*>(receiver) || qobject_cast<const QTextEdit*>(receiver) ||
      qobject_cast<const QPlainTextEdit*>(receiver) || qobject_cast<const QAbstractSpinBox*>(receiver)) {
    return true;
  }
  const auto* combo = qobject_cast<const QComboBox*>(receiver);
  return combo && combo->isEditable();
}

// Stage 2: the first row of the view and modifier with the key applies.
struct ViewKey {
  TMainView view;
  Mods mods;
  int key;
  QAction* TForm1::*item;
  bool cleared;
};

// The queue's keys act in the queue's view (1): the playing station's page has
// no queue to clear or save.
const ViewKey kViewKeys[] = {
    {7, Mods::Ctrl, Qt::Key_B, &TForm1::MainMenuSongsBurn, false},
    {7, Mods::Ctrl, Qt::Key_D, &TForm1::MainMenuSongsDelete, false},
    {7, Mods::Ctrl, Qt::Key_E, &TForm1::MainMenuSongsEdit, false},
    {7, Mods::Ctrl, Qt::Key_I, &TForm1::MainMenuSongsAlbumArt, false},
    {7, Mods::Ctrl, Qt::Key_M, &TForm1::MainMenuSongsCopy, false},
    {7, Mods::Ctrl, Qt::Key_O, &TForm1::MainMenuSongsOpen, false},
    {7, Mods::Ctrl, Qt::Key_Q, &TForm1::MainMenuSongsOrganize, false},
    {7, Mods::Ctrl, Qt::Key_U, &TForm1::MainMenuSongsCheckLocation, false},
    {7, Mods::Ctrl, Qt::Key_V, &TForm1::MainMenuSongsConvert, false},
    {7, Mods::Ctrl, Qt::Key_W, &TForm1::MainMenuSongsCddb, false},
    {7, Mods::Ctrl, Qt::Key_F9, &TForm1::MainMenuPlayerAddNext, true},
    {7, Mods::Ctrl, Qt::Key_F10, &TForm1::MainMenuPlayerAddPlaylist, true},
    {7, Mods::Ctrl, Qt::Key_F11, &TForm1::MainMenuPlayerAddEnd, true},
    {7, Mods::Ctrl, Qt::Key_Left, &TForm1::MainMenuSongsPrev, true},
    {7, Mods::Ctrl, Qt::Key_Right, &TForm1::MainMenuSongsNext, true},
    {6, Mods::Alt, Qt::Key_C, &TForm1::MainMenuAlbumFilterClear, false},
    {6, Mods::Alt, Qt::Key_F, &TForm1::MainMenuAlbumFilterReset, false},
    {6, Mods::Ctrl, Qt::Key_F, &TForm1::MainMenuAlbumFilterReset, false},
    {6, Mods::Ctrl, Qt::Key_A, &TForm1::MainMenuLibraryAdd, false},
    {6, Mods::Ctrl, Qt::Key_B, &TForm1::MainMenuAlbumBurn, false},
    {6, Mods::Ctrl, Qt::Key_C, &TForm1::MainMenuLibraryClear, false},
    {6, Mods::Ctrl, Qt::Key_D, &TForm1::MainMenuLibraryDelete, false},
    {6, Mods::Ctrl, Qt::Key_E, &TForm1::MainMenuAlbumEdit, false},
    {6, Mods::Ctrl, Qt::Key_M, &TForm1::MainMenuAlbumCopy, false},
    {6, Mods::Ctrl, Qt::Key_N, &TForm1::MainMenuLibraryNew, false},
    {6, Mods::Ctrl, Qt::Key_O, &TForm1::MainMenuLibraryOpen, false},
    {6, Mods::Ctrl, Qt::Key_Q, &TForm1::MainMenuAlbumOrganize, false},
    {6, Mods::Ctrl, Qt::Key_R, &TForm1::MainMenuLibraryRip, false},
    {6, Mods::Ctrl, Qt::Key_V, &TForm1::MainMenuLibraryCheck, false},
    {6, Mods::Ctrl, Qt::Key_W, &TForm1::MainMenuAlbumCddb, false},
    {5, Mods::Alt, Qt::Key_I, &TForm1::MainMenuRadioBrowse, false},
    {5, Mods::Alt, Qt::Key_O, &TForm1::MainMenuRadioOpen, false},
    {5, Mods::Alt, Qt::Key_Left, &TForm1::MainMenuRadioNext, true},
    {5, Mods::Alt, Qt::Key_Right, &TForm1::MainMenuRadioPrev, true},
    {4, Mods::Alt, Qt::Key_F, &TForm1::MainMenuRadiosFilterFilter, false},
    {4, Mods::Alt, Qt::Key_E, &TForm1::MainMenuRadiosEdit, false},
    {4, Mods::Alt, Qt::Key_N, &TForm1::MainMenuRadiosNew, false},
    {4, Mods::Ctrl, Qt::Key_C, &TForm1::MainMenuRadiosFilterClear, false},
    {4, Mods::Ctrl, Qt::Key_F, &TForm1::MainMenuRadiosFilterReset, false},
    {1, Mods::Ctrl, Qt::Key_C, &TForm1::MainMenuPlaylistClear, false},
    {1, Mods::Ctrl, Qt::Key_D, &TForm1::MainMenuPlaylistDelete, false},
    {1, Mods::Ctrl, Qt::Key_O, &TForm1::MainMenuPlaylistOpen, false},
    {1, Mods::Ctrl, Qt::Key_S, &TForm1::MainMenuPlaylistSave, false},
    {1, Mods::Ctrl, Qt::Key_Delete, &TForm1::MainMenuPlaylistDeleteSongs, true},
    {1, Mods::Ctrl, Qt::Key_Down, &TForm1::MainMenuPlaylistDown, true},
    {1, Mods::Ctrl, Qt::Key_Up, &TForm1::MainMenuPlaylistUp, true},
};

// The detail lines 2 to 4 of the queue's (view 1) and the album songs' (view 7) rows.
QString DetailCheck(TMainView view, int line) {
  return QStringLiteral("SettingsLibrarySong%1Detail%2Check")
      .arg(view == 1 ? QStringLiteral("Playlist") : QStringLiteral("Album"))
      .arg(line);
}

// Sees each key press once. One press reaches this filter several times as
// the same event: at the window, at its focused control and at each parent
// the control leaves it to. It is handled at the first control (the window
// itself is no control: it only hands the press on), and a later delivery of
// the remembered event to that control or its parents is the same press. The
// command a press runs may run dialogs whose own presses come through
// meanwhile; the press being handled is remembered across them. A release
// (or the shortcut check that comes before every press) ends the press, so a
// new press whose event sits at the same address is not lost.
class KeyHandler : public QObject {
 public:
  explicit KeyHandler(TForm1* form) : QObject(form), form_(form) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) {
      if (running_ == 0) last_ = nullptr;
      return false;
    }
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
    if (event == last_ && IsPassedOn(receiver)) {
      lastReceiver_ = receiver;
      return false;
    }
    if (InWebPane(receiver)) {
      // A page's keys come to the window through its pane (BrowserKeyDown),
      // once; the engine hands the keys the page did not use to the pane
      // again, and from there they go on to its parents.
      last_ = event;
      lastReceiver_ = receiver;
      return false;
    }
    last_ = event;
    lastReceiver_ = receiver;
    auto* key = static_cast<QKeyEvent*>(event);
    ++running_;
    const bool consumed = form_->FormKeyDown(receiver, key->key(), key->modifiers());
    --running_;
    last_ = event;
    lastReceiver_ = receiver;
    return consumed;
  }

 private:
  bool IsPassedOn(QObject* receiver) const {
    // The same control again: the application's filters are walked by index,
    // and a filter installed meanwhile (by the command) moves this one on.
    if (!lastReceiver_ || receiver == lastReceiver_) return true;
    for (QObject* o = lastReceiver_->parent(); o; o = o->parent()) {
      if (o == receiver) return true;
    }
    return false;
  }

  // Within a pane that shows pages; a pane without its engine's view (the
  // engine may not run here) gets keys as any other widget.
  static bool InWebPane(QObject* receiver) {
    for (QObject* o = receiver; o; o = o->parent()) {
      if (auto* pane = dynamic_cast<platform::web::WebPane*>(o)) return pane->View() != nullptr;
    }
    return false;
  }

  TForm1* form_;
  const QEvent* last_ = nullptr;
  QPointer<QObject> lastReceiver_;
  int running_ = 0;  // presses whose commands are running
};

}  // namespace

void TForm1::InstallKeyHandler() {
  keyHandler_ = new KeyHandler(this);
  qApp->installEventFilter(keyHandler_);
}

bool TForm1::FormKeyDown(QObject* receiver, int key, Qt::KeyboardModifiers shift) {
  // A key for this window: it is the active window, or no window is marked
  // active and a control of this window has the key with no dialog over it
  // (after a dialog closed from a key, the window manager may give the
  // window the keyboard without Qt marking it active again).
  const QWidget* active = QApplication::activeWindow();
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  const bool ours =
      active == this || (!active && widget && widget->window() == this && !QApplication::activeModalWidget());
  if (core::Busy || !ours) return false;
  // Backspace and Delete in a text field are the field's own.
  if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && IsTextField(receiver)) return false;
  UpdateMenuStates();
  const Mods mods = Classify(shift);
  const auto run = [](QAction* item) { item->trigger(); };
  bool cleared = false;

  // Stage 1.
  TMainView view = CurrentView();
  if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
    ViewUp();
    cleared = true;
  } else if (mods == Mods::None) {
    cleared = true;
    switch (key) {
      case Qt::Key_F1:
        run(MainMenuHelp);
        break;
      case Qt::Key_F2:
        run(MainMenuPlayerAddNext);
        break;
      case Qt::Key_F3:
        run(MainMenuPlayerAddEnd);
        break;
      case Qt::Key_F4:
        run(MainMenuPlayerGoto);
        break;
      case Qt::Key_F5:
        HeaderPlayerPrevClick();
        break;
      case Qt::Key_F6:
        HeaderPlayerStopClick();
        break;
      case Qt::Key_F7:
        HeaderPlayerPlayClick(nullptr);
        break;
      case Qt::Key_F8:
        HeaderPlayerNextClick();
        break;
      case Qt::Key_F9:
        ShowView(6);
        break;
      case Qt::Key_F10:
        ShowView(4);
        break;
      case Qt::Key_F11:
        ShowView(1);
        break;
      case Qt::Key_F12:
        ShowView(0);
        break;
      case Qt::Key_Delete:
        if (view == 1)
          run(MainMenuPlaylistDeleteSongs);
        else if (view == 4)
          run(MainMenuRadiosDelete);
        else if (view == 6)
          run(MainMenuAlbumDelete);
        else if (view == 7)
          run(MainMenuSongsDelete);
        else
          cleared = false;
        break;
      default:
        cleared = false;
        break;
    }
  } else if (mods == Mods::Ctrl) {
    switch (key) {
      case Qt::Key_1:
        run(MainMenuViewPlaylistSongs);
        break;
      case Qt::Key_2:
        run(MainMenuViewPlaylistRadio);
        break;
      case Qt::Key_3:
        run(MainMenuViewPlaylistWeb);
        break;
      case Qt::Key_F1: {
        SettingsValues& s = SettingsValues::Instance();
        const QString tabs = QStringLiteral("SettingsFormTabVisibleCheckBox");
        s.SetBoolean(tabs, !s.Boolean(tabs));
        cleared = true;
        break;
      }
      case Qt::Key_F2:
        cleared = true;
        break;
      case Qt::Key_G:
        run(MainMenuPlayerGoto);
        break;
      case Qt::Key_L:
        PlayingLyricsWikiClick();
        break;
      default:
        break;
    }
  } else if (mods == Mods::Alt) {
    if ((view == 1 || view == 7) && key >= Qt::Key_1 && key <= Qt::Key_4) {
      SettingsValues& s = SettingsValues::Instance();
      if (key == Qt::Key_1) {
        for (int line = 2; line <= 4; ++line) s.SetBoolean(DetailCheck(view, line), false);
      } else {
        const QString check = DetailCheck(view, key - Qt::Key_0);
        s.SetBoolean(check, !s.Boolean(check));
      }
    }
    core::RedrawControl(this, false);
    core::ProcessPendingMessages(false);
  }
  if (cleared) return true;

  // Stage 2.
  view = CurrentView();
  for (const ViewKey& row : kViewKeys) {
    if (row.view != view || row.mods != mods || row.key != key) continue;
    run(this->*row.item);
    return row.cleared;
  }
  return false;
}

}  // namespace ui
