/*
 * Reads and writes an INI file through a cached copy of its lines. Refresh compares the file's
 * stat identity with the last one seen; when it differs, Load decodes the bytes, splits them into
 * lines plus each line's own ending, and Reindex maps each folded section name to its header
 * lines, extents and key lines. Reads look a key up in that index and decode the value text of its
 * line. Writes validate names, check that the file can be written, edit the cached lines, re-index
 * and rebuild the whole text for QSaveFile. Every public call starts with Refresh, so the index
 * matches the cache before it is used.
 */
#include "platform/ini/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileDevice>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>

namespace platform::ini {

namespace {

// ---- text rules ------------------------------------------------------------

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Trims only spaces and tabs; any other whitespace stays part of the name or value.
QString TrimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.mid(first, last - first);
}

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// "\"x\"" and "'x'" count; a mixed pair or a lone quote does not, since two characters with the
// same quote at both ends are needed.
bool HasQuotePair(const QString& text) {
  return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

const QString kLinesOpen = QStringLiteral("@Lines(");

bool LooksEscaped(const QString& text) { return text.startsWith(kLinesOpen) && text.endsWith(u')'); }

// Picks the form DecodeValue turns back into Value. Example: "  a" is written as "\"  a\"". On
// read it is trimmed outside the quotes, then the quotes are stripped, giving "  a" again.
QString EncodeValue(const QString& value) {
  // A value already shaped like the escaped form is escaped too. So "@Lines(x)" is written as
  // "@Lines(@Lines(x))" and reads back as "@Lines(x)" rather than "x".
  if (value.contains(u'\r') || value.contains(u'\n') || LooksEscaped(value)) {
    QString out = kLinesOpen;
    for (QChar c : value) {
      if (c == u'\\')
        out += QStringLiteral("\\\\");
      else if (c == u'\r')
        out += QStringLiteral("\\r");
      else if (c == u'\n')
        out += QStringLiteral("\\n");
      else
        out += c;
    }
    return out + u')';
  }
  // Blanks at either end would be trimmed on read and a matching quote pair would be stripped, so
  // these values get one more pair of double quotes.
  if (!value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()) || HasQuotePair(value)))
    return u'"' + value + u'"';
  return value;
}

// Reverses EncodeValue's escapes. A backslash at the very end, or one followed by anything but a
// backslash, r or n, gives nullopt. DecodeValue then keeps the text as read.
std::optional<QString> Unescape(const QString& inner) {
  QString out;
  out.reserve(inner.size());
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (inner[i] != u'\\') {
      out += inner[i];
      continue;
    }
    if (++i >= inner.size()) return std::nullopt;
    const QChar c = inner[i];
    if (c == u'\\')
      out += u'\\';
    else if (c == u'r')
      out += u'\r';
    else if (c == u'n')
      out += u'\n';
    else
      return std::nullopt;
  }
  return out;
}

// Undoes EncodeValue's forms in reverse order: trim, drop one matching quote pair, then undo the
// @Lines escape.
QString DecodeValue(const QString& raw) {
  QString value = TrimBlanks(raw);
  if (HasQuotePair(value)) value = value.mid(1, value.size() - 2);
  if (LooksEscaped(value)) {
    if (auto plain = Unescape(value.mid(kLinesOpen.size(), value.size() - kLinesOpen.size() - 1))) return *plain;
  }
  return value;
}

// Every section and key lookup compares names in this form, so "  Main " and "MAIN" find the same
// entry.
QString FoldName(const QString& name) { return TrimBlanks(name).toCaseFolded(); }

// ---- file bytes ----------------------------------------------------------------

// Windows-1252 for 0x80..0x9F; the other bytes equal their code point. The
// five bytes the code page leaves undefined map to the C1 control of the same
// value.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One QChar per byte, so the text has exactly as many characters as the file has bytes.
QString DecodeCp1252(const QByteArray& bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
  }
  return out;
}

struct DecodedText {
  QString text;
  bool bom = false;
};

// A BOM decides the encoding and is remembered. Without one, UTF-8 is tried on the whole buffer,
// and any invalid sequence switches the whole file to Windows-1252. A UTF-16 file also sets bom,
// and Save writes UTF-8 with a UTF-8 BOM, so its first rewrite converts it.
DecodedText DecodeFileBytes(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return {QString::fromUtf8(bytes.mid(3)), true};
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return {decoder.decode(bytes.mid(2)), true};
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return {text, false};
  return {DecodeCp1252(bytes), false};
}

