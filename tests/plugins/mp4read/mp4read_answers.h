#pragma once
// Everything the plug-in's getters answer for one handle, written out as
// text: two handles on the same file compare in one check, and a difference
// shows which getter gave it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <string>

#include "core/mp4_library.h"

namespace mp4read_tests {

// The plug-in built here, bound once.
const core::Mp4ReadFunctions& Plugin();

// Free-form look-ups to ask: name and owner (empty owner: any).
using FreeFormProbes = QList<QPair<QByteArray, QByteArray>>;
// Names in several spellings under no owner, iTunes' and others'.
const FreeFormProbes& DefaultProbes();

// "null" for a null handle; one line per value (std::string, which the test
// framework prints readably).
std::string Answers(MP4FileHandle handle, const FreeFormProbes& probes = DefaultProbes());

// The answers of a read handle (our parser) and of a modify handle (TagLib)
// on Path.
std::string ReadAnswers(const QString& path, const FreeFormProbes& probes = DefaultProbes());
std::string TagLibAnswers(const QString& path, const FreeFormProbes& probes = DefaultProbes());

// Answers holds Part.
inline bool Holds(const std::string& answers, const std::string& part) {
  return answers.find(part) != std::string::npos;
}
// The hexadecimal form the answers write bytes in.
inline std::string HexOf(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

}  // namespace mp4read_tests
