#pragma once
// Lines of a CDDB answer. Servers at protocol level 6 send UTF-8, older entries
// and older servers Windows-1252, sometimes mixed within one answer, so each
// line is decoded on its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cddb {

// Split at LF (a CR before it is dropped, a lone CR ends a line too); each line
// as UTF-8 when it is valid UTF-8, else as Windows-1252.
QStringList DecodeCddbLines(const QByteArray& bytes);

// Split at CR LF, LF or CR.
QStringList SplitCddbLines(const QString& text);

// The status of a line: its first three characters as a decimal number; 500
// (a server error) when they are none.
int CddbStatus(const QString& line);

// The first Count characters, never ending inside a surrogate pair.
QString CutText(const QString& text, qsizetype count);

}  // namespace cddb