// Identity of the file on disk, to notice changes made by anyone else.
struct FileStamp {
  // When exists is false, every other field stays zero. So two missing files compare equal, and a
  // file that stays missing is not reloaded.
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  std::int64_t ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// Any stat failure, not only a missing file, reads as "does not exist". Nanosecond times let two
// writes within one second still differ.
FileStamp StampOf(const QString& path) {
  FileStamp stamp;
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  // Seconds times 1000000000 plus nanoseconds: 2 s and 5 ns give 2000000005.
  stamp.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

// ---- lines -------------------------------------------------------------------

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  QString name;  // section or key, trimmed, as spelt
  QString raw;   // the value text after "=", untrimmed
};

// Checked in this order: blank, comment (";" first), section ("[" first and a "]" anywhere), key
// (any "="), else Other. So "[a=b" is a key named "[a", and a line without "=" is Other, which
// reads never see.
ParsedLine ParseLine(const QString& line) {
  ParsedLine parsed;
  const QString text = TrimBlanks(line);
  if (text.isEmpty()) {
    parsed.kind = LineKind::Blank;
  } else if (text.front() == u';') {
    parsed.kind = LineKind::Comment;
  } else if (text.front() == u'[' && text.contains(u']')) {
    parsed.kind = LineKind::Section;
    // The name runs up to the first "]"; text after it, as in "[A] ; note", is ignored.
    parsed.name = TrimBlanks(text.mid(1, text.indexOf(u']') - 1));
  } else if (const qsizetype eq = text.indexOf(u'='); eq >= 0) {
    parsed.kind = LineKind::Key;
    parsed.name = TrimBlanks(text.left(eq));
    // The raw value is cut from the untrimmed line so DecodeValue sees its blanks. Its first "="
    // is the same one found in the trimmed text, because trimming only removes blanks at the ends.
    parsed.raw = line.mid(line.indexOf(u'=') + 1);
  }
  return parsed;
}

struct KeyLine {
  QString name;
  int line = 0;
};

// Every occurrence of one section name, read as one section.
struct SectionIndex {
  QString name;               // as first spelt
  // headers[i] and ends[i] pair up. ends[i] is the next header line or the line count, so an
  // occurrence owns the blank lines and comments before the next header.
  QList<int> headers;         // header line of each occurrence
  QList<int> ends;            // one past the last line of each occurrence
  QList<KeyLine> keys;        // every key line, file order, duplicates included
  // ReadValue, ReadSection and Put go through this map, so the earliest line of a repeated key is
  // the one read and rewritten.
  QHash<QString, int> first;  // folded key -> first line
};

}  // namespace

// ---- errors ------------------------------------------------------------------

IniWriteError::IniWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}

void ThrowIfFailed(const WriteResult& result) {
  if (!result.ok) throw IniWriteError(result.error);
}

// ---- colours, fonts, hex -----------------------------------------------------------

QString ColorToText(ColorValue color, const ColorNames& names) {
  for (const ColorName& entry : names)
    if (entry.value == color) return entry.name;
  // Example: 0xFF with no matching name gives "$000000FF".
  return u'$' + QStringLiteral("%1").arg(color, 8, 16, QChar(u'0')).toUpper();
}

