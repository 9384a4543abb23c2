#pragma once
// One step of the window's start-up or close that talks to an outside
// component (a file, a database, the sound output). Each step is guarded on
// its own, so one that fails never skips the steps after it: a settings file
// that cannot be written is told to the user ("Unable to write to ..."),
// any other failure is only logged, and the caller goes on.

#include <QString>
#include <exception>

#include "platform/ini/ini_file.h"

namespace ui {

// Message (a failed write's text) through core::ShowPlainMessage.
void ReportWriteFailure(const QString& message);
// A failed step on stderr.
void ReportStepFailure(const char* step, const char* what);

// True when Step ran to its end.
template <typename Step>
bool GuardedStep(const char* name, Step step) {
  try {
    step();
    return true;
  } catch (const platform::ini::IniWriteError& e) {
    ReportWriteFailure(QString::fromUtf8(e.what()));
  } catch (const std::exception& e) {
    ReportStepFailure(name, e.what());
  } catch (...) {
    ReportStepFailure(name, "unknown error");
  }
  return false;
}

// A write of the settings file whose failure is told the same way; true when it was written.
bool ReportedWrite(const platform::ini::WriteResult& result);

}  // namespace ui
