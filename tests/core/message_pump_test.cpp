/*
 * Checks how the UI lock changes what the message pump delivers. While the lock count is above
 * zero, a restricted pump (ProcessPendingMessages(false)) still serves timers and posted non-input
 * events, but holds key and mouse events aside, and HeldInputCount reports how many. When the last
 * lock holder lets go, the held events are handed back and the next ordinary event pass delivers
 * them in the order they were posted. A full pump (true) hands them back at once, even while
 * locked. Recorder logs what reaches it, and the fixture releases every lock after each test so
 * that held input cannot leak into the next one.
 */
#include "core/message_pump.h"
#include "core/program_flags.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include "tests/support/application.h"

#include <vector>

namespace {

// Records the kinds of event it is handed, in order.
class Recorder : public QObject {
 public:
  // Timer events are only counted, never logged, so that seen holds just the posted types the
  // tests compare; returning true marks each one as consumed.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Timer) {
      ++timers;
      return true;
    }
    // Any type at or above QEvent::User, plus the three input kinds the tests post, is logged in
    // arrival order; everything else falls through to QObject's own handling.
    if (event->type() >= QEvent::User || event->type() == QEvent::KeyPress ||
        event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonPress) {
      seen.push_back(event->type());
      return true;
    }
    return QObject::event(event);
  }
  std::vector<QEvent::Type> seen;
  int timers = 0;
};

// postEvent takes ownership of the heap event, which reaches the target only on a later pump.
void Post(QObject* target, QEvent::Type type) { QCoreApplication::postEvent(target, new QEvent(type)); }

// Pumps restricted until the recorder's timer has fired (the timer needs real time).
void PumpUntilTimer(Recorder& recorder) {
  // A 1 ms timer needs real time to come due, so the loop keeps running restricted pumps until the
  // timer has fired or 5 s have passed. Killing the timer afterwards stops later pumps from
  // counting more firings.
  const int timer = recorder.startTimer(1);
  QDeadlineTimer deadline(5000);
  while (recorder.timers == 0 && !deadline.hasExpired()) core::ProcessPendingMessages(false);
  recorder.killTimer(timer);
}

class MessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureCoreApplication(); }
  // The lock count is global, so a test that fails while locked would leave the next test locked.
  // Unlocking down to zero and then pumping everything also delivers any input that was handed
  // back.
  void TearDown() override {
    while (core::UILocked()) core::UnlockUI();
    core::PumpAllMessages();
  }
};

TEST_F(MessagePumpTest, RestrictedPumpLetsTimersThroughAndHoldsInputUntilTheLockEnds) {
  Recorder recorder;
  // User + 7 lies in the user range, so Recorder logs it, and it is not input, so the lock does
  // not hold it.
  const QEvent::Type custom = static_cast<QEvent::Type>(QEvent::User + 7);
  {
    core::UILockGuard lock;
    Post(&recorder, QEvent::KeyPress);
    Post(&recorder, QEvent::MouseButtonPress);
    Post(&recorder, custom);  // not input: delivered while locked
    PumpUntilTimer(recorder);
    EXPECT_GT(recorder.timers, 0);
    // Only the custom event got through; the key and mouse events sit in the held list instead.
    EXPECT_EQ(recorder.seen, std::vector<QEvent::Type>{custom});
    EXPECT_EQ(core::HeldInputCount(), 2);
    // A second restricted pump must leave what is already held where it is.
    core::ProcessPendingMessages(false);
    EXPECT_EQ(recorder.seen.size(), 1u) << "held input leaked through a later restricted pump";
  }
  // The end of the lock hands the input back; the next ordinary pass delivers it in order.
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.seen, (std::vector<QEvent::Type>{custom, QEvent::KeyPress, QEvent::MouseButtonPress}));
  EXPECT_EQ(core::HeldInputCount(), 0);
}

TEST_F(MessagePumpTest, FullPumpHandsHeldInputBackAtOnceWhileStillLocked) {
  Recorder recorder;
  core::UILockGuard lock;
  Post(&recorder, QEvent::KeyPress);
  // The restricted pump takes the KeyPress into the held list.
  core::ProcessPendingMessages(false);
  EXPECT_TRUE(recorder.seen.empty());
  Post(&recorder, QEvent::KeyRelease);
  // The full pump hands back the held KeyPress ahead of the newly posted KeyRelease, so the
  // original order survives.
  core::ProcessPendingMessages(true);
  EXPECT_EQ(recorder.seen, (std::vector<QEvent::Type>{QEvent::KeyPress, QEvent::KeyRelease}));
}

