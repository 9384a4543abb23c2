/*
 * Writes playlist text in M3U, PLS and ASX form, either as a fresh file (FormatPlaylist) or added
 * to an existing text (AppendToPlaylist). PlaylistRowLines turns each row into lines: it flattens
 * titles and artists to one line, writes file names so the reader gets them back unchanged, and
 * escapes ASX text. The per-format append helpers decide the header, numbering and closing lines
 * around those rows. joinLines ends every line with CR LF and encodes the result as UTF-8. A fresh
 * PLS or ASX file is built by appending to an empty old text, so both paths share one layout.
 */
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "core/playlist_formats.h"
#include "core/text_helpers.h"

namespace core {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isLineBreak(QChar c) {
  const char16_t u = c.unicode();
  // Covers CR, LF, VT, FF, NEL and the Unicode line and paragraph separators.
  return u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A title or artist on one line: every line break (CR LF counted once) and
// every other control character a blank. Tags from other programs can hold a
// NUL ("Part one\0Part two" in a Vorbis comment), and a playlist holding one
// is refused by the reader.
QString oneLine(const QString& text) {
  QString result = text;
  // CR LF is replaced first, so it becomes one blank, not two.
  result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : result) {
    if (isLineBreak(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
  }
  return result;
}

// The reader trims entries and reads one per line; a name that would not come
// back that way goes out as a file:// address, which the reader decodes.
QString entryText(const QString& fileName) {
  // For example, " a.mp3" (leading blank) or a name holding LF fails this test and is written as a
  // percent-encoded file: address.
  const bool fits = std::none_of(fileName.begin(), fileName.end(), isLineBreak) && Trim(fileName) == fileName;
  return fits ? fileName : QString::fromLatin1(QUrl::fromLocalFile(fileName).toEncoded(QUrl::FullyEncoded));
}

QString seconds(const PlaylistRow& row) { return QString::number(Div(row.durationMs, 1000)); }

QStringList asxHeader() {
  return {QStringLiteral("<asx version=\"3.0\">"), QStringLiteral("<title>Orbelanto playlist</title>")};
}

const QRegularExpression& plsKey() {
  // Matches "FileN=", "NumberOfEntries=" and "Version=", with blanks allowed before the key and
  // before "="; group 2 is set only for FileN.
  static const QRegularExpression pattern(QStringLiteral("^\\s*(file(\\d+)|numberofentries|version)\\s*="),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

QStringList appendPls(const QStringList& oldLines, const QList<PlaylistRow>& rows) {
  QStringList lines;
  // Entry numbers come from the file: "File2147483647=" must not overflow the next one.
  qint64 highest = 0;
  qint64 entries = 0;
  for (const QString& line : oldLines) {
    const QRegularExpressionMatch match = plsKey().match(line);
    if (match.hasMatch() && match.capturedStart(2) < 0) continue;  // count and version go last
    if (match.hasMatch()) {
      // entries counts every FileN line kept, including those whose numbers are too large to count
      // on from.
      ++entries;
      bool ok = false;
      const qint64 number = match.captured(2).toLongLong(&ok);
      // Beyond 2^62 a number is no real entry: it is kept but not counted on from.
      if (ok && number < (qint64(1) << 62)) highest = std::max(highest, number);
    }
    lines.append(line);
  }
  // Only an empty old text gets a "[playlist]" header; a non-empty one keeps whatever first line
  // it had.
  if (lines.isEmpty()) lines.append(QStringLiteral("[playlist]"));
  // For example, old keys File1 and File3 give highest 3, so two new rows become File4 and File5
  // and NumberOfEntries is 4.
  for (const PlaylistRow& row : rows) lines += PlaylistRowLines(row, PlaylistFormat::Pls, ++highest, false);
  lines.append(QStringLiteral("NumberOfEntries=") + QString::number(entries + rows.size()));
  lines.append(QStringLiteral("Version=2"));
  return lines;
}

QStringList appendAsx(const QString& oldText, const QList<PlaylistRow>& rows) {
  static const QRegularExpression closing(QStringLiteral("<\\s*/\\s*asx\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString kept = oldText;
  // The last closing tag is the one used, so text around an earlier "</asx>" is kept and anything
  // after the last one is dropped.
  const qsizetype at = kept.lastIndexOf(closing);
  if (at >= 0) kept.truncate(at);
  kept = TrimRight(kept);
  // With no old text a fresh header starts the file; otherwise the old lines, header included, are
  // reused.
  QStringList lines = kept.isEmpty() ? asxHeader() : kept.split(u'\n');
  for (const PlaylistRow& row : rows) lines += PlaylistRowLines(row, PlaylistFormat::Asx, 0, false);
  lines.append(QStringLiteral("</asx>"));
  return lines;
}

QStringList appendM3u(const QStringList& oldLines, const QList<PlaylistRow>& rows) {
  // A "#EXTM3U" or "#EXTINF:" line anywhere in the file, in any letter case, switches the new rows
  // to extended lines.
  const bool extended = std::any_of(oldLines.begin(), oldLines.end(), [](const QString& line) {
    const QString trimmed = Trim(line);
    return trimmed.startsWith(QStringLiteral("#EXTM3U"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QStringLiteral("#EXTINF:"), Qt::CaseInsensitive);
  });
  QStringList lines = oldLines;
  for (const PlaylistRow& row : rows) lines += PlaylistRowLines(row, PlaylistFormat::M3u, 0, extended);
  return lines;
}

QByteArray joinLines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + kCrLf;
  return text.toUtf8();
}

}  // namespace

QString EscapeXmlText(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        result += QStringLiteral("&amp;");
        break;
      case u'<':
        result += QStringLiteral("&lt;");
        break;
      case u'>':
        result += QStringLiteral("&gt;");
        break;
      case u'"':
        result += QStringLiteral("&quot;");
        break;
      case u'\r':
        result += QStringLiteral("&#13;");
        break;
      case u'\n':
        result += QStringLiteral("&#10;");
        break;
      case u'\t':
        result += QStringLiteral("&#9;");
        break;
      default:
        // XML 1.0 has no way to write the other C0 controls, not even as references.
        result += c.unicode() < 0x20 ? QChar(u' ') : c;
    }
  }
  return result;
}

QStringList PlaylistRowLines(const PlaylistRow& row, PlaylistFormat format, qint64 number, bool extendedM3u) {
  const QString title = oneLine(row.title);
  const QString artist = oneLine(row.artist);
  switch (format) {
    case PlaylistFormat::M3u: {
      QStringList lines;
      if (extendedM3u)
        lines.append(QStringLiteral("#EXTINF:") + seconds(row) + u',' + artist + QStringLiteral(" - ") + title);
      lines.append(entryText(row.fileName));
      return lines;
    }
    case PlaylistFormat::Pls: {
      const QString k = QString::number(number);
      return {QStringLiteral("File") + k + u'=' + entryText(row.fileName), QStringLiteral("Title") + k + u'=' + title,
              QStringLiteral("Length") + k + u'=' + seconds(row)};
    }
    case PlaylistFormat::Asx:
      return {QStringLiteral("  <entry>"),
              QStringLiteral("    <title>") + EscapeXmlText(title) + QStringLiteral("</title>"),
              QStringLiteral("    <artist>") + EscapeXmlText(artist) + QStringLiteral("</artist>"),
              QStringLiteral("    <ref href=\"") + EscapeXmlText(row.fileName) + QStringLiteral("\" />"),
              QStringLiteral("  </entry>")};
    case PlaylistFormat::Asf:
      // ASF rows add no lines, so neither FormatPlaylist nor PlaylistRowLines produces content for
      // it.
      return {};
  }
  return {};
}

QByteArray FormatPlaylist(const QList<PlaylistRow>& rows, PlaylistFormat format) {
  QStringList lines;
  switch (format) {
    case PlaylistFormat::M3u:
      lines.append(QStringLiteral("#EXTM3U"));
      // A fresh M3U is always extended and starts with "#EXTM3U".
      for (const PlaylistRow& row : rows) lines += PlaylistRowLines(row, format, 0, true);
      break;
    case PlaylistFormat::Pls:
      return joinLines(appendPls({}, rows));
    case PlaylistFormat::Asx:
      return joinLines(appendAsx({}, rows));
    case PlaylistFormat::Asf:
      return {};
  }
  return joinLines(lines);
}

QByteArray AppendToPlaylist(const QString& oldText, PlaylistFormat format, const QList<PlaylistRow>& rows) {
  QStringList oldLines = oldText.split(u'\n');
  while (!oldLines.isEmpty() && Trim(oldLines.last()).isEmpty()) oldLines.removeLast();
  switch (format) {
    case PlaylistFormat::Pls:
      return joinLines(appendPls(oldLines, rows));
    case PlaylistFormat::Asx:
    case PlaylistFormat::Asf:
      // ASX takes the untrimmed old text; appendAsx trims it itself after cutting at the closing
      // tag.
      return joinLines(appendAsx(oldText, rows));
    case PlaylistFormat::M3u:
      return joinLines(appendM3u(oldLines, rows));
  }
  return {};
}

}  // namespace core
