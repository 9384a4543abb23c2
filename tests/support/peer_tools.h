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

// The user.* extended attributes of Path as getfattr gives them, one
// "name=0x<hex>" a line in name order; empty when it has none.
QString UserAttributes(const QString& path);
// Gives Path the attribute Name (user.*) with Value through setfattr; empty
// when done, else why not (many file systems refuse user attributes).
QString SetUserAttribute(const QString& path, const QString& name, const QByteArray& value);

}  // namespace test_support
