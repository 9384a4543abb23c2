/*
 * TSimpleThread runs one callback on its data block; stop requests go through QThread's
 * interruption flag, which the callback polls with ThreadTerminated. TWaitThread starts suspended.
 * On the application's thread, MsgWaitFor holds UILockGuard, publishes a stack flag through
 * AbortFlag and runs a local event loop until the worker finishes or the application quits;
 * elsewhere it falls back to WaitFor, which blocks. RunWait stores the thread in the caller's
 * pointer for the wait, deletes it afterwards (the destructor waits for the worker) and resets the
 * pointer.
 */
#include "core/threads.h"

#include "core/message_pump.h"
#include "core/program_flags.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace core {

// It asks the current thread, so it answers for whichever worker runs the callback.
bool ThreadTerminated() {
  QThread* thread = QThread::currentThread();
  return thread && thread->isInterruptionRequested();
}

// TSimpleThread

TSimpleThread::TSimpleThread(bool createSuspended, ThreadAction action, void* data)
    : ThreadMethod(std::move(action)), Data(data) {
  if (!createSuspended) Resume();
}

// Blocks until the callback returns; a callback that never polls ThreadTerminated keeps the
// destructor waiting.
TSimpleThread::~TSimpleThread() {
  requestInterruption();
  wait();
}

void TSimpleThread::Resume() {
  // A thread runs at most once: after it has finished, Resume does nothing.
  if (isRunning() || isFinished()) return;
  // The platform may refuse the priority; the thread then runs at the normal one.
  start(QThread::TimeCriticalPriority);
}

void TSimpleThread::AbortThread() { requestInterruption(); }

void TSimpleThread::run() {
  try {
    // An empty ThreadMethod leaves the thread to end at once.
    if (ThreadMethod) ThreadMethod(Data);
  } catch (...) {
    // An escaping exception would end the process; the caller sees the data block.
  }
}

// TWaitThread

TWaitThread::TWaitThread(ThreadAction action, void* data, WaitPump pump)
    : TSimpleThread(true, std::move(action), data), pump_(pump) {}

void TWaitThread::MsgWaitFor() {
  QCoreApplication* app = QCoreApplication::instance();
  // No application, or a call off the application's thread: no event loop can be pumped here, so
  // the wait blocks.
  if (!app || QThread::currentThread() != app->thread()) {
    WaitFor();
    return;
  }
  UILockGuard lock;
  // The flag lives on this stack frame; AbortFlag is reset before return, so a later AbortThread
  // finds null and does nothing.
  std::atomic<bool> aborted{false};
  AbortFlag = &aborted;
  try {
    QEventLoop loop;
    // Queued: finished is emitted on the worker thread; the quit then reaches
    // the loop even when the thread ends before exec starts.
    QObject::connect(this, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // When quitting ends the loop early, the worker may still run; the AbortThread below asks it
    // to stop, and the destructor waits for it.
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    Resume();
    const QEventLoop::ProcessEventsFlags flags =
        pump_ == WaitPump::Full ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    RunHoldingInput([&] {
      // The checks skip the loop when the worker is already done or the application is shutting
      // down.
      if (!isFinished() && !QCoreApplication::closingDown()) loop.exec(flags);
    });
  } catch (...) {
    AbortThread();
  }
  // AbortFlag is still set here, so AbortThread marks the wait and requests interruption.
  if (!aborted) AbortThread();
  AbortFlag = nullptr;
}

void TWaitThread::WaitFor() {
  UILockGuard lock;
  std::atomic<bool> aborted{false};
  AbortFlag = &aborted;
  Resume();
  wait();
  if (!aborted) AbortThread();
  AbortFlag = nullptr;
}

void TWaitThread::AbortThread() {
  // Null outside a wait, so the call then requests nothing.
  std::atomic<bool>* flag = AbortFlag.load();
  if (!flag) return;  // no wait runs
  flag->store(true);
  requestInterruption();
}

// Starters

std::unique_ptr<TSimpleThread> StartSimpleThread(ThreadAction action, void* data) {
  return std::make_unique<TSimpleThread>(false, std::move(action), data);
}

namespace {

// The pointer is published before the wait, so handlers run by the local loop can reach
// thread->AbortThread().
void RunWait(TWaitThread*& thread, ThreadAction action, void* data, TWaitThread::WaitPump pump) {
  auto* own = new TWaitThread(std::move(action), data, pump);
  thread = own;
  try {
    own->MsgWaitFor();
  } catch (...) {
  }
  try {
    // The destructor requests interruption and waits for the callback to return before the memory
    // is freed.
    delete own;
  } catch (...) {
  }
  thread = nullptr;
}

}  // namespace

void RunInWaitThread(TWaitThread*& thread, ThreadAction action, void* data) {
  RunWait(thread, std::move(action), data, TWaitThread::WaitPump::Full);
}

void RunMethodInWaitThread(TWaitThread*& thread, ThreadAction action, void* data) {
  RunWait(thread, std::move(action), data, TWaitThread::WaitPump::Restricted);
}

}  // namespace core
