#include "tests/support/peer_tools.h"

#include <QProcess>

namespace test_support {

ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs) {
  ToolResult result;
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) {
    result.err = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
    return result;
  }
  result.started = true;
  process.closeWriteChannel();
  process.waitForFinished(timeoutMs);
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

ToolResult RunPython(const QString& script, const QStringList& arguments) {
  return RunTool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
}

}  // namespace test_support
