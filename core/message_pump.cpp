#include "core/message_pump.h"

#include "core/program_flags.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

namespace core {

namespace {

// Posted to the holder when the last UILocked holder lets go, from any thread.
const QEvent::Type kReleaseHeldInput = static_cast<QEvent::Type>(QEvent::registerEventType());

bool IsHeldInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Quit:
      return true;
    case QEvent::Close:
      // Only the user's request; a close the program sends itself (QWidget::close)
      // expects its answer at once.
      return event->spontaneous();
    default:
      return false;
  }
}

// Holds input back while a restricted pump runs and hands it back, in order,
// by re-posting it once the interface is unlocked or a full pump runs. Lives
// on the main thread as a child of the application.
class InputHolder : public QObject {
 public:
  InputHolder();
  ~InputHolder() override;

  bool eventFilter(QObject* target, QEvent* event) override;
  bool event(QEvent* event) override;

  // Hands back every held event, or only those Which takes.
  void Release(const std::function<bool(QObject*)>& which = {});
  bool Hold(QObject* target, QEvent* event);
  // Input for Target goes to a window opened inside the RunKeepingInput
  // scopes running: one that did not show when the outermost began.
  bool ForWindowOpenedWhileKept(QObject* target) const;

  int restricting = 0;
  int keeping = 0;   // RunKeepingInput scopes: held whatever pumps run inside
  bool fed = false;  // the application hands events in itself
  std::deque<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;
  std::vector<QPointer<QObject>> shownWhenKeepingBegan;
};

QMutex holderMutex;
InputHolder* holderInstance = nullptr;  // guarded by holderMutex

// Main thread only, as the holder.
HeldInputSpender heldInputSpender = nullptr;
HeldInputRelease heldInputReleaseWhileLocked = nullptr;
ShowingWindowsList showingWindows = nullptr;
WindowOfTarget shownWindowOf = nullptr;

void OnUIUnlocked() {
  QMutexLocker lock(&holderMutex);
  if (!holderInstance) return;
  if (QThread::currentThread() == holderInstance->thread()) {
    if (holderInstance->restricting == 0 && holderInstance->keeping == 0) holderInstance->Release();
  } else {
    QCoreApplication::postEvent(holderInstance, new QEvent(kReleaseHeldInput));
  }
}

InputHolder::InputHolder() : QObject(QCoreApplication::instance()) {
  QCoreApplication::instance()->installEventFilter(this);
  {
    QMutexLocker lock(&holderMutex);
    holderInstance = this;
  }
  SetUIUnlockedHook(&OnUIUnlocked);
}

InputHolder::~InputHolder() {
  QMutexLocker lock(&holderMutex);
  if (holderInstance == this) holderInstance = nullptr;
}

bool InputHolder::eventFilter(QObject* target, QEvent* event) { return !fed && Hold(target, event); }

bool InputHolder::ForWindowOpenedWhileKept(QObject* target) const {
  if (keeping == 0 || !shownWindowOf || !target) return false;
  const QObject* window = shownWindowOf(target);
  if (!window) return false;
  for (const QPointer<QObject>& shown : shownWhenKeepingBegan) {
    if (shown == window) return false;
  }
  return true;
}

bool InputHolder::Hold(QObject* target, QEvent* event) {
  if ((restricting == 0 && keeping == 0) || target == this || !IsHeldInput(event)) return false;
  // A box or dialog the kept command opened answers its user at once: the
  // command waits for it. Only a restricted pump's wait holds its input.
  if (restricting == 0 && ForWindowOpenedWhileKept(target)) return false;
  if (heldInputSpender && heldInputSpender(target, event)) return true;
  held.emplace_back(QPointer<QObject>(target), std::unique_ptr<QEvent>(event->clone()));
  return true;
}

bool InputHolder::event(QEvent* event) {
  if (event->type() == kReleaseHeldInput) {
    if (restricting == 0 && keeping == 0 && !UILocked()) Release();
    return true;
  }
  return QObject::event(event);
}

