/*
 * Runs outside programs through QProcess, without a shell, and turns their output into strings a
 * test can compare. RunTool underlies every helper that calls a tool, and each such helper parses
 * one tool's output; UniqueSleepMarker and WaitUntil run no tool.
 */
#include "tests/support/peer_tools.h"

#include <QProcess>
#include <QThread>

#include <atomic>
#include <unistd.h>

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
  // Closing stdin means a tool that reads input sees its end at once rather than waiting until the
  // timeout.
  process.closeWriteChannel();
  process.waitForFinished(timeoutMs);
  // A crash counts as exit code -1, the same value a result that never started keeps.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

ToolResult RunPython(const QString& script, const QStringList& arguments) {
  return RunTool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
}

QString UserAttributes(const QString& path) {
  const ToolResult r = RunTool(QStringLiteral("getfattr"),
                               {"--absolute-names", "-d", "-e", "hex", "-m", "^user\\.", "--", path});
  QStringList lines;
  // getfattr -d writes a "# file:" header and blank lines; only the name=value lines are kept.
  for (const QString& line : r.out.split(u'\n'))
    if (!line.isEmpty() && !line.startsWith(u'#')) lines << line;
  if (r.exitCode != 0) lines << QStringLiteral("getfattr failed: ") + r.err.trimmed();
  lines.sort();
  return lines.join(u'\n');
}

QString SetUserAttribute(const QString& path, const QString& name, const QByteArray& value) {
  const ToolResult r = RunTool(QStringLiteral("setfattr"),
                               {"-n", name, "-v", QStringLiteral("0x") + QString::fromLatin1(value.toHex()), "--", path});
  if (!r.started) return r.err;
  return r.exitCode == 0 ? QString() : r.err.trimmed();
}

QStringList LiveProcesses(const QString& marker) {
  QStringList live;
  for (const QString& line : RunTool(QStringLiteral("ps"), {QStringLiteral("-eo"), QStringLiteral("stat=,args=")})
                                 .out.split(u'\n')) {
    const QString trimmed = line.trimmed();
    // ps pads its columns, hence the trim; a state starting with Z is a zombie.
    if (trimmed.contains(marker) && !trimmed.startsWith(u'Z')) live << trimmed;
  }
  return live;
}

QString UniqueSleepMarker() {
  static std::atomic<int> count{0};
  // Example: the third call in process 4021 gives "297.40213".
  return QStringLiteral("297.%1%2").arg(::getpid()).arg(++count);
}

bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    QThread::msleep(50);
  }
  // 600 rounds of 50 ms make about 30 s; one more check follows the last sleep.
  return done();
}

}  // namespace test_support
