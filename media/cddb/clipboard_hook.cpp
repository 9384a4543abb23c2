/*
 * Keeps one process-wide hook behind a mutex; the copy takes the hook under the lock and calls it
 * after releasing, so a hook may replace itself.
 */
#include "media/cddb/clipboard_hook.h"

#include <mutex>

namespace cddb {

namespace {
std::mutex hookMutex;
CddbClipboardHook& Hook() {
  static CddbClipboardHook hook;
  return hook;
}
}  // namespace

void SetCddbClipboardHook(CddbClipboardHook hook) {
  std::lock_guard lock(hookMutex);
  Hook() = std::move(hook);
}

void CopyCddbTextToClipboard(const QString& text) {
  CddbClipboardHook hook;
  {
    std::lock_guard lock(hookMutex);
    hook = Hook();
  }
  if (hook) hook(text);
}

}  // namespace cddb
