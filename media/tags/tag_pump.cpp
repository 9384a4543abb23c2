#include "media/tags/tag_pump.h"

#include <QCoreApplication>
#include <QThread>

#include "core/message_pump.h"

namespace media::tags {

void TagFacadePump(int waitMs) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  if (waitMs > 0) core::WaitPumping(waitMs, true);
  core::ProcessPendingMessages(false);
}

}  // namespace media::tags
