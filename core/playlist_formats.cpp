/*
 * Reads playlist text. DecodePlaylistText turns raw bytes into one "\n"-joined string,
 * DetectPlaylistFormat picks M3U, PLS or ASX from that text and the file name, and PlaylistEntries
 * or PlaylistLineEntry pull the entry strings out per format. M3U and PLS are parsed line by line.
 * ASX is matched over the whole text with regular expressions for "<ref>" elements and their href
 * attribute, after XML comments are removed. DecodeXmlEntities unescapes the href values, and the
 * compiled patterns are function-local statics built on first use.
 */
#include "core/playlist_formats.h"

#include <QRegularExpression>

#include "core/ansi_codec.h"
#include "core/path_text.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"

namespace core {

namespace {

// Decoding is per line, so one Windows-1252 line does not pull the rest of the file out of UTF-8.
QString decodeLine(const QByteArray& line) { return IsValidUtf8(line) ? QString::fromUtf8(line) : AnsiToText(line); }

QString firstNonBlankLine(const QString& text) {
  for (const QString& line : text.split(u'\n')) {
    // Blank lines are skipped, so a "[playlist]" header after empty lines is still found.
    const QString trimmed = Trim(line);
    if (!trimmed.isEmpty()) return trimmed;
  }
  return {};
}

const QRegularExpression& plsFileKey() {
  // Anchored at both ends, so only "File3"-style keys match; "Title3", and "File" with no number,
  // give no entry.
  static const QRegularExpression pattern(QStringLiteral("^file(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// "<ref ...>" elements; "<entryref>" and "<moreinfo href>" are not entries.
const QRegularExpression& asxRefElement() {
  static const QRegularExpression pattern(QStringLiteral("<\\s*ref\\b([^>]*)>"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

const QRegularExpression& hrefAttribute() {
  // The three alternatives fill group 1, 2 or 3 for a double-quoted, single-quoted or unquoted
  // value; hrefOf reads whichever group took part.
  static const QRegularExpression pattern(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

const QRegularExpression& xmlComment() {
  static const QRegularExpression pattern(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
  return pattern;
}

QString hrefOf(const QString& attributes) {
  const QRegularExpressionMatch match = hrefAttribute().match(attributes);
  if (!match.hasMatch()) return {};
  for (int group = 1; group <= 3; ++group) {
    // capturedStart is -1 for a group that did not take part, which is how the matched alternative
    // is found; an empty quoted value gives an empty string, which asxEntries drops.
    if (match.capturedStart(group) >= 0) return Trim(DecodeXmlEntities(match.captured(group)));
  }
  return {};
}

QStringList asxEntries(const QString& text) {
  QString withoutComments = text;
  // Comments are removed first, so a commented-out "<ref>" is never taken as an entry.
  withoutComments.remove(xmlComment());
  QStringList entries;
  QRegularExpressionMatchIterator it = asxRefElement().globalMatch(withoutComments);
  while (it.hasNext()) {
    // A self-closing "/>" is no part of an unquoted address.
    QString attributes = TrimRight(it.next().captured(1));
    // For example, "<ref href=a.mp3/>" captures " href=a.mp3/", which becomes " href=a.mp3".
    if (attributes.endsWith(u'/')) attributes.chop(1);
    const QString href = hrefOf(attributes);
    if (!href.isEmpty()) entries.append(href);
  }
  return entries;
}

}  // namespace

std::optional<QString> DecodePlaylistText(const QByteArray& bytes) {
  if (bytes.contains('\0')) return std::nullopt;
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body.at(i);
    if (c != '\r' && c != '\n') continue;
    lines.append(decodeLine(body.mid(start, i - start)));
    // A CR directly followed by LF is one line end, so "a\r\nb" gives two lines, not three with an
    // empty one between them.
    if (c == '\r' && i + 1 < body.size() && body.at(i + 1) == '\n') ++i;
    start = i + 1;
  }
  // A last line without a line end is kept, and a final line end adds no empty line: "a\n" gives
  // just "a".
  if (start < body.size()) lines.append(decodeLine(body.mid(start)));
  // Empty bytes give an empty text, not nullopt.
  return lines.join(u'\n');
}

PlaylistFormat DetectPlaylistFormat(const QString& text, const QString& fileName) {
  const QString first = firstNonBlankLine(text);
  if (first.compare(QStringLiteral("[playlist]"), Qt::CaseInsensitive) == 0) return PlaylistFormat::Pls;
  static const QRegularExpression asxStart(QStringLiteral("<\\s*asx\\b"), QRegularExpression::CaseInsensitiveOption);
  // The "<asx" search runs over the whole text, not only the first line, but only when the first
  // non-blank line starts with "<".
  if (first.startsWith(u'<') && asxStart.match(text).hasMatch()) return PlaylistFormat::Asx;
  const QString ext = ExtractLowerExt(fileName);
  if (ext == QStringLiteral(".pls")) return PlaylistFormat::Pls;
  if (ext == QStringLiteral(".asx") || ext == QStringLiteral(".asf")) return PlaylistFormat::Asx;
  return PlaylistFormat::M3u;
}

std::optional<PlaylistFormat> PlaylistFormatForName(const QString& fileName) {
  const QString ext = ExtractLowerExt(fileName);
  if (ext == QStringLiteral(".m3u")) return PlaylistFormat::M3u;
  if (ext == QStringLiteral(".pls")) return PlaylistFormat::Pls;
  if (ext == QStringLiteral(".asx")) return PlaylistFormat::Asx;
  if (ext == QStringLiteral(".asf")) return PlaylistFormat::Asf;
  return std::nullopt;
}

QString PlaylistLineEntry(const QString& line, PlaylistFormat format) {
  switch (format) {
    case PlaylistFormat::M3u: {
      const QString trimmed = Trim(line);
      // Trimming comes before the "#" test, so an indented "#EXTINF" line is still a comment.
      return trimmed.startsWith(u'#') ? QString() : trimmed;
    }
    case PlaylistFormat::Pls: {
      const qsizetype equals = line.indexOf(u'=');
      // Only the key before the first "=" is tested, so a value holding "=" stays whole:
      // "File1=a=b.mp3" gives "a=b.mp3".
      if (equals < 0 || !plsFileKey().match(Trim(line.left(equals))).hasMatch()) return {};
      return Trim(line.mid(equals + 1));
    }
    case PlaylistFormat::Asx:
    case PlaylistFormat::Asf: {
      const QStringList entries = asxEntries(line);
      // A single line is parsed on its own, so a "<ref>" split over two lines gives nothing here,
      // and only the first ref on a line is returned.
      return entries.isEmpty() ? QString() : entries.first();
    }
  }
  return {};
}

QStringList PlaylistEntries(const QString& text, PlaylistFormat format) {
  // ASX is parsed over the whole text at once, so elements spanning line breaks are still found.
  if (format == PlaylistFormat::Asx || format == PlaylistFormat::Asf) return asxEntries(text);
  QStringList entries;
  for (const QString& line : text.split(u'\n')) {
    const QString entry = PlaylistLineEntry(line, format);
    if (!entry.isEmpty()) entries.append(entry);
  }
  return entries;
}

QString DecodeXmlEntities(const QString& text) {
  if (!text.contains(u'&')) return text;
  // The digit counts are bounded (1 to 8 hex digits, 1 to 10 decimal digits), so toULongLong
  // cannot overflow, and names are 2 to 6 letters.
  static const QRegularExpression entity(QStringLiteral("&(#[xX][0-9a-fA-F]{1,8}|#[0-9]{1,10}|[a-zA-Z]{2,6});"));
  QString result;
  qsizetype last = 0;
  QRegularExpressionMatchIterator it = entity.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const QString name = match.captured(1);
    QString replacement;
    if (name.startsWith(u'#')) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
      const qulonglong code = hex ? name.mid(2).toULongLong(&ok, 16) : name.mid(1).toULongLong(&ok, 10);
      // Zero, values above 0x10FFFF and surrogates D800 to DFFF are refused; "&#xD800;" stays as
      // written.
      const bool valid = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
      if (valid) {
        const char32_t codePoint = static_cast<char32_t>(code);
        replacement = QString::fromUcs4(&codePoint, 1);
      }
    } else {
      // Named entities match in any letter case, so "&AMP;" decodes too; any other name leaves the
      // replacement empty.
      const QString lower = name.toLower();
      if (lower == QStringLiteral("amp"))
        replacement = QStringLiteral("&");
      else if (lower == QStringLiteral("lt"))
        replacement = QStringLiteral("<");
      else if (lower == QStringLiteral("gt"))
        replacement = QStringLiteral(">");
      else if (lower == QStringLiteral("quot"))
        replacement = QStringLiteral("\"");
      else if (lower == QStringLiteral("apos"))
        replacement = QStringLiteral("'");
    }
    // An entity with no replacement is skipped without moving last, so its text is copied along
    // with the next stretch.
    if (replacement.isEmpty()) continue;
    result += text.mid(last, match.capturedStart() - last);
    result += replacement;
    last = match.capturedEnd();
  }
  result += text.mid(last);
  return result;
}

}  // namespace core
