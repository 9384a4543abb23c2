/*
 * Exercises the core thread helpers. TSimpleThread and StartSimpleThread run a callback on their
 * own QThread, and destroying one asks it to stop and then waits for it. RunInWaitThread and
 * RunMethodInWaitThread run a callback on a TWaitThread while the calling thread keeps timers
 * firing, holds input events back until afterwards, reports UILocked, and exposes the thread
 * through the passed pointer only during the wait. Callbacks notice AbortThread by polling
 * ThreadTerminated. Every test first makes sure a QCoreApplication exists, because the waits and
 * timers need its event loop.
 */
#include "core/threads.h"

#include "core/message_pump.h"
#include "core/program_flags.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/application.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Sleeps in small steps until told to stop or the time is up.
void SleepUnlessTerminated(int ms) {
  // There are ms/5 steps, so 60000 gives 12000 naps of 5 ms, and a stop request is seen within
  // about 5 ms.
  for (int i = 0; i < ms / 5 && !core::ThreadTerminated(); ++i) QThread::msleep(5);
}

class ThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureCoreApplication(); }
};

TEST_F(ThreadsTest, SimpleThreadRunsTheCallbackOnItsOwnThreadAndFreeingWaits) {
  struct Block {
    std::atomic<bool> done{false};
    QThread* ranOn = nullptr;
  } block;
  auto thread = core::StartSimpleThread(
      [](void* data) {
        auto* b = static_cast<Block*>(data);
        QThread::msleep(50);
        b->ranOn = QThread::currentThread();
        b->done = true;
      },
      &block);
  EXPECT_TRUE(thread->isRunning() || thread->isFinished()) << "created running";
  QThread* const worker = thread.get();
  // Destroying the owner must wait: the callback sleeps 50 ms before setting done, so the checks
  // below fail if reset returned early.
  thread.reset();
  EXPECT_TRUE(block.done);
  EXPECT_EQ(block.ranOn, worker);
}

TEST_F(ThreadsTest, SuspendedThreadWaitsForResumeAndAbortReachesTheCallback) {
  std::atomic<bool> started{false};
  std::atomic<bool> sawAbort{false};
  // The true argument creates the thread suspended, so started stays false until Resume.
  core::TSimpleThread thread(true, [&](void*) {
    started = true;
    while (!core::ThreadTerminated()) QThread::msleep(1);
    sawAbort = true;
  }, nullptr);
  QThread::msleep(20);
  EXPECT_FALSE(started);
  thread.Resume();
  while (!started) QThread::msleep(1);
  // AbortThread makes ThreadTerminated true inside the callback, which ends its loop and sets
  // sawAbort.
  thread.AbortThread();
  thread.wait();
  EXPECT_TRUE(sawAbort);
}

TEST_F(ThreadsTest, FreeingARunningThreadAsksItToStop) {
  auto thread = core::StartSimpleThread([](void*) { SleepUnlessTerminated(60000); }, nullptr);
  thread.reset();  // would hang for a minute without the stop request
  SUCCEED();
}

TEST_F(ThreadsTest, CallbackExceptionIsContained) {
  core::TWaitThread* thread = nullptr;
  // The throw must not escape RunInWaitThread, and the thread pointer is cleared afterwards all
  // the same.
  core::RunInWaitThread(thread, [](void*) { throw std::runtime_error("drive gone"); }, nullptr);
  EXPECT_EQ(thread, nullptr);
}

