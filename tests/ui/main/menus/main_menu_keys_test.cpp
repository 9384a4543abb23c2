// The window's keys, pressed into the real main window: which command each
// runs by view and modifiers, and whether the focused control still gets it.

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>

#include "core/program_flags.h"
#include "tests/ui/main/window/form_library.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace {

using test_support::FormLibraryTest;

// Counts the presses of one key (and the paints) that reach one object; the
// modifier keys' own presses do not count.
class Reached : public QObject {
 public:
  int key = 0;
  int keys = 0;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key) ++keys;
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class MainMenuKeysTest : public FormLibraryTest {
 protected:
  void SetUp() override {
    FormLibraryTest::SetUp();
    AddAlbums({QStringLiteral("Alpha")});
    AddSong(QStringLiteral("One"));
    AddSong(QStringLiteral("Queued"), &queue());
    AddStation(QStringLiteral("Radio One"));
    core::SetPlainMessageHandler([this](const QString& text) { record << text; });
    for (QAction* item : form->MainToolbarMenuPopup->findChildren<QAction*>()) {
      if (!item->objectName().isEmpty() && !item->menu()) {
        QObject::connect(item, &QAction::triggered, [this, item] { record << item->objectName(); });
      }
    }
    Show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
  }
  void TearDown() override {
    core::Busy = false;
    FormLibraryTest::TearDown();
  }
  // Presses Key into Target (the form when null); true when Target got it.
  bool Press(int key, Qt::KeyboardModifiers mods, QWidget* target = nullptr) {
    target = target ? target : form.get();
    Reached reached;
    reached.key = key;
    target->installEventFilter(&reached);
    QTest::keyPress(target, Qt::Key(key), mods);
    QTest::keyRelease(target, Qt::Key(key), mods);
    target->removeEventFilter(&reached);
    return reached.keys > 0;
  }
  QStringList record;
};

