#pragma once
// Worker threads that run one callback. A wait thread is started by the main
// thread, which waits for it in a local event loop so the window keeps painting
// while, say, a directory call on a sleeping network drive answers.

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace core {

// The callback and the data block it works on. While a wait runs the caller
// does not touch the block; the callback polls ThreadTerminated() to stop early.
using ThreadAction = std::function<void(void*)>;

// True when the thread running the caller was asked to stop (AbortThread).
bool ThreadTerminated();

class TSimpleThread : public QThread {
 public:
  // Starts at once unless CreateSuspended; Resume() starts a suspended thread.
  TSimpleThread(bool createSuspended, ThreadAction action, void* data);
  // Asks the thread to stop and waits for its end (it never frees itself).
  ~TSimpleThread() override;

  void Resume();
  // Asks the callback to stop (it must poll ThreadTerminated()).
  virtual void AbortThread();

  ThreadAction ThreadMethod;
  void* Data = nullptr;

 protected:
  void run() override;
};

class TWaitThread : public TSimpleThread {
 public:
  // How the waiting thread pumps. Both hold user input back for the whole wait
  // (it is handed over in order afterwards), as UILocked asks. Restricted leaves
  // window-system input in Qt's queue (QEventLoop::ExcludeUserInputEvents);
  // Full takes everything in and holds the input itself.
  enum class WaitPump { Restricted, Full };

  // Created suspended.
  TWaitThread(ThreadAction action, void* data, WaitPump pump = WaitPump::Full);

  // Holds UILocked, starts the thread and waits for its end in a local event
  // loop; the loop also ends when the application quits. Afterwards the thread
  // is asked to stop unless AbortThread ran meanwhile.
  void MsgWaitFor();
  // The same, blocking without pumping.
  void WaitFor();
  // Only during a wait, from the waiting thread (a handler run by the wait):
  // marks the wait as aborted and asks the thread to stop. The wait still
  // lasts until the callback returns.
  void AbortThread() override;

  // Points at the waiting call's flag while a wait runs, else null.
  std::atomic<std::atomic<bool>*> AbortFlag{nullptr};

 private:
  WaitPump pump_;
};

// Starts Action(Data) on a new thread at once. The caller owns it; destroying
// it waits for the callback to end.
std::unique_ptr<TSimpleThread> StartSimpleThread(ThreadAction action, void* data);

// Runs Action(Data) on a wait thread stored in Thread for the time of the wait
// (so a handler may call Thread->AbortThread()), then frees it and sets Thread
// to null. Errors of the wait and of freeing are swallowed. Without an
// application object, or off the main thread, the wait blocks without pumping.
// RunInWaitThread waits with WaitPump::Full, RunMethodInWaitThread with
// WaitPump::Restricted.
void RunInWaitThread(TWaitThread*& thread, ThreadAction action, void* data);
void RunMethodInWaitThread(TWaitThread*& thread, ThreadAction action, void* data);

}  // namespace core