TEST_F(MessagePumpTest, InputHeldOverSeveralPumpsKeepsItsOrder) {
  Recorder recorder;
  {
    core::UILockGuard lock;
    // Each pump adds its input to the end of the same held list, so events posted across three
    // pumps come back in the order they were posted.
    Post(&recorder, QEvent::KeyPress);
    core::ProcessPendingMessages(false);
    Post(&recorder, QEvent::MouseButtonPress);
    core::ProcessPendingMessages(false);
    Post(&recorder, QEvent::KeyRelease);
    core::ProcessPendingMessages(false);
    EXPECT_TRUE(recorder.seen.empty());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.seen,
            (std::vector<QEvent::Type>{QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::KeyRelease}));
}

TEST_F(MessagePumpTest, InputStaysHeldUntilTheLastLockHolderLetsGo) {
  Recorder recorder;
  // LockUI and the guard share one count: it is 2 inside the block and still 1 after the guard
  // ends.
  core::LockUI();  // e.g. a grid lock
  {
    core::UILockGuard wait;  // e.g. a wait thread inside it
    Post(&recorder, QEvent::KeyPress);
    core::ProcessPendingMessages(false);
  }
  EXPECT_TRUE(core::UILocked());
  core::ProcessPendingMessages(false);
  // While the count is above zero, neither a restricted pump nor a plain processEvents pass
  // delivers held input.
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.seen.empty());
  // The count drops to zero here, and only then is the held KeyPress handed back.
  core::UnlockUI();
  EXPECT_FALSE(core::UILocked());
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.seen, std::vector<QEvent::Type>{QEvent::KeyPress});
}

TEST_F(MessagePumpTest, UnpairedUnlockNeverSwallowsALaterLock) {
  // Unlocking at zero leaves the count at zero rather than going negative, so the later single
  // lock is not cancelled out and really locks.
  core::UnlockUI();
  core::UnlockUI();
  EXPECT_EQ(core::UILockCount(), 0);
  core::UILockGuard lock;
  EXPECT_TRUE(core::UILocked());
}

TEST_F(MessagePumpTest, UnlockedPumpDeliversEverything) {
  Recorder recorder;
  // With no lock, a restricted pump delivers input straight away.
  Post(&recorder, QEvent::KeyPress);
  core::ProcessPendingMessages(false);
  EXPECT_EQ(recorder.seen, std::vector<QEvent::Type>{QEvent::KeyPress});
}

TEST_F(MessagePumpTest, WaitPumping) {
  Recorder recorder;
  const QEvent::Type custom = static_cast<QEvent::Type>(QEvent::User + 1);

  // Zero waits nothing and delivers nothing; without Pump nothing is delivered.
  Post(&recorder, custom);
  // A zero wait returns without pumping, and a wait with Pump false sleeps for 20 ms without
  // serving the queue, so the custom event is still pending.
  core::WaitPumping(0, true);
  core::WaitPumping(20, false);
  EXPECT_TRUE(recorder.seen.empty());

  // With Pump, posted events and timers are served during the wait.
  const int timer = recorder.startTimer(5);
  core::WaitPumping(100, true);
  recorder.killTimer(timer);
  EXPECT_EQ(recorder.seen, std::vector<QEvent::Type>{custom});
  EXPECT_GT(recorder.timers, 0);

  // While locked it pumps as the restricted pump does.
  recorder.seen.clear();
  {
    core::UILockGuard lock;
    Post(&recorder, QEvent::KeyPress);
    // Under the lock, WaitPumping holds the KeyPress just as ProcessPendingMessages(false) does.
    core::WaitPumping(30, true);
    EXPECT_TRUE(recorder.seen.empty());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.seen, std::vector<QEvent::Type>{QEvent::KeyPress});
}

TEST_F(MessagePumpTest, HeldInputForADeletedTargetIsDropped) {
  // The recorder is created on the heap so that it can be deleted while its event is held.
  auto* recorder = new Recorder;
  {
    core::UILockGuard lock;
    Post(recorder, QEvent::KeyPress);
    core::ProcessPendingMessages(false);
    EXPECT_EQ(core::HeldInputCount(), 1);
    // The target is gone before the lock ends; handing back must drop its held entry instead of
    // delivering it, and the count must still return to zero.
    delete recorder;
  }
  QCoreApplication::processEvents();  // must not deliver to freed memory (ASan)
  EXPECT_EQ(core::HeldInputCount(), 0);
}

}  // namespace
