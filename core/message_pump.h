#pragma once
// Message pumping for code that works on the main thread and keeps the window
// alive by pumping events itself.
//
// The restricted pump (while UILocked) delivers painting (Paint, UpdateRequest,
// UpdateLater), timers and other posted non-input events, but no user input:
// key, mouse, wheel, touch, tablet, context-menu and shortcut events, window
// close requests and Quit are held in order and handed back (re-posted) when
// the lock ends or a full pump runs. Window-system input is kept queued by
// QEventLoop::ExcludeUserInputEvents; input that reaches Qt's posted-event queue
// is caught by an application event filter installed on first use.

#include <QElapsedTimer>
#include <QList>

#include <functional>

class QEvent;
class QObject;

namespace core {

// Delivers every pending event (posted events included), input held back by
// earlier restricted pumps first.
void PumpAllMessages();

// PumpAllMessages when UILocked is clear or Full is set, else the restricted pump.
void ProcessPendingMessages(bool full = false);

// For loops that would pump at every step: Due is true at the first call and
// then once per interval, so a fast loop keeps the window alive without
// spending its time polling an empty queue.
class PumpPacer {
 public:
  explicit PumpPacer(int intervalMs = 10) : interval_(intervalMs) {}
  bool Due() {
    if (timer_.isValid() && timer_.elapsed() < interval_) return false;
    timer_.start();
    return true;
  }

 private:
  QElapsedTimer timer_;
  int interval_;
};

// Waits Ms milliseconds; with Pump, events are delivered meanwhile (as
// ProcessPendingMessages(false) would), else the thread sleeps. 0 returns at once.
void WaitPumping(int ms, bool pump);

// Runs Work (typically a local event loop) with input held back as in the
// restricted pump, whatever Work itself delivers.
void RunHoldingInput(const std::function<void()>& work);

// Runs Work with every input event given meanwhile held and handed back, in
// order, once Work has ended, whatever pumps (full ones too) Work runs: for a
// short command that shows the wait cursor, so that a key given while it
// works takes effect after it instead of being discarded by the window.
// Input for a window that Work opens (a box, a dialog, a picker: one that did
// not show when the outermost scope began) is not held: it reaches that
// window, but for what a restricted pump inside holds during its wait,
// which goes to it once that pump ends. See SetInputWindows.
void RunKeepingInput(const std::function<void()>& work);
// True inside RunKeepingInput: the window leaves its input to the holder.
bool KeepingInput();

// For an application that hands every event to the holder itself, after its
// own input checks (ui::TApplication::notify): true when Event was held back
// (the caller then delivers nothing). From the first call on, the holder's own
// filter stands down, so its place among other filters no longer matters.
bool HoldBackInput(QObject* target, QEvent* event);

// Input that asks the running work to stop rather than waiting for its end
// (Escape): the holder offers each event it would hold to Spender first, and
// an event Spender takes (true) is spent, neither held nor handed back later.
// Core knows no key events; the widget layer sets it (core/widgets/abort_key).
// Null: every held event waits.
using HeldInputSpender = bool (*)(QObject* target, QEvent* event);
void SetHeldInputSpender(HeldInputSpender spender);

// Input held for the targets Release takes (true) goes back at the end of
// the last restricted pump even while the interface stays locked: input for
// a dialog whose own event loop runs inside the lock, which would otherwise
// wait for the lock's end while the lock waits for the dialog. The widget
// layer sets it (core/widgets/modal_input). Null: all waits for the unlock.
using HeldInputRelease = bool (*)(QObject* target);
void SetHeldInputReleaseWhileLocked(HeldInputRelease release);

// How the holder tells the windows apart, for RunKeepingInput: Showing lists
// the windows that show now, WindowOf gives the showing window an input
// event for Target is meant for (null when it shows in none). Core knows no
// windows; the widget layer sets them (core/widgets/modal_input). Null: a
// command that keeps its input keeps all of it.
using ShowingWindowsList = QList<QObject*> (*)();
using WindowOfTarget = QObject* (*)(QObject* target);
void SetInputWindows(ShowingWindowsList showing, WindowOfTarget windowOf);

// The restricted pump runs (true inside its event processing).
bool RestrictedPumpRunning();
// Number of input events held back and not yet handed back.
int HeldInputCount();

}  // namespace core
