/*
 * Turns raw CDDB answers into lines and reads their parts: splitting bytes or text at any line
 * end, choosing a decoding for each line, taking the three-digit status, and cutting text without
 * splitting a surrogate pair.
 */
#include "media/cddb/cddb_lines.h"

#include "core/ansi_codec.h"
#include "core/value_helpers.h"

namespace cddb {

namespace {

QString DecodeLine(const QByteArray& line) {
  return core::IsValidUtf8(line) ? QString::fromUtf8(line) : core::AnsiToText(line);
}

}  // namespace

QStringList DecodeCddbLines(const QByteArray& bytes) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') continue;
    // Empty lines are kept: "a\r\nb\n\nc" gives "a", "b", "" and "c". A final line end adds no
    // empty line.
    lines << DecodeLine(bytes.mid(start, i - start));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines << DecodeLine(bytes.mid(start));
  return lines;
}

QStringList SplitCddbLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
    lines << text.mid(start, i - start);
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

int CddbStatus(const QString& line) {
  // Example: "210 rock ..." gives 210, while "2x0" and "ok" give 500.
  if (line.size() < 3) return 500;
  int status = 0;
  for (int i = 0; i < 3; ++i) {
    const QChar c = line[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 500;
    status = status * 10 + (c.unicode() - '0');
  }
  return status;
}

QString CutText(const QString& text, qsizetype count) {
  if (text.size() <= count) return text;
  QString cut = text.left(count);
  // A high surrogate at the cut means its pair was split, so the result is one character shorter
  // than Count.
  if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
  return cut;
}

}  // namespace cddb
