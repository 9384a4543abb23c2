// A key given to a modal dialog while a wait held input back, with the
// interface still locked after the wait (the dialog's loop runs inside a
// window's lock): the dialog gets it when the wait ends; input for other
// windows waits for the lock's end.

#include "core/widgets/modal_input.h"

#include "core/message_pump.h"
#include "core/program_flags.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

namespace {

class KeyCounter : public QWidget {
 public:
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++presses; }
};

void PostPress(QObject* target, int key) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

class ModalInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::InstallModalInputRelease();
  }
  void TearDown() override {
    while (core::UILocked()) core::UnlockUI();
    core::PumpAllMessages();
    core::SetHeldInputReleaseWhileLocked(nullptr);
    core::SetInputWindows(nullptr, nullptr);
  }
};

TEST_F(ModalInputTest, EscapeGivenDuringAWaitReachesTheDialogWhileTheWindowStaysLocked) {
  KeyCounter other;  // a control of the locked window under the dialog
  QDialog dialog;
  auto* field = new QLineEdit(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(field);
  bool timedOut = false;
  int heldAfterTheWait = -1;
  core::LockUI();  // the window's lock, around its dialog
  QTimer::singleShot(0, &dialog, [&] {
    field->setFocus();
    {
      core::UILockGuard wait;  // the dialog's own work waits
      PostPress(field, Qt::Key_Escape);
      PostPress(&other, Qt::Key_A);
      core::ProcessPendingMessages(false);
      heldAfterTheWait = core::HeldInputCount();  // the other window's key only
    }
    EXPECT_TRUE(core::UILocked());
  });
  QTimer::singleShot(5000, &dialog, [&] {
    timedOut = true;
    dialog.accept();
  });
  const int result = dialog.exec();
  EXPECT_EQ(heldAfterTheWait, 1);
  EXPECT_FALSE(timedOut) << "the dialog never saw the Escape given during the wait";
  EXPECT_EQ(result, QDialog::Rejected);
  // The other window's key waits for the lock's end, then comes.
  QCoreApplication::processEvents();
  EXPECT_EQ(other.presses, 0);
  EXPECT_EQ(core::HeldInputCount(), 1);
  core::UnlockUI();
  QCoreApplication::processEvents();
  EXPECT_EQ(other.presses, 1);
}

TEST_F(ModalInputTest, OnlyTheActiveModalDialogAndItsControlsCount) {
  QWidget plain;
  EXPECT_FALSE(core::IsForTheActiveModal(&plain));
  EXPECT_FALSE(core::IsForTheActiveModal(nullptr));
  QDialog dialog;
  auto* field = new QLineEdit(&dialog);
  bool inside = false, outside = true, window = false;
  QTimer::singleShot(0, &dialog, [&] {
    inside = core::IsForTheActiveModal(field) && core::IsForTheActiveModal(&dialog);
    outside = core::IsForTheActiveModal(&plain);
    window = dialog.windowHandle() && core::IsForTheActiveModal(dialog.windowHandle());
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
  EXPECT_TRUE(window);
  EXPECT_FALSE(core::IsForTheActiveModal(field));
}

}  // namespace
