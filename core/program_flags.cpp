#include "core/program_flags.h"

namespace core {

namespace {
std::atomic<int> uiLockCount{0};
std::atomic<UIUnlockedHook> uiUnlockedHook{nullptr};
}  // namespace

bool UILocked() { return uiLockCount.load() > 0; }
int UILockCount() { return uiLockCount.load(); }

void LockUI() { uiLockCount.fetch_add(1); }

void UnlockUI() {
  int count = uiLockCount.load();
  // Never below zero: an unpaired release must not swallow a later take.
  while (count > 0 && !uiLockCount.compare_exchange_weak(count, count - 1)) {
  }
  if (count == 1) {
    if (UIUnlockedHook hook = uiUnlockedHook.load()) hook();
  }
}

void SetUIUnlockedHook(UIUnlockedHook hook) { uiUnlockedHook.store(hook); }

}  // namespace core
