// Moving, sizing, maximizing and the tray of the frameless main window, on
// two offscreen monitors, and the window rectangle in the settings file.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include "core/folders.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/operation_dialog.h"

namespace {

using test_support::kMonitor1;
using test_support::kMonitor2;

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the resize events a widget gets.
struct ResizeCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) ++count;
    return false;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureShellApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    form = std::make_unique<ui::TForm1>();
    settings = dir.filePath(QStringLiteral("orbelanto.ini"));
    form->LMDIniCtrl1.SetFileName(settings);
  }
  void Show(const QRect& geometry) {
    form->setGeometry(geometry);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  }
  // Drags the visible size grip by Delta from its centre, one move.
  void DragGrip(QPoint delta, ui::TPaintBox* grip = nullptr) {
    if (!grip) grip = form->FooterSizeGrip1;
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    QTest::mouseMove(grip, start + delta);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, start + delta);
  }

  QTemporaryDir dir;
  QString settings;
  std::unique_ptr<ui::TForm1> form;
};

TEST_F(WindowTest, GripsResizeSoThePressPointFollowsTheCursor) {
  Show(QRect(100, 50, 900, 600));
  ResizeCounter counter;
  form->installEventFilter(&counter);
  const QPoint start = form->FooterSizeGrip1->rect().center();
  QTest::mousePress(form->FooterSizeGrip1, Qt::LeftButton, {}, start);
  EXPECT_TRUE(form->SizeGripDragging);
  EXPECT_EQ(form->size(), QSize(900, 600)) << "the press itself moves nothing";
  QTest::mouseMove(form->FooterSizeGrip1, start + QPoint(70, 40));
  EXPECT_EQ(form->size(), QSize(970, 640));
  EXPECT_EQ(counter.count, 1) << "one resize per move";
  // Below the minimum the window stops at it.
  QTest::mouseMove(form->FooterSizeGrip1, start - QPoint(600, 600));
  EXPECT_EQ(form->size(), QSize(850, 550));
  QTest::mouseRelease(form->FooterSizeGrip1, Qt::LeftButton, {}, start);
  EXPECT_FALSE(form->SizeGripDragging);
  EXPECT_EQ(form->pos(), QPoint(100, 50));
}

TEST_F(WindowTest, ADraggedGripStopsAtTheMonitorsEdges) {
  struct Case {
    QRect start;
    QPoint drag;
    QSize expected;
  };
  const Case cases[] = {
      // left monitor: past its bottom and onto the right monitor
      {QRect(200, 300, 900, 600), QPoint(400, 400), QSize(1280 - 200, 1024 - 300)},
      // right monitor: its bottom is higher
      {QRect(1400, 100, 900, 600), QPoint(2000, 500), QSize(1280 + 1600 - 1400, 900 - 100)},
      // inside: as dragged
      {QRect(1400, 100, 900, 600), QPoint(50, 60), QSize(950, 660)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x() << "," << c.start.y());
    Show(c.start);
    DragGrip(c.drag);
    EXPECT_EQ(form->size(), c.expected);
    EXPECT_EQ(form->pos(), c.start.topLeft());
  }
}

// Every dialog fits the screen it opens on. One sized to its owner as the
// browser picker is (30 pixels less, 60 pixels in) over a window that fills
// its monitor is cut to that monitor; a tall one over a window near the foot
// moves up; one with room stands centred, 80 pixels below the window's top.
TEST_F(WindowTest, EveryDialogFitsTheScreenItOpensOn) {
  // A dialog of the library operations that sizes itself to its owner when shown.
  struct OwnerSized : ui::OperationDialog {
    explicit OwnerSized(QWidget* owner) : ui::OperationDialog(owner, false) {}
    void showEvent(QShowEvent* event) override {
      const QRect frame = parentWidget()->window()->frameGeometry();
      resize(frame.width() - 30, frame.height() - 30);
      move(frame.x() + 60, frame.y() + 60);
      ui::OperationDialog::showEvent(event);
    }
  };
  form->InstallApplicationHooks();
  struct Case {
    const char* name;
    QRect window;
    bool ownerSized;
    QSize size;  // of a plain dialog
    QRect monitor;
    QRect expected;  // the frame's corner and the size; empty: anywhere on the monitor
  };
  const Case cases[] = {
      {"owner-sized over a full right monitor", kMonitor2, true, {}, kMonitor2, {}},
      {"owner-sized over a full left monitor", kMonitor1, true, {}, kMonitor1, {}},
      {"tall, near the foot", QRect(1400, 300, 900, 500), false, QSize(500, 800), kMonitor2, {}},
      {"room enough", QRect(100, 100, 900, 600), false, QSize(400, 300), kMonitor1, QRect(350, 180, 400, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.window);
    std::unique_ptr<QDialog> dialog;
    if (c.ownerSized) {
      dialog = std::make_unique<OwnerSized>(form.get());
    } else {
      dialog = std::make_unique<QDialog>(form.get());
      dialog->resize(c.size);
    }
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 30000));
    QApplication::processEvents();
    const QRect placed = dialog->frameGeometry();
    EXPECT_TRUE(c.monitor.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(dialog->pos(), c.expected.topLeft());
      EXPECT_EQ(dialog->size(), c.expected.size());
    }
    dialog->hide();
  }
  form->RemoveApplicationHooks();
}

