/*
 * Reports failed steps for GuardedStep and ReportedWrite: a settings write that fails reaches the
 * user as a message, any other failure only the warning log.
 */
#include "ui/main/window/guarded_step.h"

#include "core/user_prompts.h"

namespace ui {

void ReportWriteFailure(const QString& message) { core::ShowPlainMessage(message); }

void ReportStepFailure(const char* step, const char* what) { qWarning("%s failed: %s", step, what); }

bool ReportedWrite(const platform::ini::WriteResult& result) {
  if (!result.ok) ReportWriteFailure(result.error);
  return result.ok;
}

}  // namespace ui
