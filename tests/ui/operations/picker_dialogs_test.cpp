// The file picker, the save dialog and the folder picker driven by clicks and keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "core/directory_lookups.h"
#include "tests/support/fixtures.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/operations/dialogs/picker_variables.h"
#include "ui/operations/dialogs/save_file_dialog.h"
#include "ui/operations/dialogs/select_file_dialog.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace {

using test_support::RunDialog;

// Types text into the picker's "Directory" field until its completion list
// shows (the list completes from the folder's entries once they are read); the list.
QWidget* TypeUntilTheListShows(QLineEdit* field, const QString& text) {
  field->setFocus();
  for (int attempt = 0; attempt < 50 && !QApplication::activePopupWidget(); ++attempt) {
    field->clear();
    QTest::keyClicks(field, text);
    QTest::qWait(100);
  }
  return QApplication::activePopupWidget();
}

class PickerDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + QStringLiteral("/Lists/");
    for (const char* name : {"b.m3u", "a.pls", "d.txt"}) test_support::WriteFileBytes(folder + name, "x");
    QDir().mkpath(folder + QStringLiteral("folder.m3u"));
    ui::SelectFileFolder = folder;
    ui::SelectFileExt = QStringLiteral(".m3u");
    ui::SelectFileName.clear();
    ui::SaveFileFolder = folder;
    ui::SaveFileExt = QStringLiteral(".pls");
    ui::SaveFileName.clear();
  }

  static QStringList Items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
    return texts;
  }
  // The folder is read off the window's thread: the list fills once it is read.
  static void WaitListed(const ui::PickerDialog& picker) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.Listed(); }, 20000));
  }
  static QPoint ItemCentre(QListWidget* list, const QString& text) {
    QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
    EXPECT_TRUE(item) << text.toStdString();
    return item ? list->visualItemRect(item).center() : QPoint();
  }

  QTemporaryDir dir;
  QString folder;
};

TEST_F(PickerDialogs, FilePickerAnswersWithTheChosenFileByEnterSelectOrDoubleClick) {
  enum How { Enter, KeypadEnter, Select, DoubleClick };
  for (How how : {Enter, KeypadEnter, Select, DoubleClick}) {
    ui::TSelectfile1 picker;
    ui::SelectFileName.clear();
    const int result = RunDialog(picker, [&] {
      WaitListed(picker);
      EXPECT_EQ(Items(picker.ListBox1), (QStringList{"a.pls", "b.m3u", "folder.m3u"}));
      if (how == Enter) test_support::GrabDialog(picker, "select_file.png");
      QWidget* viewport = picker.ListBox1->viewport();
      const QPoint at = ItemCentre(picker.ListBox1, QStringLiteral("b.m3u"));
      QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
      switch (how) {
        case Enter: QTest::keyClick(picker.ListBox1, Qt::Key_Return); break;
        case KeypadEnter: QTest::keyClick(picker.ListBox1, Qt::Key_Enter, Qt::KeypadModifier); break;
        case Select: QTest::mouseClick(picker.Button1, Qt::LeftButton); break;
        case DoubleClick: QTest::mouseDClick(viewport, Qt::LeftButton, {}, at); break;
      }
    });
    EXPECT_EQ(result, 1) << how;
    EXPECT_EQ(ui::SelectFileName, folder + QStringLiteral("b.m3u")) << how;
  }
}

TEST_F(PickerDialogs, FilePickerAnswersCancelWithoutAnExistingRegularFile) {
  struct Case {
    const char* name;
    const char* entry;  // selected; empty: none
    bool removeFirst;
    const char* how;  // "select", "escape", "close", "shift-enter"
    int result;
  };
  const Case cases[] = {
      {"nothing chosen", "", false, "select", 2},
      {"file deleted meanwhile", "a.pls", true, "select", 2},
      {"a folder named like a playlist", "folder.m3u", false, "select", 2},
      {"escape", "a.pls", false, "escape", 2},
      {"close box", "a.pls", false, "close", 2},
      {"shift+enter does not select", "a.pls", false, "shift-enter", -1},
  };
  for (const Case& c : cases) {
    test_support::WriteFileBytes(folder + QStringLiteral("a.pls"), "x");
    ui::TSelectfile1 picker;
    ui::SelectFileName.clear();
    const int result = RunDialog(picker, [&] {
      WaitListed(picker);
      if (*c.entry) QTest::mouseClick(picker.ListBox1->viewport(), Qt::LeftButton, {},
                                      ItemCentre(picker.ListBox1, QLatin1String(c.entry)));
      if (c.removeFirst) QFile::remove(folder + QLatin1String(c.entry));
      const QString how = QLatin1String(c.how);
      if (how == QLatin1String("select")) QTest::mouseClick(picker.Button1, Qt::LeftButton);
      if (how == QLatin1String("escape")) QTest::keyClick(picker.ListBox1, Qt::Key_Escape);
      if (how == QLatin1String("close")) picker.close();
      if (how == QLatin1String("shift-enter")) QTest::keyClick(picker.ListBox1, Qt::Key_Return, Qt::ShiftModifier);
    });
    // -1: still open when the test ended it, so SelectFileName decides.
    EXPECT_EQ(result, c.result == -1 ? 2 : c.result) << c.name;
  }
}