TEST_F(MainMenuKeysTest, KeysRunTheirViewsCommands) {
  struct Case {
    int view;
    int key;
    Qt::KeyboardModifiers mods;
    QStringList command;  // the items triggered and messages shown, in order
    bool consumed;
    int viewAfter;  // -1: unchanged
  };
  const auto none = Qt::NoModifier;
  const auto ctrl = Qt::ControlModifier;
  const auto alt = Qt::AltModifier;
  const Case cases[] = {
      {7, Qt::Key_Escape, Qt::ShiftModifier, {}, true, 6},
      {5, Qt::Key_Backspace, none, {}, true, 4},
      {6, Qt::Key_F1, none, {"MainMenuHelp"}, true, -1},
      {6, Qt::Key_F2, none, {"MainMenuPlayerAddNext"}, true, -1},
      {6, Qt::Key_F3, none, {"MainMenuPlayerAddEnd"}, true, -1},
      {6, Qt::Key_F5, none, {}, true, -1},  // previous: nothing plays
      {6, Qt::Key_F10, none, {}, true, 4},
      {4, Qt::Key_F12, none, {}, true, 0},
      {6, Qt::Key_F2, ctrl, {}, true, -1},
      {6, Qt::Key_1, ctrl, {"MainMenuViewPlaylistSongs"}, false, 1},
      {6, Qt::Key_G, ctrl, {"MainMenuPlayerGoto"}, false, -1},
      {6, Qt::Key_D, ctrl, {"MainMenuLibraryDelete"}, false, -1},  // its file picker, cancelled
      {6, Qt::Key_D, ctrl | Qt::ShiftModifier, {}, false, -1},
      {6, Qt::Key_Q, ctrl, {"MainMenuAlbumOrganize"}, false, -1},  // its folder picker, cancelled
      {7, Qt::Key_M, ctrl, {"MainMenuSongsCopy"}, false, -1},
      {6, Qt::Key_C, alt, {"MainMenuAlbumFilterClear"}, false, -1},
      {6, Qt::Key_Delete, none, {"MainMenuAlbumDelete"}, true, -1},  // "008" unanswered: Cancel
      {7, Qt::Key_O, ctrl, {"MainMenuSongsOpen"}, false, -1},
      {7, Qt::Key_Left, ctrl, {"MainMenuSongsPrev"}, true, -1},
      {7, Qt::Key_F10, ctrl, {"MainMenuPlayerAddPlaylist"}, true, -1},
      {7, Qt::Key_Delete, none, {"MainMenuSongsDelete"}, true, -1},
      {5, Qt::Key_Left, alt, {"MainMenuRadioNext"}, true, -1},
      {5, Qt::Key_Right, alt, {"MainMenuRadioPrev"}, true, -1},
      {4, Qt::Key_F, ctrl, {"MainMenuRadiosFilterReset"}, false, -1},
      {4, Qt::Key_F, alt, {"MainMenuRadiosFilterFilter"}, false, -1},
      {4, Qt::Key_Delete, none, {"MainMenuRadiosDelete"}, true, -1},
      // The queue's own keys act in the queue's view, and not on the station page.
      {1, Qt::Key_C, ctrl, {"MainMenuPlaylistClear"}, false, -1},
      {1, Qt::Key_Up, ctrl, {"MainMenuPlaylistUp"}, true, -1},
      {1, Qt::Key_Delete, ctrl, {"MainMenuPlaylistDeleteSongs"}, true, -1},
      {1, Qt::Key_Delete, none, {"MainMenuPlaylistDeleteSongs"}, true, -1},
      {2, Qt::Key_C, ctrl, {}, false, -1},
      {2, Qt::Key_S, ctrl, {}, false, -1},
      {0, Qt::Key_Delete, none, {}, false, -1},
      {6, Qt::Key_X, none, {}, false, -1},
  };
  // Commands that open a dialog get it cancelled.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  closer.start(20);
  for (const Case& c : cases) {
    form->ShowView(c.view);
    ASSERT_EQ(form->CurrentView(), c.view);
    record.clear();
    const int helps = form->helps;
    const bool reached = Press(c.key, c.mods);
    if (QApplication::activeWindow() != form.get()) {  // a dialog closed: the window is active again
      form->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
    }
    QStringList got = record;
    if (form->helps > helps) got.prepend(QStringLiteral("MainMenuHelp"));
    got.removeDuplicates();  // the help item records itself as well as the box
    const QString what = QStringLiteral("view %1 key %2 mods %3").arg(c.view).arg(c.key, 0, 16).arg(int(c.mods), 0, 16);
    EXPECT_EQ(got, c.command) << what.toStdString();
    EXPECT_EQ(!reached, c.consumed) << what.toStdString();
    EXPECT_EQ(form->CurrentView(), c.viewAfter < 0 ? c.view : c.viewAfter) << what.toStdString();
  }
}

