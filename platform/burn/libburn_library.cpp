#include "platform/burn/libburn_library.h"

#include <libburn/libburn.h>

// libburn's C API stands in namespace ::burn when C++ includes it.
using namespace ::burn;

#include <mutex>

namespace platform::burn {

namespace {

// libburn's severities, least to worst, as burn_msgs_obtain names them.
int SeverityRank(const char* severity) {
  static const char* const kRanks[] = {"SORRY", "FAILURE", "FATAL", "ABORT"};
  for (int i = 0; i < 4; ++i)
    if (qstrcmp(severity, kRanks[i]) == 0) return i + 1;
  return 0;
}

}  // namespace

bool LibburnReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    ready = burn_initialize() != 0;
    if (!ready) return;
    char queue[] = "ALL";
    char print[] = "NEVER";
    char prefix[] = "libburn: ";
    burn_msgs_set_severities(queue, print, prefix);
    // burn_set_signal_handling is never called: the program's own handlers
    // of the termination signals stay in place.
  });
  return ready;
}

QString TakeLibburnFailures() {
  if (!LibburnReady()) return {};
  QString worst;
  int worstRank = 0;
  char minimum[] = "ALL";
  char text[BURN_MSGS_MESSAGE_LEN];
  char severity[80];
  int code = 0;
  int osErrno = 0;
  while (burn_msgs_obtain(minimum, &code, text, &osErrno, severity) > 0) {
    const int rank = SeverityRank(severity);
    // The worst, and of equals the latest: it tells how the operation ended.
    if (rank > 0 && rank >= worstRank) {
      worstRank = rank;
      worst = QString::fromLocal8Bit(text).trimmed();
    }
  }
  return worst;
}

}  // namespace platform::burn
