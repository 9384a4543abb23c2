// The application's input gate while a long operation runs, and the order of
// the input checks in TApplication::notify.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/program_flags.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

class GateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureShellApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    form->InstallApplicationHooks();
    edit = new QLineEdit(form->MainSettingsTab);
    form->MainSettingsTab->layout()->addWidget(edit);
    shortcut = new QAction(form.get());
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    form->addAction(shortcut);
    QObject::connect(shortcut, &QAction::triggered, [this] { ++shortcuts; });
    QObject::connect(form->FooterClearFilter, &QToolButton::clicked, [this] { ++clicks; });
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
    edit->setFocus();
  }
  void TearDown() override {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    core::Busy = false;
    core::AbortRequested = false;
    form.reset();
  }

  // Types, clicks and presses a shortcut; true when none of it was swallowed.
  void Interact() {
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::mouseClick(form->FooterClearFilter, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
  }

  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
  QLineEdit* edit = nullptr;
  QAction* shortcut = nullptr;
  int clicks = 0;
  int shortcuts = 0;
};

TEST_F(GateTest, BusyWithTheWaitCursorSwallowsInputAndEscapeAsksToAbort) {
  for (Qt::CursorShape shape : {Qt::WaitCursor, Qt::BusyCursor}) {
    SCOPED_TRACE(shape);
    core::Busy = true;
    QGuiApplication::setOverrideCursor(shape);
    Interact();
    QTest::mouseDClick(form->FooterClearFilter, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_FALSE(core::AbortRequested);

    QTest::keyPress(edit, Qt::Key_Escape);
    EXPECT_TRUE(core::AbortRequested) << "the press itself tells";
    QTest::keyRelease(edit, Qt::Key_Escape);
    core::AbortRequested = false;
    QTest::mouseClick(form->FooterClearFilter, Qt::LeftButton);
    EXPECT_FALSE(core::AbortRequested) << "released Escape is no longer down";
    QGuiApplication::restoreOverrideCursor();
  }
  // The wait cursor alone (no Busy) also closes the gate; UILocked too.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  core::Busy = false;
  Interact();
  EXPECT_EQ(clicks, 0);
  QGuiApplication::changeOverrideCursor(Qt::SizeAllCursor);
  {
    core::UILockGuard lock;
    Interact();
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(edit->text(), QString());
}

TEST_F(GateTest, TheArrowCursorLetsEverythingThroughEvenWhileBusy) {
  core::Busy = true;
  Interact();  // no cursor set: the default arrow
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  Interact();
  EXPECT_EQ(edit->text(), QStringLiteral("abab"));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(shortcuts, 2);
  QTest::keyPress(edit, Qt::Key_Escape);
  EXPECT_TRUE(core::AbortRequested) << "Escape still asks the work to stop";
  QTest::keyRelease(edit, Qt::Key_Escape);
}

TEST_F(GateTest, NotBusyNothingIsExamined) {
  QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
  Interact();
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_FALSE(core::AbortRequested);
}

TEST_F(GateTest, AModalDialogKeepsItsInput) {
  core::Busy = true;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QDialog dialog(form.get());
  auto* field = new QLineEdit(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(field);
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("typed"));
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(field->text(), QStringLiteral("typed"));
}

// Escape during a restricted pump: the tracker sees the key before the gate
// asks for it, and the gate sees it before the holder. Under the arrow the
// gate lets it pass; the holder then spends it (it asked the work to stop),
// while another key waits its turn.
TEST_F(GateTest, EscapeCountsWhileTheRestrictedPumpHoldsInputBack) {
  core::UILockGuard lock;
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  core::RunHoldingInput([&] {
    QTest::keyPress(edit, Qt::Key_Escape);
    EXPECT_EQ(core::HeldInputCount(), 0) << "spent, not held, under the arrow";
    QTest::keyPress(edit, Qt::Key_A);
    EXPECT_EQ(core::HeldInputCount(), 1) << "another key is held";
  });
  EXPECT_TRUE(core::AbortRequested);
  core::AbortRequested = false;

  QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
  const int held = core::HeldInputCount();
  core::RunHoldingInput([&] { QTest::keyPress(edit, Qt::Key_Escape); });
  EXPECT_TRUE(core::AbortRequested);
  EXPECT_EQ(core::HeldInputCount(), held) << "swallowed by the gate before the holder";
}

// A command that keeps its input (the paste) shows the wait cursor, but what
// the user types, clicks and presses meanwhile is held through every pump it
// runs, full ones too, and takes effect in order once it has ended. Escape
// still asks the work to stop.
TEST_F(GateTest, ACommandKeepingItsInputHandsItBackWhenItEnds) {
  core::RunKeepingInput([&] {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Interact();
    core::PumpAllMessages();
    core::ProcessPendingMessages(false);
    EXPECT_EQ(edit->text(), QString()) << "nothing reached the window during the work";
    EXPECT_EQ(clicks, 0);
    QTest::keyPress(edit, Qt::Key_Escape);
    EXPECT_TRUE(core::AbortRequested);
    QGuiApplication::restoreOverrideCursor();
  });
  core::AbortRequested = false;
  QTest::qWait(20);
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shortcuts, 1);
  EXPECT_EQ(core::HeldInputCount(), 0);
}

// An exception out of an event handler is reported and dropped.
TEST_F(GateTest, ExceptionsFromHandlersAreIgnored) {
  struct Thrower : QObject {
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
      return QObject::event(e);
    }
  } thrower;
  QEvent event(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
  Interact();  // the application carries on
  EXPECT_EQ(clicks, 1);
}

// The user closes the window while a command runs and pumps: the close waits
// until the command has returned (it frees what the command still uses),
// then goes through from the event loop, once.
TEST_F(GateTest, ACloseDeliveredByACommandsPumpWaitsForTheCommandToReturn) {
  // The window system's close from the event loop reaches the form two
  // events deep (its window, then the widget); a close of the program's own
  // goes through wherever it is asked for.
  struct Case {
    bool spontaneous;
    int depth;
    bool deferred;
  };
  for (const Case& c : {Case{true, 2, false}, Case{true, 3, true}, Case{true, 5, true}, Case{false, 3, false},
                        Case{false, 6, false}}) {
    EXPECT_EQ(ui::TForm1::CloseWouldCutACommand(c.spontaneous, c.depth), c.deferred)
        << c.spontaneous << " " << c.depth;
  }
  bool visibleWhileItRuns = false;
  bool ran = false;
  QTimer::singleShot(0, form.get(), [&] {
    // The command: the close was deferred while it pumps on.
    form->CloseOnceCommandsReturn();
    core::PumpAllMessages();
    QTest::qWait(150);
    visibleWhileItRuns = form->isVisible();
    ran = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
  EXPECT_TRUE(visibleWhileItRuns) << "the window closed under the running command";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000)) << "the close was lost";
}

}  // namespace
