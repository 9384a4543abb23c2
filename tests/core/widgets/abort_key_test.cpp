// Escape while a wait holds input back: the work is asked to stop at once and
// the key is spent; every other held event waits and comes back in order.

#include "core/widgets/abort_key.h"

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/threads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

namespace {

// Records the keys and shortcuts it is handed, as text: "press Esc", "release Ctrl+Esc".
class KeyRecorder : public QWidget {
 public:
  // Takes key presses, releases and shortcut events, records each as text such as "press Ctrl+Esc"
  // and reports it handled; every other event goes to QWidget::event.
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        seen << QString::fromLatin1(event->type() == QEvent::KeyPress ? "press " : "release ") +
                    QKeySequence(key->keyCombination()).toString();
        return true;
      }
      case QEvent::Shortcut:
        seen << QStringLiteral("shortcut ") + static_cast<QShortcutEvent*>(event)->key().toString();
        return true;
      default:
        return QWidget::event(event);
    }
  }
  QStringList seen;
};

class AbortKeyTest : public ::testing::Test {
 protected:
  // The widget application must exist before InstallAbortKey, and AbortRequested starts false so
  // each test sees only its own abort.
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::InstallAbortKey();
    core::AbortRequested = false;
  }
  void TearDown() override {
    // Delivers anything still held, so no event from this test reaches a later one, then clears
    // the flag.
    core::PumpAllMessages();
    core::AbortRequested = false;
    core::SetHeldInputSpender(nullptr);  // the tests after these see their own Escape
  }
};

// Sends a key event with no text at once, without queueing; autoRepeat marks it as the repeat of a
// held key.
void Send(QWidget& target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(&target, &event);
}

TEST_F(AbortKeyTest, APlainEscapeHeldBackStopsTheWorkAndIsSpent) {
  struct Case {
    const char* what;
    std::function<void(QWidget&)> send;
    bool aborts;
    QStringList afterwards;  // what the target sees once the hold ends
  };
  // Only an unmodified or keypad Escape press, its auto-repeat and the Escape shortcut set the
  // flag and are swallowed; releases, other modifiers, other keys and other shortcuts are held and
  // delivered afterwards.
  const Case cases[] = {
      {"Escape", [](QWidget& w) { Send(w, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); }, true, {}},
      {"keypad Escape", [](QWidget& w) { Send(w, QEvent::KeyPress, Qt::Key_Escape, Qt::KeypadModifier); }, true, {}},
      {"auto-repeat", [](QWidget& w) { Send(w, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, true); }, true, {}},
      {"its release passes",
       [](QWidget& w) { Send(w, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier); },
       false,
       {"release Esc"}},
      {"Ctrl+Escape waits",
       [](QWidget& w) { Send(w, QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier); },
       false,
       {"press Ctrl+Esc"}},
      {"Shift+Escape waits",
       [](QWidget& w) { Send(w, QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier); },
       false,
       {"press Shift+Esc"}},
      {"another key waits",
       [](QWidget& w) { Send(w, QEvent::KeyPress, Qt::Key_S, Qt::NoModifier); },
       false,
       {"press S"}},
      {"the shortcut of Escape",
       [](QWidget& w) {
         QShortcutEvent event(QKeySequence(Qt::Key_Escape), 1);
         QCoreApplication::sendEvent(&w, &event);
       },
       true,
       {}},
      {"another shortcut waits",
       [](QWidget& w) {
         QShortcutEvent event(QKeySequence(QStringLiteral("Ctrl+S")), 1);
         QCoreApplication::sendEvent(&w, &event);
       },
       false,
       {"shortcut Ctrl+S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::AbortRequested = false;
    KeyRecorder target;
    // The event is sent from inside the hold, so it is intercepted rather than delivered.
    core::RunHoldingInput([&] { c.send(target); });
    EXPECT_EQ(core::AbortRequested.load(), c.aborts);
    EXPECT_TRUE(target.seen.isEmpty()) << "delivered during the hold";
    // Pumping after the hold delivers the held events in their original order.
    core::PumpAllMessages();
    EXPECT_EQ(target.seen, c.afterwards);
  }
}

// Without a hold, Escape reaches the widget and leaves the flag false.
TEST_F(AbortKeyTest, EscapeOutsideAWaitIsAnOrdinaryKey) {
  KeyRecorder target;
  Send(target, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(core::AbortRequested);
  EXPECT_EQ(target.seen, QStringList{"press Esc"});
}

// The wait of a transfer: its work polls the flag, so Escape ends it long
// before the work would end by itself, and nothing reaches the window later.
TEST_F(AbortKeyTest, EscapeEndsAWaitThatPollsTheFlag) {
  KeyRecorder target;
  // The timer belongs to target and fires while RunInWaitThread waits, sending the press and
  // release as a user would.
  QTimer::singleShot(100, &target, [&] {
    Send(target, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    Send(target, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  });
  QElapsedTimer clock;
  clock.start();
  core::TWaitThread* thread = nullptr;
  // The worker checks AbortRequested and ThreadTerminated every 5 ms and stops on its own only
  // after 20 s, so finishing within 10 s shows that Escape ended it.
  core::RunInWaitThread(
      thread,
      [](void*) {
        QElapsedTimer own;
        own.start();
        while (!core::AbortRequested && !core::ThreadTerminated() && own.elapsed() < 20000) QThread::msleep(5);
      },
      nullptr);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(core::AbortRequested);
  core::PumpAllMessages();
  // The press was spent on the abort; only the release, held during the wait, arrives afterwards.
  EXPECT_EQ(target.seen, QStringList{"release Esc"});
}

}  // namespace
