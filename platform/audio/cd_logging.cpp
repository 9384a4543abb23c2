/*
 * Installs a libcdio log handler that passes only error-level messages and above on to qWarning.
 */
#include "platform/audio/cd_logging.h"

#include <QtGlobal>
#include <mutex>

#include <cdio/logging.h>

namespace platform::audio {

namespace {

void LogToQt(cdio_log_level_t level, const char* message) {
  if (level >= CDIO_LOG_ERROR && message) qWarning("libcdio: %s", message);
}

}  // namespace

void QuietCdioLog() {
  static std::once_flag once;
  // call_once lets any thread call this repeatedly while the handler is installed only once.
  std::call_once(once, [] { cdio_log_set_handler(LogToQt); });
}

}  // namespace platform::audio