// A Ctrl key whose command runs a dialog, accepted by a key inside it: the
// press goes on to the focused control's parents after the dialog, and must
// not run the command again. Sent to the focused grid, and through the
// window as the window system delivers it.
TEST_F(MainMenuKeysTest, AKeyWhoseDialogIsAcceptedRunsItsCommandOnce) {
  QTemporaryDir empty;  // the folder the folder picker adds: nothing to scan
  ASSERT_TRUE(empty.isValid());
  int dialogs = 0;
  QTimer accepter;
  // A command may install an application filter of its own (the program's
  // input holder does at its first use): the application's filters then
  // shift while the press is handled.
  QObject laterFilter;
  QObject::connect(&accepter, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    ++dialogs;
    qApp->removeEventFilter(&laterFilter);
    qApp->installEventFilter(&laterFilter);
    if (auto* folders = dynamic_cast<ui::TSelectfolder1*>(modal)) folders->SetPath(empty.path());
    QWidget* focused = modal->focusWidget() ? modal->focusWidget() : modal;
    // A key the dialog leaves to its control (it passes the window's key
    // filter too), then Enter.
    QTest::keyClick(focused, Qt::Key_End);
    QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
    if (modal->isVisible()) modal->close();  // no dialog may stay up
    // A window system that gives the window its focus back at once.
    QApplication::setActiveWindow(form.get());
  });
  accepter.start(20);
  struct Case {
    int view;
    int key;
    const char* command;
    ui::TDBCtrlGrid* ui::TForm1::*focus;
  };
  const Case cases[] = {
      {6, Qt::Key_A, "MainMenuLibraryAdd", &ui::TForm1::DBCtrlGrid1},
      {6, Qt::Key_O, "MainMenuLibraryOpen", &ui::TForm1::DBCtrlGrid1},
      {1, Qt::Key_O, "MainMenuPlaylistOpen", &ui::TForm1::DBCtrlGrid3},
  };
  for (const bool throughWindow : {false, true}) {
    for (const Case& c : cases) {
      form->ShowView(c.view);
      QWidget* focus = form.get()->*c.focus;
      focus->setFocus();
      QCoreApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), focus);
      record.clear();
      dialogs = 0;
      if (throughWindow) {
        QTest::keyClick(form->windowHandle(), Qt::Key(c.key), Qt::ControlModifier);
      } else {
        QTest::keyClick(focus, Qt::Key(c.key), Qt::ControlModifier);
      }
      for (int i = 0; i < 5; ++i) QTest::qWait(20);  // a second run would open its dialog now
      const QString what = QStringLiteral("%1 %2").arg(QLatin1String(c.command), throughWindow ? "window" : "control");
      EXPECT_EQ(record.count(QLatin1String(c.command)), 1)
          << what.toStdString() << " " << record.join(u',').toStdString();
      EXPECT_EQ(dialogs, 1) << what.toStdString();
      if (QApplication::activeWindow() != form.get()) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
      }
    }
  }
}