// The list takes the focus when the picker opens, and no row looks chosen
// then: a row that showed as chosen would be one that Select ignores. The
// keys still pick: Down takes the first row, and Select takes it.
TEST_F(PickerDialogs, NoRowLooksChosenBeforeTheUserPicksOne) {
  ui::TSelectfile1 picker;
  ui::SelectFileName.clear();
  const int result = RunDialog(picker, [&] {
    WaitListed(picker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.ListBox1->hasFocus(); }));
    EXPECT_EQ(picker.ListBox1->currentItem(), nullptr);
    EXPECT_TRUE(picker.ListBox1->selectedItems().isEmpty());
    test_support::GrabDialog(picker, "select_file_opened.png");
    QTest::keyClick(picker.ListBox1, Qt::Key_Down);
    ASSERT_NE(picker.ListBox1->currentItem(), nullptr);
    EXPECT_TRUE(picker.ListBox1->currentItem()->isSelected()) << "the row shown is the row chosen";
    QTest::mouseClick(picker.Button1, Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ui::SelectFileName, folder + QStringLiteral("a.pls"));
}

// A picker freed while its list holds the focus (a caller that frees the
// dialog without closing it, or a second picker after the first): the focus
// leaving the list must not reach the half-destroyed picker.
TEST_F(PickerDialogs, FilePickerFreedWithItsListFocusedLeavesTheChoiceAlone) {
  auto picker = std::make_unique<ui::TSelectfile1>();
  picker->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(picker.get(), 30000));
  WaitListed(*picker);
  picker->ListBox1->setCurrentRow(0);
  picker->ListBox1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->ListBox1->hasFocus(); }));
  ui::SelectFileName = QStringLiteral("kept");
  picker.reset();
  EXPECT_EQ(ui::SelectFileName, QStringLiteral("kept"));
}