TEST_F(WindowTest, TheRectangleGoesToTheSettingsFileOnlyWhileNormalAndVisible) {
  form->resize(1000, 700);  // hidden: nothing
  EXPECT_FALSE(QFile::exists(settings));
  Show(QRect(120, 60, 1000, 700));
  DragGrip(QPoint(24, 16));
  platform::ini::IniFile read(settings);
  EXPECT_EQ(read.ReadInteger("Settings", "FormHeight", 0), 716);
  EXPECT_EQ(read.ReadInteger("Settings", "FormWidth", 0), 1024);
  EXPECT_EQ(read.ReadInteger("Settings", "FormLeft", 0), 120);
  EXPECT_EQ(read.ReadInteger("Settings", "FormTop", 0), 60);

  // Maximising resizes the window to its monitor, and writes nothing; so does
  // a maximised window brought to the other monitor.
  const QByteArray before = ReadBytes(settings);
  form->MainMenuMaximize->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
  EXPECT_EQ(form->geometry(), test_support::kMonitor1);
  EXPECT_EQ(ReadBytes(settings), before) << "maximised, resizing writes nothing";

  // Restored, the window is back where it was, and so is the file: the restore
  // resizes before it moves.
  form->MainMenuRestore->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->windowState() == Qt::WindowNoState; }));
  EXPECT_EQ(form->geometry(), QRect(120, 60, 1024, 716));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReadBytes(settings) == before; })) << ReadBytes(settings).constData();

  // A window moved (here onto the right monitor) keeps its new place.
  form->move(1400, 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return read.ReadInteger("Settings", "FormLeft", 0) == 1400; }));
  EXPECT_EQ(read.ReadInteger("Settings", "FormTop", 0), 50);
  const QByteArray moved = ReadBytes(settings);
  form->MainMenuMaximize->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
  EXPECT_EQ(form->geometry(), test_support::kMonitor2);
  QTest::qWait(300);
  EXPECT_EQ(ReadBytes(settings), moved);
}

TEST_F(WindowTest, MenuItemsSetTheWindowState) {
  Show(QRect(100, 100, 900, 600));
  form->MainMenuPopupPopup();
  EXPECT_FALSE(form->MainMenuRestore->isVisible());
  EXPECT_TRUE(form->MainMenuMaximize->isVisible());

  form->MainMenuMaximize->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
  form->MainMenuPopupPopup();
  EXPECT_TRUE(form->MainMenuRestore->isVisible());
  EXPECT_FALSE(form->MainMenuMaximize->isVisible());

  form->MainMenuRestore->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->windowState() == Qt::WindowNoState; }));
  form->MainMenuMinimize->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMinimized(); }));
  form->MainMenuPopupPopup();
  EXPECT_FALSE(form->MainMenuMinimize->isVisible());
  form->MainMenuRestore->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->windowState() == Qt::WindowNoState; }));

  // Double-clicks on the header background and the song line toggle maximized.
  for (QWidget* target : std::initializer_list<QWidget*>{form->HeaderBackGround, form->HeaderSongInfo}) {
    QTest::mouseDClick(target, Qt::LeftButton);
    EXPECT_TRUE(form->isMaximized()) << target->objectName().toStdString();
    QTest::mouseDClick(target, Qt::LeftButton);
    EXPECT_FALSE(form->isMaximized()) << target->objectName().toStdString();
  }
  // Exit closes the window.
  form->MainMenuExit->trigger();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, TheTrayHoldsTheWindowWhileItIsHidden) {
  Show(QRect(100, 100, 900, 600));
  form->TrayIcon1Click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->TrayIcon1->isVisible());
  emit form->TrayIcon1->activated(QSystemTrayIcon::Trigger);  // a click on the icon
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->TrayIcon1->isVisible());

  // Without a tray to come back from, "Taskbar" minimises.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  form->MainMenuTaskbar->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMinimized(); }));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->TrayIcon1->isVisible());
}

TEST_F(WindowTest, TheHeaderAndPanelBackgroundsMoveTheWindow) {
  Show(QRect(100, 100, 900, 600));
  form->MainPageControl->SetActivePageIndex(3);
  for (QWidget* handle : std::initializer_list<QWidget*>{form->HeaderBackGround, form->HeaderSpectrum,
                                                         form->PanelAlbums, form->HeaderSongInfo}) {
    SCOPED_TRACE(handle->objectName().toStdString());
    const QPoint before = form->pos();
    const QPoint at(5, 5);
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    QTest::mouseMove(handle, at + QPoint(30, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(30, 20));
    EXPECT_EQ(form->pos(), before + QPoint(30, 20));
    EXPECT_EQ(form->size(), QSize(900, 600));
  }
  // The page itself does not.
  const QPoint before = form->pos();
  QTest::mousePress(form->MainPageControl, Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseMove(form->MainPageControl, QPoint(450, 350));
  QTest::mouseRelease(form->MainPageControl, Qt::LeftButton, {}, QPoint(450, 350));
  EXPECT_EQ(form->pos(), before);
}

TEST_F(WindowTest, TheMenuButtonPopsTheMainMenuUnderIt) {
  Show(QRect(100, 100, 900, 600));
  QTest::mouseClick(form->HeaderMainMenu, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->MainToolbarMenuPopup->isVisible(); }));
  const QPoint expected = form->mapToGlobal(
      QPoint(form->MainPanelClient->contentsMargins().left() + 12, form->MainPanelHeader->height() - 8));
  EXPECT_EQ(form->MainToolbarMenuPopup->pos(), expected);
  if (!qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) {
    form->grab().save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QStringLiteral("/shell_form.png"));
    form->MainToolbarMenuPopup->grab().save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") +
                                            QStringLiteral("/shell_menu.png"));
  }
  form->MainToolbarMenuPopup->hide();
}

}  // namespace
