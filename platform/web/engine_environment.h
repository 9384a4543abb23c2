#pragma once
// Whether the web engine may be started in this process.
//
// The engine's sandbox refuses to run for root: started anyway, the engine
// ends the whole program as it starts. The program never turns the
// sandbox off itself; whoever runs it as root on purpose can, with the
// engine's own switches (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among
// the engine's flags). Otherwise a pane never starts the engine as root and
// shows the reason instead.

#include <QString>
#include <QStringList>

namespace platform::web {

struct EngineEnvironment {
  bool root = false;                       // effective user id 0
  bool sandboxDisabledByVariable = false;  // QTWEBENGINE_DISABLE_SANDBOX is set (any value)
  QStringList engineFlags;                 // the command line the engine reads
};

// The environment of this process. The engine reads its flags from
// QTWEBENGINE_CHROMIUM_FLAGS when that is set, else from the program's own
// arguments.
EngineEnvironment CurrentEngineEnvironment();

// Why the engine must not start in Env, as one line for the user; empty when it may.
QString EngineRefusal(const EngineEnvironment& env);

// Writes Reason to stderr the first time it is called in the process, so five
// panes refusing give one line.
void WarnEngineRefusedOnce(const QString& reason);

}  // namespace platform::web