TEST_F(PickerDialogs, SaveDialogMakesTheNameOnCloseAndStaysOpenWithoutOne) {
  {
    ui::TSavefile1 save;
    const int result = RunDialog(save, [&] {
      WaitListed(save);
      EXPECT_EQ(Items(save.ListBox1), (QStringList{"a.pls", "b.m3u", "folder.m3u"}));
      QTest::mouseClick(save.ListBox1->viewport(), Qt::LeftButton, {}, ItemCentre(save.ListBox1, "b.m3u"));
      EXPECT_EQ(save.Edit1->text(), QStringLiteral("b.m3u"));
      save.Edit1->setFocus();
      save.Edit1->selectAll();
      QTest::keyClicks(save.Edit1, QStringLiteral("New Mix"));
      test_support::GrabDialog(save, "save_file.png");
      QTest::keyClick(save.Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ui::SaveFileName, folder + QStringLiteral("New Mix.pls"));  // as typed
  }
  {
    ui::SaveFileExt = QStringLiteral(".txt");  // no default name for this kind
    ui::TSavefile1 save;
    bool stayedOpen = false;
    const int result = RunDialog(save, [&] {
      QTest::mouseClick(save.Button1, Qt::LeftButton);
      stayedOpen = save.isVisible();
      QTest::mouseClick(save.Button2, Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(ui::SaveFileName.isEmpty());
  }
}

// A name typed as soon as the dialog is up, without a click, lands in the
// name field and replaces the preset name: the field has the focus with its
// text selected. (In the list, the keys would pick "a.pls"; in an empty
// folder, Enter would save under the preset name.)
TEST_F(PickerDialogs, SaveDialogTakesANameTypedAsSoonAsItOpens) {
  for (const QString& preset : {QString(), QStringLiteral("Orbelanto playlist.pls")}) {
    SCOPED_TRACE(preset.toStdString());
    ui::TSavefile1 save;
    save.Edit1->setText(preset);
    QString focused;
    QTimer::singleShot(0, &save, [&] {
      if (!QTest::qWaitForWindowActive(&save, 30000)) return;
      QWidget* focus = QApplication::focusWidget();
      focused = focus ? focus->objectName() : QString();
      if (!focus) return;
      QTest::keyClicks(focus, QStringLiteral("Road Trip.m3u"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTimer::singleShot(10000, &save, [&] { save.done(-1); });
    const int result = save.exec();
    EXPECT_EQ(focused, QStringLiteral("Edit1"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ui::SaveFileName, folder + QStringLiteral("Road Trip.m3u"));
  }
}

// A folder as slow to list as a network folder: the picker is up and answers
// meanwhile (its timers run, a busy cursor shows, Cancel works), and the list
// fills once the folder has been read.
TEST_F(PickerDialogs, ASlowFolderLeavesThePickerAnswering) {
  // The hook runs on the listing worker, which may still be inside it after
  // a cancelled picker has gone: what it reads lives as long as the hook.
  struct Gate {
    std::atomic<bool> reading{false};
    std::atomic<bool> release{false};
  };
  const auto gate = std::make_shared<Gate>();
  std::atomic<bool>& reading = gate->reading;
  std::atomic<bool>& release = gate->release;
  core::SetListingHookForTests([gate, slow = folder](const QString& listed) {
    if (listed != slow) return;
    gate->reading = true;
    QDeadlineTimer deadline(30000);
    while (!gate->release && !deadline.hasExpired()) QThread::msleep(2);
  });
  struct Unhook {
    std::atomic<bool>& release;
    ~Unhook() {
      release = true;
      core::SetListingHookForTests({});
    }
  } unhook{release};
  for (bool cancelWhileReading : {false, true}) {
    SCOPED_TRACE(cancelWhileReading);
    reading = false;
    release = false;
    ui::TSelectfile1 picker;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    const int result = RunDialog(picker, [&] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return bool(reading); }, 20000));
      timer.start(5);
      EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 20000));
      EXPECT_FALSE(picker.Listed());
      EXPECT_EQ(picker.ListBox1->count(), 0);
      EXPECT_EQ(picker.cursor().shape(), Qt::BusyCursor);
      if (cancelWhileReading) {
        QTest::keyClick(picker.ListBox1, Qt::Key_Escape);
        return;
      }
      release = true;
      WaitListed(picker);
      EXPECT_EQ(Items(picker.ListBox1), (QStringList{"a.pls", "b.m3u", "folder.m3u"}));
      EXPECT_EQ(picker.cursor().shape(), Qt::ArrowCursor);
      QTest::mouseClick(picker.Button2, Qt::LeftButton);
    });
    EXPECT_EQ(result, 2);
    release = true;
  }
}

TEST_F(PickerDialogs, FolderPickerAnswersItsPathAndKeepsItsSettingsMenu) {
  ui::TSelectfolder1 picker;
  EXPECT_TRUE(picker.Button3->isHidden());
  EXPECT_TRUE(picker.Removesongs->isChecked());
  EXPECT_EQ(picker.Removesongs->text(), QStringLiteral("Remove songs from database after organize"));
  EXPECT_EQ(picker.findChild<QMenu*>(QStringLiteral("Menu1")), picker.Menu1);
  picker.Removesongs->trigger();
  EXPECT_FALSE(picker.Removesongs->isChecked());
  picker.Button3->show();
  picker.SetPath(folder);
  const int result = RunDialog(picker, [&] {
    test_support::GrabDialog(picker, "select_folder.png");
    QTest::keyClick(&picker, Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(QDir(picker.Path()), QDir(folder));

  ui::TSelectfolder1 cancelled;
  EXPECT_EQ(RunDialog(cancelled, [&] { QTest::keyClick(&cancelled, Qt::Key_Escape); }), 2);
}

// Without a folder to show, the picker opens in the user's home, wherever the
// program was started from.
TEST_F(PickerDialogs, FolderPickerWithoutAPathOpensInTheHomeFolder) {
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  ui::TSelectfolder1 picker;
  QDir::setCurrent(here);
  EXPECT_EQ(picker.cxShellTreeView1->directory(), QDir(QDir::homePath()));
  EXPECT_EQ(QDir(picker.Path()), QDir(QDir::homePath()));
}

// Enter in the browser's "Directory" field while its completion list shows:
// the list hands Enter to the field behind every filter, and the browser
// accepts itself. The picker must answer as Select does, not go blank.
TEST_F(PickerDialogs, EnterInTheFolderFieldSelectsTheFolderTyped) {
  const QString sub = folder + QStringLiteral("Sub1");
  ASSERT_TRUE(QDir().mkpath(sub));
  ui::TSelectfolder1 picker;
  picker.SetPath(folder);
  bool popupShown = false;
  const int result = RunDialog(picker, [&] {
    auto* field = picker.cxShellTreeView1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    QWidget* popup = TypeUntilTheListShows(field, QStringLiteral("Sub"));
    popupShown = popup != nullptr;
    ASSERT_TRUE(popupShown);
    QTest::keyClicks(popup, QStringLiteral("1"));
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(picker.isHidden() || picker.cxShellTreeView1->isVisible()) << "the picker went blank";
  });
  ASSERT_TRUE(popupShown);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(QDir(picker.Path()), QDir(sub));
  EXPECT_FALSE(picker.cxShellTreeView1->isHidden());
}

// A click on Select while the "Directory" field's completion list shows: the
// list, which holds the pointer, closes and the click reaches Select, which
// takes the folder typed (the list used to swallow the click: nothing
// happened). Either way the picker ends, its list ends with it: none is
// left on screen to take the next key.
TEST_F(PickerDialogs, SelectClickedWhileTheCompletionListShowsTakesTheFolderTyped) {
  for (const char* name : {"Sub1", "Sub2"}) ASSERT_TRUE(QDir().mkpath(folder + QLatin1String(name)));
  enum class Answer { Click, Return };
  for (const Answer how : {Answer::Click, Answer::Return}) {
    SCOPED_TRACE(how == Answer::Click ? "clicked" : "Return");
    ui::TSelectfolder1 picker;
    picker.SetPath(folder);
    QPointer<QWidget> popup;
    const int result = RunDialog(picker, [&] {
      auto* field = picker.cxShellTreeView1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(field, nullptr);
      popup = TypeUntilTheListShows(field, folder + QStringLiteral("Sub"));
      ASSERT_TRUE(popup);
      QTest::keyClicks(popup, QStringLiteral("2"));
      ASSERT_EQ(field->text(), folder + QStringLiteral("Sub2"));
      ASSERT_TRUE(popup->isVisible()) << "the list still shows";
      if (how == Answer::Click) {
        // Through the window system, as a real click comes: the list holds the pointer.
        const QPoint select = picker.Button1->mapTo(&picker, picker.Button1->rect().center());
        QTest::mouseClick(picker.windowHandle(), Qt::LeftButton, {}, select);
      } else {
        QTest::keyClick(popup, Qt::Key_Return);
      }
      QTest::qWait(50);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(QDir(picker.Path()), QDir(folder + QStringLiteral("Sub2")));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(!popup || popup->isHidden()) << "the list closes with its dialog";
  }
}

// A new folder named in the picker: Enter ends the name, and the picker
// stays open on it until the user picks (before, Enter answered Select while
// the name was still being typed, and the files went at once).
TEST_F(PickerDialogs, EnterWhileNamingANewFolderEndsTheNameOnly) {
  ui::TSelectfolder1 picker;
  picker.SetPath(folder);
  bool named = false;
  const int result = RunDialog(picker, [&] {
    auto* create = picker.cxShellTreeView1->findChild<QAbstractButton*>(QStringLiteral("newFolderButton"));
    ASSERT_NE(create, nullptr);
    QTest::mouseClick(create, Qt::LeftButton);
    QWidget* editor = nullptr;
    for (int i = 0; i < 200 && !(editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())); ++i)
      QTest::qWait(10);
    ASSERT_NE(editor, nullptr) << "no name editor took the focus";
    ASSERT_NE(editor->objectName(), QStringLiteral("fileNameEdit"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Live 1999"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(picker.isVisible()) << "Enter ended the picker";
    for (int i = 0; i < 200 && !QFileInfo(folder + QStringLiteral("Live 1999")).isDir(); ++i) QTest::qWait(10);
    named = QFileInfo(folder + QStringLiteral("Live 1999")).isDir();
    test_support::GrabDialog(picker, "select_folder_new_folder.png");
    // The user has looked, and leaves.
    if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Escape);
  });
  EXPECT_TRUE(named) << "the new folder did not take its name";
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(QFileInfo(folder + QStringLiteral("New Folder")).exists());
}

TEST_F(PickerDialogs, BrowseListsThePickedFolder) {
  const QString other = dir.path() + QStringLiteral("/Other");
  test_support::WriteFileBytes(other + QStringLiteral("/z.asx"), "x");
  ui::TSelectfile1 picker;
  RunDialog(picker, [&] {
    QTimer::singleShot(0, &picker, [&] {
      auto* folders = dynamic_cast<ui::TSelectfolder1*>(QApplication::activeModalWidget());
      ASSERT_TRUE(folders);
      folders->SetPath(other);
      QTest::mouseClick(folders->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(picker.Button3, Qt::LeftButton);
    WaitListed(picker);
    EXPECT_EQ(Items(picker.ListBox1), QStringList{"z.asx"});
    picker.done(2);
  });
  EXPECT_EQ(ui::SelectFileFolder, other + QLatin1Char('/'));
}

}  // namespace
