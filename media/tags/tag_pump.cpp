#include "media/tags/tag_pump.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

#include "core/message_pump.h"

namespace media::tags {

namespace {
// When the GUI thread last pumped; only that thread reads or writes it.
std::chrono::steady_clock::time_point lastPump;
}  // namespace

void TagFacadePump(int waitMs) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  // Pumping costs a trip through the event loop; called between frames and
  // after every read, it would cost more than the reads themselves.
  const auto now = std::chrono::steady_clock::now();
  if (waitMs <= 0 && now - lastPump < std::chrono::milliseconds(kTagPumpIntervalMs)) return;
  if (waitMs > 0) core::WaitPumping(waitMs, true);
  core::ProcessPendingMessages(false);
  lastPump = std::chrono::steady_clock::now();
}

}  // namespace media::tags