// Names win over numbers. Hex needs 1 to 8 digits, so it fits 32 bits. Decimal text goes through
// int, so "-1" gives 0xFFFFFFFF, and text outside the int range fails.
std::optional<ColorValue> ColorFromText(const QString& text, const ColorNames& names) {
  const QString value = TrimBlanks(text);
  for (const ColorName& entry : names)
    if (value.compare(entry.name, Qt::CaseInsensitive) == 0) return entry.value;
  bool ok = false;
  QString hex;
  if (value.startsWith(u'$'))
    hex = value.mid(1);
  else if (value.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
    hex = value.mid(2);
  // hex stays null when neither prefix matched, which sends the text to the decimal branch below.
  if (!hex.isNull()) {
    if (hex.isEmpty() || hex.size() > 8) return std::nullopt;
    // Each character is checked, so a sign or blank among the digits rejects the text instead of
    // reaching toUInt.
    for (QChar c : hex)
      if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return std::nullopt;
    const uint v = hex.toUInt(&ok, 16);
    return ok ? std::optional<ColorValue>(v) : std::nullopt;
  }
  const int v = value.toInt(&ok, 10);
  return ok ? std::optional<ColorValue>(static_cast<ColorValue>(v)) : std::nullopt;
}

QString BytesToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Every character is checked before fromHex, so any stray character rejects the value, not only an
// odd count. "0a1B" gives the two bytes 0x0A and 0x1B.
std::optional<QByteArray> HexToBytes(const QString& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  for (QChar c : hex)
    if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return std::nullopt;
  return QByteArray::fromHex(hex.toLatin1());
}

namespace {

// Used by ReadInteger and ReadFont. Prefixed text goes through ColorFromText with no names, so
// "$10" and "0x10" both give 16.
std::optional<int> ParseInteger(const QString& text) {
  const QString value = TrimBlanks(text);
  if (value.startsWith(u'$') || value.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    auto hex = ColorFromText(value);
    if (!hex) return std::nullopt;
    return static_cast<int>(*hex);
  }
  bool ok = false;
  const int v = value.toInt(&ok, 10);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// ---- the store ---------------------------------------------------------------------

struct IniFile::Data {
  QString fileName;
  ColorNames colorNames;

  // Cache of the file as last read or written.
  bool loaded = false;
  bool unreadable = false;  // the file exists but could not be read
  FileStamp stamp;
  // Line texts with their endings cut off. Each edit inserts or removes in lines and endings
  // together, so index i in one matches index i in the other.
  QStringList lines;
  // Each line's own ending as read ("\n", "\r\n", "\r\r\n" ...), so a write
  // gives the lines it does not touch back byte for byte; null for lines the
  // store added and a last line without one: those get the file's ending.
  QStringList endings;
  bool bom = false;
  bool crlf = false;                      // the file's ending is CR LF (as its first line has it)
  QHash<QString, SectionIndex> sections;  // folded name -> index

  void Refresh();
  void Load();
  void Reindex();
  const SectionIndex* Find(const QString& section) const;
  WriteResult Fail(const QString& reason) const;
  WriteResult Save();
  WriteResult CheckWritable() const;
  // Sets one value in the cached lines (the index kept up to date); false
  // when it already had it.
  bool Put(const QString& section, const QString& key, const QString& value);
};

// Loads only when nothing is cached yet or the stamp moved. SetFileName and a failed Save clear
// loaded to force a load.
void IniFile::Data::Refresh() {
  const FileStamp now = StampOf(fileName);
  if (loaded && now == stamp) return;
  stamp = now;
  Load();
}

// Every cached field is reset first, so a vanished or unreadable file leaves an empty index rather
// than the old lines.
void IniFile::Data::Load() {
  loaded = true;
  unreadable = false;
  lines.clear();
  endings.clear();
  bom = false;
  crlf = false;
  if (stamp.exists) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
      unreadable = true;
    } else {
      const QByteArray bytes = file.readAll();
      DecodedText decoded = DecodeFileBytes(bytes);
      bom = decoded.bom;
      const qsizetype lf = decoded.text.indexOf(u'\n');
      // Example: "a\r\nb" has its first line feed at 2 with a CR before it, so crlf is true. A
      // file without any line feed keeps LF.
      crlf = lf > 0 && decoded.text[lf - 1] == u'\r';
      lines = decoded.text.split(u'\n');
      // split leaves an empty last piece when the text ends in a line feed. Dropping it keeps the
      // final newline from becoming an extra blank line. An empty file splits into one empty piece
      // and so ends with no lines.
      const bool lastEnded = lines.back().isEmpty();
      if (lastEnded) lines.removeLast();
      for (qsizetype i = 0; i < lines.size(); ++i) {
        // The carriage returns before the line feed belong to the ending, not the value.
        QString& line = lines[i];
        qsizetype cut = line.size();
        while (cut > 0 && line[cut - 1] == u'\r') --cut;
        // Example: "x=1\r\r\n" gives the line "x=1" and the ending "\r\r\n". Only an unended last
        // line gets a null ending.
        const bool ended = i + 1 < lines.size() || lastEnded;
        endings.append(ended ? line.mid(cut) + u'\n' : QString());
        line.truncate(cut);
      }
    }
  }
  Reindex();
}

// Lines before the first header belong to no section and are never indexed, so reads cannot see
// keys there. A repeated header with the same folded name adds one more occurrence to the same
// index.
void IniFile::Data::Reindex() {
  sections.clear();
  SectionIndex* current = nullptr;
  for (int i = 0; i < lines.size(); ++i) {
    const ParsedLine parsed = ParseLine(lines[i]);
    if (parsed.kind == LineKind::Section) {
      // The previous occurrence ends at this header; until then its end is the line count.
      if (current) current->ends.back() = i;
      SectionIndex& section = sections[parsed.name.toCaseFolded()];
      // The first spelling is the one ReadSections returns.
      if (section.headers.isEmpty()) section.name = parsed.name;
      section.headers.append(i);
      section.ends.append(int(lines.size()));
      current = &section;
    } else if (parsed.kind == LineKind::Key && current) {
      current->keys.append({parsed.name, i});
      const QString folded = parsed.name.toCaseFolded();
      if (!current->first.contains(folded)) current->first.insert(folded, i);
    }
  }
}

const SectionIndex* IniFile::Data::Find(const QString& section) const {
  auto it = sections.constFind(FoldName(section));
  return it == sections.constEnd() ? nullptr : &it.value();
}

// Builds the failed result and logs it. Every write failure goes through here, name checks
// included.
WriteResult IniFile::Data::Fail(const QString& reason) const {
  WriteResult result;
  result.ok = false;
  result.error = QStringLiteral("Unable to write to %1").arg(fileName);
  result.reason = reason;
  qWarning("%s: %s", qPrintable(result.error), qPrintable(reason));
  return result;
}

// Runs before any cached line changes, so a refused write leaves the cache matching the file. An
// unreadable file is refused because its empty cache would replace the real content.
WriteResult IniFile::Data::CheckWritable() const {
  if (fileName.isEmpty()) return Fail(QStringLiteral("no file is set"));
  if (unreadable) return Fail(QStringLiteral("the file exists but cannot be read"));
  if (stamp.exists) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(fileName);
    // Honour a read-only file even where the folder would allow replacing it
    // (and for root, whom access() never refuses).
    if (::stat(path.constData(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(path.constData(), W_OK) != 0))
      return Fail(QStringLiteral("the file is read-only"));
  }
  return {};
}

// Lines keep the endings they were read with. New lines and an unended last line get CR LF or LF
// as crlf says.
WriteResult IniFile::Data::Save() {
  const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text;
  for (qsizetype i = 0; i < lines.size(); ++i) text += lines[i] + (endings[i].isNull() ? eol : endings[i]);
  QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  bytes += text.toUtf8();

  // QSaveFile writes a uniquely named file in the same folder and renames it
  // over the old one on commit; on failure the temporary file is removed.
  QSaveFile file(fileName);
  const bool saved =
      file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit();
  if (!saved) {
    // A short write sets no Qt error; errno tells why (a full disk, a size limit).
    const int code = errno;
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(code);
    file.cancelWriting();
    loaded = false;  // the cache holds the failed change: read the file again
    return Fail(reason);
  }
  // Taking the stamp of the file just written keeps the next Refresh from reloading the store's
  // own write.
  stamp = StampOf(fileName);
  return {};
}

IniFile::IniFile() : d_(std::make_unique<Data>()) {}

IniFile::IniFile(const QString& fileName) : IniFile() { d_->fileName = fileName; }

IniFile::~IniFile() = default;

QString IniFile::FileName() const { return d_->fileName; }

// Clearing loaded forces a load even when the new file's stamp equals the old one, such as two
// missing files.
void IniFile::SetFileName(const QString& fileName) {
  d_->fileName = fileName;
  d_->loaded = false;
}

void IniFile::SetColorNames(const ColorNames& names) { d_->colorNames = names; }

const ColorNames& IniFile::ColorNameTable() const { return d_->colorNames; }

// ---- reading -------------------------------------------------------------------------

std::optional<QString> IniFile::ReadValue(const QString& section, const QString& key) const {
  // The earliest line of the key across all occurrences of the section is read. Its raw text is
  // parsed again from the cached line.
  d_->Refresh();
  const SectionIndex* index = d_->Find(section);
  if (!index) return std::nullopt;
  const auto it = index->first.constFind(FoldName(key));
  if (it == index->first.constEnd()) return std::nullopt;
  return DecodeValue(ParseLine(d_->lines[it.value()]).raw);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  return ReadValue(section, key).value_or(defaultValue);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const auto value = ReadValue(section, key);
  if (!value) return defaultValue;
  return ParseInteger(*value).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  // The default is passed as 1 or 0, so a missing or non-numeric value returns it unchanged.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

ColorValue IniFile::ReadColor(const QString& section, const QString& key, const QString& defaultText) const {
  if (const auto value = ReadValue(section, key))
    if (const auto color = ColorFromText(*value, d_->colorNames)) return *color;
  // Falls back to the default text, parsed with the same names, and then to 0.
  return ColorFromText(defaultText, d_->colorNames).value_or(0);
}

bool IniFile::ReadFont(const QString& section, const QString& key, IniFont& font) const {
  const auto value = ReadValue(section, key);
  if (!value) return false;
  // Splits on every comma, so a font name holding a comma gives more than seven fields and the
  // value is refused.
  const QStringList fields = value->split(u',');
  if (fields.size() != 7) return false;
  font.name = TrimBlanks(fields[0]);
  font.size = ParseInteger(fields[1]).value_or(10);
  font.color = ColorFromText(fields[2], d_->colorNames).value_or(font.color);
  auto flag = [&](int i) { return ParseInteger(fields[i]).value_or(0) != 0; };
  font.bold = flag(3);
  font.italic = flag(4);
  font.underline = flag(5);
  font.strikeOut = flag(6);
  return true;
}

QByteArray IniFile::ReadStream(const QString& section, const QString& key) const {
  const auto value = ReadValue(section, key);
  if (!value) return {};
  // A value that is not valid hex reads as empty, the same as a missing key.
  return HexToBytes(*value).value_or(QByteArray());
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  return ReadValue(section, key).has_value();
}

bool IniFile::SectionExists(const QString& section) const {
  d_->Refresh();
  return d_->Find(section) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const {
  d_->Refresh();
  QStringList keys;
  const SectionIndex* index = d_->Find(section);
  if (!index) return keys;
  for (const KeyLine& key : index->keys)
    if (index->first.value(key.name.toCaseFolded()) == key.line) keys.append(key.name);
  return keys;
}

QStringList IniFile::ReadSections() const {
  d_->Refresh();
  QList<std::pair<int, QString>> ordered;
  // Sections are ordered by their first header line; QHash iteration order is arbitrary, hence the
  // sort.
  for (const SectionIndex& section : d_->sections) ordered.append({section.headers.front(), section.name});
  std::sort(ordered.begin(), ordered.end());
  QStringList names;
  for (const auto& entry : ordered) names.append(entry.second);
  return names;
}

// ---- writing -------------------------------------------------------------------------

namespace {

// An empty result means the name is allowed. A "]" would end the header early, and CR or LF would
// split the line.
QString BadSectionName(const QString& section) {
  const QString name = TrimBlanks(section);
  if (name.contains(u']') || name.contains(u'\r') || name.contains(u'\n'))
    return QStringLiteral("invalid section name");
  return {};
}

// Each refused shape would parse back as something else: "=" ends the name, a leading ";" makes a
// comment and a leading "[" can make a header.
QString BadKeyName(const QString& key) {
  const QString name = TrimBlanks(key);
  if (name.isEmpty() || name.contains(u'=') || name.contains(u'\r') || name.contains(u'\n') || name.front() == u';' ||
      name.front() == u'[')
    return QStringLiteral("invalid key name");
  return {};
}

}  // namespace

WriteResult IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  return WriteValues(section, {{key, value}});
}

// All names and the file are checked before any line changes, so a refusal leaves both cache and
// file untouched. The file is saved once, and only if some value differed.
WriteResult IniFile::WriteValues(const QString& section, const QList<QPair<QString, QString>>& values) {
  Data& d = *d_;
  d.Refresh();
  if (QString bad = BadSectionName(section); !bad.isEmpty()) return d.Fail(bad);
  for (const auto& [key, value] : values) {
    if (QString bad = BadKeyName(key); !bad.isEmpty()) return d.Fail(bad);
  }
  if (WriteResult check = d.CheckWritable(); !check) return check;
  bool changed = false;
  // Put is called before the ||, so it runs for every pair, even after one has changed.
  for (const auto& [key, value] : values) changed = d.Put(section, key, value) || changed;
  return changed ? d.Save() : WriteResult{};
}

// There are three cases. If the key exists, its line is rewritten in place. If only the section
// exists, a line is inserted. If neither exists, a header and key are appended. A value that
// already decodes to Value returns false, so unchanged writes skip Save.
bool IniFile::Data::Put(const QString& section, const QString& key, const QString& value) {
  const SectionIndex* index = Find(section);
  const QString encoded = EncodeValue(value);
  if (index) {
    const auto it = index->first.constFind(FoldName(key));
    if (it != index->first.constEnd()) {
      const int line = it.value();
      const ParsedLine parsed = ParseLine(lines[line]);
      if (DecodeValue(parsed.raw) == value) return false;
      // Same line, same key: the index still holds.
      lines[line] = parsed.name + u'=' + encoded;
      return true;
    } else {
      // After the last line with content of the first occurrence, so blank
      // lines and comments leading into the next section stay in front of it.
      int at = index->headers.front() + 1;
      for (int i = at; i < index->ends.front(); ++i) {
        const LineKind kind = ParseLine(lines[i]).kind;
        if (kind != LineKind::Blank && kind != LineKind::Comment) at = i + 1;
      }
      lines.insert(at, TrimBlanks(key) + u'=' + encoded);
      endings.insert(at, QString());
    }
  } else {
    // A blank line separates the new section from content above it, unless there are no lines or
    // the last one is already blank.
    if (!lines.isEmpty() && !TrimBlanks(lines.back()).isEmpty()) lines.append(QString());
    lines.append(u'[' + TrimBlanks(section) + u']');
    lines.append(TrimBlanks(key) + u'=' + encoded);
    while (endings.size() < lines.size()) endings.append(QString());
  }
  // An insertion shifts every later line number, so the whole index is rebuilt.
  Reindex();
  return true;
}

WriteResult IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

WriteResult IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

WriteResult IniFile::WriteColor(const QString& section, const QString& key, ColorValue color) {
  return WriteString(section, key, ColorToText(color, d_->colorNames));
}

// Field order matches ReadFont: name, size, colour, then bold, italic, underline and strike-out as
// 1 or 0.
QString IniFile::FontToText(const IniFont& font) const {
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  return QStringList{font.name,           QString::number(font.size), ColorToText(font.color, d_->colorNames),
                     flag(font.bold),     flag(font.italic),          flag(font.underline),
                     flag(font.strikeOut)}
      .join(u',');
}

WriteResult IniFile::WriteFont(const QString& section, const QString& key, const IniFont& font) {
  return WriteString(section, key, FontToText(font));
}

WriteResult IniFile::WriteStream(const QString& section, const QString& key, const QByteArray& bytes) {
  return WriteString(section, key, BytesToHex(bytes));
}

WriteResult IniFile::DeleteKey(const QString& section, const QString& key) {
  Data& d = *d_;
  d.Refresh();
  const SectionIndex* index = d.Find(section);
  // This check comes before CheckWritable, so deleting a missing key succeeds even on a read-only
  // file.
  if (!index || !index->first.contains(FoldName(key))) return {};
  if (WriteResult check = d.CheckWritable(); !check) return check;
  const QString folded = FoldName(key);
  QList<int> doomed;
  // Every line of the key goes, duplicates and later occurrences of the section included.
  for (const KeyLine& line : index->keys)
    if (line.name.toCaseFolded() == folded) doomed.append(line.line);
  // Removed from the highest line down, so the line numbers still to remove stay valid.
  for (auto it = doomed.crbegin(); it != doomed.crend(); ++it) {
    d.lines.removeAt(*it);
    d.endings.removeAt(*it);
  }
  d.Reindex();
  return d.Save();
}

WriteResult IniFile::EraseSection(const QString& section) {
  Data& d = *d_;
  d.Refresh();
  const SectionIndex* index = d.Find(section);
  if (!index) return {};
  if (WriteResult check = d.CheckWritable(); !check) return check;
  // Occurrences are removed last to first for the same reason. Each runs from its header to the
  // next header, so blank lines and comments before the next section go with it.
  for (qsizetype i = index->headers.size() - 1; i >= 0; --i) {
    d.lines.remove(index->headers[i], index->ends[i] - index->headers[i]);
    d.endings.remove(index->headers[i], index->ends[i] - index->headers[i]);
  }
  d.Reindex();
  return d.Save();
}

}  // namespace platform::ini
