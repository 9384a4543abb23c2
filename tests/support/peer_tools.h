#pragma once
// Runs the real tools our file formats are checked against (mutagen, id3v2, ...).
// A missing tool is a test failure: CI installs every one of them.

#include <QString>
#include <QStringList>

#include <functional>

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
// The processes (ps: state and command line) whose command line holds
// Marker and that still run; ended ones waiting to be reaped do not count.
QStringList LiveProcesses(const QString& marker);
// A marker no other test uses at the same time: "297.<pid>" makes a
// "sleep <marker>" that ps can find.
QString UniqueSleepMarker();
// Asks Done every 50 ms until it holds or about 30 s passed; its last answer.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace test_support