void InputHolder::Release(const std::function<bool(QObject*)>& which) {
  // Re-posted ahead of the normal queue: whatever waits there came after them
  // (each restricted pump delivered everything else that was posted). A later
  // restricted pump holds them again, in the same order.
  auto events = std::move(held);
  held.clear();
  for (auto& [target, event] : events) {
    if (!target) continue;
    if (which && !which(target)) {
      held.emplace_back(std::move(target), std::move(event));
      continue;
    }
    QCoreApplication::postEvent(target, event.release(), Qt::HighEventPriority);
  }
}

// The holder of this application, created on first use; null off the main
// thread or without an application.
InputHolder* Holder() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  {
    QMutexLocker lock(&holderMutex);
    if (holderInstance) return holderInstance;
  }
  return new InputHolder();
}

// Once no pump restricts and no command keeps the input, it goes back. Still
// kept or locked, the input waits for that to end, but for that of a window
// whose own loop runs inside (a box or dialog the kept command opened, a
// dialog opened under the lock), which would otherwise wait for it as long
// as the command or the lock waits for the window.
void ReleaseWhenFree(InputHolder* holder) {
  if (holder->restricting != 0) return;
  if (holder->keeping == 0 && !UILocked()) {
    holder->Release();
    return;
  }
  holder->Release([holder](QObject* target) {
    if (holder->ForWindowOpenedWhileKept(target)) return true;
    return holder->keeping == 0 && heldInputReleaseWhileLocked && heldInputReleaseWhileLocked(target);
  });
}

// Runs Work with input held back (restricted) or with the held input handed
// back first and everything delivered (full).
template <typename Work>
void Pump(bool restricted, Work work) {
  InputHolder* holder = Holder();
  int saved = 0;
  if (holder) {
    saved = holder->restricting;
    if (restricted) {
      ++holder->restricting;
    } else {
      holder->restricting = 0;
      if (holder->keeping == 0) holder->Release();
    }
  }
  try {
    work();
  } catch (...) {
    // One failing handler must not end the pump's caller.
  }
  if (holder) {
    holder->restricting = saved;
    ReleaseWhenFree(holder);
  }
}

}  // namespace

void PumpAllMessages() {
  if (!QCoreApplication::instance()) return;
  Pump(false, [] {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  });
}

void ProcessPendingMessages(bool full) {
  if (!QCoreApplication::instance()) return;
  if (full || !UILocked()) {
    PumpAllMessages();
    return;
  }
  Pump(true, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void WaitPumping(int ms, bool pump) {
  if (ms <= 0) return;
  if (!pump || !QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(ms));
    return;
  }
  const bool restricted = UILocked();
  Pump(restricted, [ms, restricted] {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(restricted ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  });
}

bool RestrictedPumpRunning() {
  InputHolder* holder = Holder();
  return holder && holder->restricting > 0;
}

int HeldInputCount() {
  InputHolder* holder = Holder();
  return holder ? static_cast<int>(holder->held.size()) : 0;
}

bool HoldBackInput(QObject* target, QEvent* event) {
  // Only input is ever held (and making the holder sends events of its own).
  if (!IsHeldInput(event)) return false;
  InputHolder* holder = Holder();
  if (!holder) return false;
  if (!holder->fed) {
    holder->fed = true;
    QCoreApplication::instance()->removeEventFilter(holder);
  }
  return holder->Hold(target, event);
}

void RunHoldingInput(const std::function<void()>& work) { Pump(true, work); }

void RunKeepingInput(const std::function<void()>& work) {
  InputHolder* holder = Holder();
  if (holder && holder->keeping++ == 0) {
    holder->shownWhenKeepingBegan.clear();
    if (showingWindows) {
      for (QObject* window : showingWindows()) holder->shownWhenKeepingBegan.emplace_back(window);
    }
  }
  try {
    work();
  } catch (...) {
  }
  if (!holder) return;
  --holder->keeping;
  ReleaseWhenFree(holder);
}

bool KeepingInput() {
  InputHolder* holder = Holder();
  return holder && holder->keeping > 0;
}

void SetHeldInputSpender(HeldInputSpender spender) { heldInputSpender = spender; }

void SetHeldInputReleaseWhileLocked(HeldInputRelease release) { heldInputReleaseWhileLocked = release; }

void SetInputWindows(ShowingWindowsList showing, WindowOfTarget windowOf) {
  showingWindows = showing;
  shownWindowOf = windowOf;
}

}  // namespace core