// Both copies: the window keeps its timers while the worker runs, the interface
// counts as locked meanwhile, and Thread is reachable during the wait only.
TEST_F(ThreadsTest, WaitKeepsTimersFiringAndLocksTheInterface) {
  using Runner = void (*)(core::TWaitThread*&, core::ThreadAction, void*);
  // Both runners take the pointer by reference so that they can publish the running thread and
  // then clear it.
  for (Runner run : {&core::RunInWaitThread, &core::RunMethodInWaitThread}) {
    core::TWaitThread* thread = nullptr;
    int ticks = 0;
    // These start true and are ANDed on each tick, so a single tick that sees the interface
    // unlocked, or a null thread, fails the test.
    bool lockedInTick = true;
    bool threadVisible = true;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      lockedInTick = lockedInTick && core::UILocked();
      threadVisible = threadVisible && thread != nullptr;
    });
    timer.start();
    int result = 0;
    run(thread, [](void* data) {
      QThread::msleep(200);
      *static_cast<int*>(data) = 42;
    }, &result);
    timer.stop();
    EXPECT_EQ(result, 42);
    // A 5 ms timer across 200 ms of work firing more than 3 times shows the caller kept pumping
    // instead of blocking.
    EXPECT_GT(ticks, 3);
    EXPECT_TRUE(lockedInTick);
    EXPECT_TRUE(threadVisible);
    EXPECT_EQ(thread, nullptr);
    EXPECT_FALSE(core::UILocked());
  }
}

TEST_F(ThreadsTest, WaitHoldsInputBackAndHandsItOverAfterwards) {
  struct KeyCounter : QObject {
    bool event(QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return QObject::event(e);
      ++keys;
      return true;
    }
    int keys = 0;
  } target;
  core::TWaitThread* thread = nullptr;
  int keysDuringWait = -1;
  // The key is posted at 10 ms and the count is read at 80 ms, both inside the 150 ms wait.
  // Starting at -1 catches a read that never ran.
  QTimer::singleShot(10, [&] { QCoreApplication::postEvent(&target, new QEvent(QEvent::KeyPress)); });
  QTimer::singleShot(80, [&] { keysDuringWait = target.keys; });
  core::RunInWaitThread(thread, [](void*) { QThread::msleep(150); }, nullptr);
  EXPECT_EQ(keysDuringWait, 0);
  // The held-back key is delivered only once events are processed after the wait.
  QCoreApplication::processEvents();
  EXPECT_EQ(target.keys, 1);
}

TEST_F(ThreadsTest, WaitInsideALockLeavesTheOuterLockHeld) {
  // A wait nested inside this guard must leave the outer lock held when it returns.
  core::UILockGuard gridLock;
  core::TWaitThread* thread = nullptr;
  core::RunInWaitThread(thread, [](void*) { QThread::msleep(10); }, nullptr);
  EXPECT_TRUE(core::UILocked());
}

TEST_F(ThreadsTest, AbortDuringTheWaitStopsTheWorker) {
  core::TWaitThread* thread = nullptr;
  std::atomic<bool> stoppedEarly{false};
  // This fires 30 ms in, while the wait is running, which is the only time thread is non-null.
  QTimer::singleShot(30, [&] {
    ASSERT_NE(thread, nullptr);
    thread->AbortThread();
  });
  core::RunMethodInWaitThread(thread, [&](void*) {
    SleepUnlessTerminated(60000);
    stoppedEarly = core::ThreadTerminated();
  }, nullptr);
  EXPECT_TRUE(stoppedEarly);
}

TEST_F(ThreadsTest, AbortOutsideAWaitDoesNothing) {
  core::TWaitThread thread([](void*) {}, nullptr);
  // The thread was never started through a wait, so AbortThread sets no interruption request.
  thread.AbortThread();
  EXPECT_FALSE(thread.isInterruptionRequested());
}

TEST_F(ThreadsTest, WaitFromAnotherThreadBlocksWithoutPumping) {
  int result = 0;
  // Called from a plain std::thread, not the application thread. The result must be ready after
  // the join, and the interface must not be left locked.
  std::thread caller([&] {
    core::TWaitThread* thread = nullptr;
    core::RunInWaitThread(thread, [](void* data) { *static_cast<int*>(data) = 7; }, &result);
  });
  caller.join();
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(core::UILocked());
}

}  // namespace