TEST_F(MainMenuKeysTest, NothingWhileBusyOrWhileAnotherWindowIsActive) {
  form->ShowView(7);
  core::Busy = true;
  EXPECT_TRUE(Press(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_TRUE(Press(Qt::Key_F2, Qt::NoModifier));
  EXPECT_EQ(form->CurrentView(), 7);
  core::Busy = false;

  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
  EXPECT_TRUE(Press(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_TRUE(Press(Qt::Key_F2, Qt::NoModifier));
  EXPECT_EQ(form->CurrentView(), 7);
  EXPECT_TRUE(record.isEmpty());
}

// After a dialog closed by a key, the window manager may hand the window the
// keyboard without Qt marking any window active: the keys of the window's
// controls still run their commands.
TEST_F(MainMenuKeysTest, KeysOfTheWindowsControlsCountWhileNoWindowIsMarkedActive) {
  form->ShowView(7);
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  form->DBCtrlGrid2->setFocus();
  EXPECT_FALSE(Press(Qt::Key_Escape, Qt::NoModifier, form->DBCtrlGrid2));
  EXPECT_EQ(form->CurrentView(), 6);
}

// Backspace and Delete edit the text of a field; they neither step the view
// up nor delete songs.
TEST_F(MainMenuKeysTest, BackspaceAndDeleteReachATextField) {
  form->ShowView(7);
  auto* edit = new QLineEdit(QStringLiteral("abc"), form->PanelAlbum);
  edit->show();
  edit->setFocus();
  edit->setCursorPosition(1);
  EXPECT_TRUE(Press(Qt::Key_Backspace, Qt::NoModifier, edit));
  EXPECT_TRUE(Press(Qt::Key_Delete, Qt::NoModifier, edit));
  EXPECT_EQ(edit->text(), QStringLiteral("c"));
  EXPECT_EQ(form->CurrentView(), 7);
  EXPECT_TRUE(record.isEmpty());
  // Escape still steps up, from the field too.
  EXPECT_FALSE(Press(Qt::Key_Escape, Qt::NoModifier, edit));
  EXPECT_EQ(form->CurrentView(), 6);

  // The same through the window, as the window system delivers keys: the
  // window hands them to the field.
  form->ShowView(7);
  edit->setText(QStringLiteral("abc"));
  edit->setFocus();
  edit->setCursorPosition(1);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClick(form->windowHandle(), Qt::Key_Backspace);
  QTest::keyClick(form->windowHandle(), Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("c"));
  EXPECT_EQ(form->CurrentView(), 7);
  EXPECT_TRUE(record.isEmpty());
}

TEST_F(MainMenuKeysTest, AltDigitsSwitchTheDetailLinesOfTheView) {
  auto& s = ui::SettingsValues::Instance();
  const auto lines = [&s](const char* panel) {
    QString out;
    for (int line = 2; line <= 4; ++line) {
      out += s.Boolean(QStringLiteral("SettingsLibrarySong%1Detail%2Check").arg(QLatin1String(panel)).arg(line))
                 ? QLatin1Char('1')
                 : QLatin1Char('0');
    }
    return out;
  };
  struct Case {
    int view, key;
    const char* playlist;
    const char* album;
  };
  const Case cases[] = {
      {1, Qt::Key_3, "110", "100"}, {1, Qt::Key_2, "010", "100"}, {7, Qt::Key_4, "010", "101"},
      {7, Qt::Key_1, "010", "000"}, {1, Qt::Key_1, "000", "000"}, {6, Qt::Key_2, "000", "000"},
  };
  ASSERT_EQ(lines("Playlist"), QStringLiteral("100"));
  ASSERT_EQ(lines("Album"), QStringLiteral("100"));
  for (const Case& c : cases) {
    form->ShowView(c.view);
    EXPECT_TRUE(Press(c.key, Qt::AltModifier)) << "the key goes on";
    EXPECT_EQ(lines("Playlist"), QLatin1String(c.playlist)) << c.view << " " << c.key;
    EXPECT_EQ(lines("Album"), QLatin1String(c.album)) << c.view << " " << c.key;
  }

  // Ctrl+F1 switches the page tabs.
  const QString tabs = QStringLiteral("SettingsFormTabVisibleCheckBox");
  EXPECT_TRUE(s.Boolean(tabs));
  EXPECT_FALSE(Press(Qt::Key_F1, Qt::ControlModifier));
  EXPECT_FALSE(s.Boolean(tabs));
  EXPECT_FALSE(Press(Qt::Key_F1, Qt::ControlModifier));
  EXPECT_TRUE(s.Boolean(tabs));
}

TEST_F(MainMenuKeysTest, AltFiveInTheQueueChangesNothingButRedraws) {
  form->ShowView(1);
  QCoreApplication::processEvents();
  auto& s = ui::SettingsValues::Instance();
  Reached painted;
  form->installEventFilter(&painted);
  EXPECT_TRUE(Press(Qt::Key_5, Qt::AltModifier));
  form->removeEventFilter(&painted);
  EXPECT_GT(painted.paints, 0);
  EXPECT_TRUE(s.Boolean(QStringLiteral("SettingsLibrarySongPlaylistDetail2Check")));
  EXPECT_FALSE(s.Boolean(QStringLiteral("SettingsLibrarySongPlaylistDetail3Check")));
  EXPECT_TRUE(record.isEmpty());
}

// The menu states are refreshed at each key without pumping events: a key
// repeated while one is handled must wait for it, not run inside it.
TEST_F(MainMenuKeysTest, TheKeyHandlerPumpsNoEventsBeforeItsCommand) {
  form->ShowView(6);
  Reached posted;
  struct Late : QObject {
    bool delivered = false;
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) delivered = true;
      return QObject::event(e);
    }
  } late;
  bool deliveredFirst = true;
  core::SetConfirmHandler([&](const QString&, int) {
    deliveredFirst = late.delivered;
    return int(core::kResultCancel);
  });
  QCoreApplication::postEvent(&late, new QEvent(QEvent::User));
  Press(Qt::Key_Delete, Qt::NoModifier);  // "Delete songs" asks "008" first
  core::SetConfirmHandler({});
  EXPECT_FALSE(deliveredFirst);
  QCoreApplication::processEvents();
  EXPECT_TRUE(late.delivered);
}

}  // namespace
