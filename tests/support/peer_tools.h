#pragma once
// Runs the real tools our file formats are checked against (mutagen, id3v2, ...).
// A missing tool is a test failure: CI installs every one of them.

#include <QString>
#include <QStringList>

namespace test_support {

struct ToolResult {
  bool started = false;
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs Program with Arguments (no shell) and waits up to TimeoutMs (60 s unless given).
ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);
// Debian's python3, which has python3-mutagen, whatever python3 is first on PATH.
ToolResult RunPython(const QString& script, const QStringList& arguments = {});

}  // namespace test_support
