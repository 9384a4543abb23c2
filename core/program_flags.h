#pragma once
// Program-wide state flags shared by long operations, the message pumps and the
// main window. All of them may be touched from any thread.

#include <atomic>

namespace core {

// A long operation runs (library opening, scans, organize, CD work).
inline std::atomic<bool> Busy{false};
// The user held Escape while Busy; long loops poll it and clear it.
inline std::atomic<bool> AbortRequested{false};
// An update has been downloaded; the program end starts the updater.
inline std::atomic<bool> UpdatePending{false};
// A setting changed since the settings were last saved.
inline std::atomic<bool> SettingsChanged{false};
// The look settings are being applied: a change handler fired by the apply
// itself does not apply them again.
inline std::atomic<bool> ApplyingLook{false};
// The player and tag settings are being applied: the now-playing status
// handler draws nothing meanwhile, and a nested apply (fired by the apply's own
// changes) is refused.
inline std::atomic<bool> ApplyingPlayTag{false};
// The code the program ends with; a fault that ends the program sets it
// before the window closes.
inline std::atomic<int> ProgramExitCode{0};

// Holds an "applying" flag (ApplyingLook, ApplyingPlayTag) for one scope;
// Active() is false when another apply held it already (the nested call then
// does nothing).
class ApplyingGuard {
 public:
  explicit ApplyingGuard(std::atomic<bool>& flag) : flag_(flag), active_(!flag.exchange(true)) {}
  ~ApplyingGuard() {
    if (active_) flag_ = false;
  }
  ApplyingGuard(const ApplyingGuard&) = delete;
  ApplyingGuard& operator=(const ApplyingGuard&) = delete;
  bool Active() const { return active_; }

 private:
  std::atomic<bool>& flag_;
  bool active_;
};

// The interface is frozen: a wait thread runs, a record grid is locked or the
// player changes track. It is a counter, so the end of one holder (a wait thread
// finishing inside a grid lock) never unlocks the interface for the others.
bool UILocked();
int UILockCount();

// Unpaired take and release, for holders whose lock spans calls (grid
// BeginUpdate/EndUpdate, the audio thread's track change). A release without
// a matching take does nothing.
void LockUI();
void UnlockUI();

// Called (on the releasing thread) each time the count falls back to zero;
// the message pump uses it to hand back input it held during the lock.
using UIUnlockedHook = void (*)();
void SetUIUnlockedHook(UIUnlockedHook hook);

// Holds UILocked for one scope.
class UILockGuard {
 public:
  UILockGuard() { LockUI(); }
  ~UILockGuard() { UnlockUI(); }
  UILockGuard(const UILockGuard&) = delete;
  UILockGuard& operator=(const UILockGuard&) = delete;
};

}  // namespace core
