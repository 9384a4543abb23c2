/*
 * Checks the key-state tracker set up by InstallKeyStateTracker. KeyIsDown follows presses and
 * releases sent to an active window, treats an auto-repeat release as no release, and reads held
 * modifiers from each event's flags. A key posted while the interface lock is held is kept back
 * and arrives unchanged once the lock ends.
 */
#include "core/widgets/key_state.h"

#include "core/message_pump.h"
#include "core/program_flags.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

#include <vector>

namespace {

// Sends the event synchronously, so the tracker has seen it by the time the call returns and no
// event loop is needed.
void Key(QWidget& target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         bool autoRepeat = false) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(&target, &event);
}

TEST(KeyStateTest, FollowsPressesAndReleasesWhileTheApplicationIsActive) {
  test_support::EnsureWidgetApplication();
  core::InstallKeyStateTracker();
  QWidget window;
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  // The tracker counts keys only while the application is active, so the test stops here if
  // activation failed.
  ASSERT_TRUE(QApplication::activeWindow() == &window ||
              QGuiApplication::applicationState() == Qt::ApplicationActive);

  EXPECT_FALSE(core::KeyIsDown(Qt::Key_Escape));
  Key(window, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(core::KeyIsDown(Qt::Key_Escape));
  Key(window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, true);  // auto-repeat
  Key(window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, true);
  EXPECT_TRUE(core::KeyIsDown(Qt::Key_Escape)) << "auto-repeat release is not a release";
  Key(window, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_FALSE(core::KeyIsDown(Qt::Key_Escape));

  // Shift held before the window saw its press still counts once an event carries it.
  Key(window, QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_TRUE(core::KeyIsDown(Qt::Key_Shift));
  // A release carrying no Shift flag clears Shift even though A, not Shift, was released.
  Key(window, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  EXPECT_FALSE(core::KeyIsDown(Qt::Key_Shift));

  // A modifier's own press counts whatever modifiers the platform reports with it.
  Key(window, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  EXPECT_TRUE(core::KeyIsDown(Qt::Key_Control));
  // The release of Control counts even though its event still reports Control held.
  Key(window, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_FALSE(core::KeyIsDown(Qt::Key_Control));
}

// A real key posted to a widget while the interface is locked reaches neither
// the widget until the lock ends, and arrives intact.
TEST(KeyStateTest, KeyPostedDuringALockArrivesAfterItIntact) {
  test_support::EnsureWidgetApplication();
  core::InstallKeyStateTracker();
  struct Target : QWidget {
    void keyPressEvent(QKeyEvent* e) override { keys.push_back({e->key(), e->text()}); }
    std::vector<std::pair<int, QString>> keys;
  } target;
  target.show();
  target.activateWindow();
  QApplication::processEvents();
  {
    core::UILockGuard lock;
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q"));
    // Runs pending events while still locked, so the key is held back, not delivered.
    core::ProcessPendingMessages(false);
    EXPECT_TRUE(target.keys.empty());
  }
  // The guard has ended, so this pass delivers the held key.
  QApplication::processEvents();
  ASSERT_EQ(target.keys.size(), 1u);
  EXPECT_EQ(target.keys[0].first, Qt::Key_Q);
  EXPECT_EQ(target.keys[0].second, "q");
  EXPECT_TRUE(core::KeyIsDown(Qt::Key_Q));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier);
  // Releases Q because the tracker's state is process-wide and would otherwise show Q down in
  // later tests.
  QCoreApplication::sendEvent(&target, &release);
}

}  // namespace
