/*
 * Gathers the facts that decide whether the web engine may start, judges them and reports a
 * refusal once. CurrentEngineEnvironment reads root status, the sandbox variable and the engine's
 * flags; EngineRefusal turns them into one line for the user; WarnEngineRefusedOnce logs that
 * line.
 */
#include "platform/web/engine_environment.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

#include <atomic>

namespace platform::web {

namespace {

const char kDisableSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char kEngineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

}  // namespace

EngineEnvironment CurrentEngineEnvironment() {
  EngineEnvironment env;
  env.root = geteuid() == 0;
  env.sandboxDisabledByVariable = qEnvironmentVariableIsSet(kDisableSandboxVariable);
  if (qEnvironmentVariableIsSet(kEngineFlagsVariable)) {
    env.engineFlags = qEnvironmentVariable(kEngineFlagsVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  } else if (QCoreApplication::instance()) {
    // Without the variable, the program's arguments after its name stand in for the engine's
    // flags. Before the application object exists, the list stays empty.
    env.engineFlags = QCoreApplication::arguments().mid(1);
  }
  return env;
}

QString EngineRefusal(const EngineEnvironment& env) {
  if (!env.root || env.sandboxDisabledByVariable) return {};
  if (env.engineFlags.contains(QLatin1String("--no-sandbox"))) return {};
  return QStringLiteral("Web pages are not shown while Orbelanto runs as root.");
}

void WarnEngineRefusedOnce(const QString& reason) {
  static std::atomic<bool> warned{false};
  if (warned.exchange(true)) return;
  qWarning("%s Start Orbelanto as a normal user to see them.", qUtf8Printable(reason));
}

}  // namespace platform::web
