#pragma once
// A Windows-style INI file, read and written key by key.
//
// Reading follows Windows' profile rules: section and key names compare
// without regard to case, keys and values lose their surrounding blanks, and
// one pair of matching quotes (" or ') around a value is dropped. A missing key
// is told apart from an empty value.
//
// Every write reaches the file at once: the whole text goes to a temporary file
// in the same folder and replaces the old file by rename, so a failed write
// leaves the old file whole. Lines the write does not touch (comments, order,
// blank lines, unknown sections) are kept as they were.
//
// Values are written so that they read back exactly:
//   - a value with surrounding blanks, or one wrapped in a pair of matching
//     quotes, is written inside an extra pair of double quotes;
//   - a value holding CR or LF is never written raw: it is written as
//     "@Lines(" + text + ")" with "\" -> "\\", CR -> "\r", LF -> "\n" (a value
//     that itself looks like that form is escaped the same way, so the mapping
//     is one to one).
//
// Files are written as UTF-8 (a BOM is kept when the file had one). Reading
// accepts UTF-8 with or without BOM, UTF-16 with BOM, and falls back to
// Windows-1252 when the bytes are not UTF-8.
//
// The parsed file is cached and parsed again whenever the file on disk
// changes (device, inode, size or modification time), so a file changed by
// another store or program is seen by the next read.
//
// One store belongs to one thread (the main thread).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::ini {

// ---- results ---------------------------------------------------------------

struct WriteResult {
  bool ok = true;
  QString error;   // "Unable to write to <path>", when !ok
  QString reason;  // why, for diagnostics
  explicit operator bool() const { return ok; }
};

// For callers that stop a whole save at the first failed value.
class IniWriteError : public std::runtime_error {
 public:
  explicit IniWriteError(const QString& message);
};
// Throws IniWriteError with the result's message when the write failed.
void ThrowIfFailed(const WriteResult& result);

// ---- colours and fonts -----------------------------------------------------

// A colour as a 32-bit value in the stored layout: 0x00BBGGRR for plain
// colours; the high byte marks system colours and special values.
using ColorValue = std::uint32_t;

struct ColorName {
  QString name;
  ColorValue value = 0;
};
using ColorNames = QList<ColorName>;

// The name of the colour in Names, else "$" and 8 upper-case hex digits.
QString ColorToText(ColorValue color, const ColorNames& names = {});
// A name from Names (compared without regard to case), "$" + hex digits,
// "0x" + hex digits or a decimal number; nullopt for anything else.
std::optional<ColorValue> ColorFromText(const QString& text, const ColorNames& names = {});

struct IniFont {
  QString name;
  int size = 10;
  ColorValue color = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const IniFont&) const = default;
};

// Two upper-case hex digits per byte, no separators.
QString BytesToHex(const QByteArray& bytes);
// Hex digits of either case; nullopt for an odd count or any other character.
std::optional<QByteArray> HexToBytes(const QString& hex);

// ---- the store -------------------------------------------------------------

class IniFile {
 public:
  IniFile();
  explicit IniFile(const QString& fileName);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // The file; an empty name means no file: reads give the defaults and writes
  // fail. The name is used as given (no folder is added).
  QString FileName() const;
  void SetFileName(const QString& fileName);

  // Names used by WriteColor/ReadColor/fonts for named colours.
  void SetColorNames(const ColorNames& names);
  const ColorNames& ColorNameTable() const;

  // -- reading (a missing file, section or key gives the default) --
  std::optional<QString> ReadValue(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // Decimal, "$" hex or "0x" hex; anything else gives the default.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  // Any non-zero integer is true; a value that is not an integer gives the default.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  // The stored colour, else the colour the default text names (0 when that
  // does not parse either).
  ColorValue ReadColor(const QString& section, const QString& key, const QString& defaultText) const;
  // A value of exactly seven comma-separated fields replaces Font: a size that
  // is not a number gives 10, a colour that does not parse keeps Font's
  // colour, each style field that is a non-zero number sets that style.
  // Returns false (Font unchanged) for any other value or a missing key.
  bool ReadFont(const QString& section, const QString& key, IniFont& font) const;
  // The bytes of a hex value; empty when missing or not valid hex.
  QByteArray ReadStream(const QString& section, const QString& key) const;

  bool ValueExists(const QString& section, const QString& key) const;
  bool SectionExists(const QString& section) const;
  // The keys of a section in file order, as spelt in the file.
  QStringList ReadSection(const QString& section) const;
  QStringList ReadSections() const;

  // -- writing (each call rewrites the file at once) --
  WriteResult WriteString(const QString& section, const QString& key, const QString& value);
  // Several values of one section in one rewrite of the file (only when one of
  // them changes). A bad key name writes none of them.
  WriteResult WriteValues(const QString& section, const QList<QPair<QString, QString>>& values);
  WriteResult WriteInteger(const QString& section, const QString& key, int value);
  WriteResult WriteBool(const QString& section, const QString& key, bool value);
  WriteResult WriteColor(const QString& section, const QString& key, ColorValue color);
  WriteResult WriteFont(const QString& section, const QString& key, const IniFont& font);
  WriteResult WriteStream(const QString& section, const QString& key, const QByteArray& bytes);
  // Removing what is not there succeeds without touching the file.
  WriteResult DeleteKey(const QString& section, const QString& key);
  WriteResult EraseSection(const QString& section);

  // The text of a font value, as WriteFont writes it.
  QString FontToText(const IniFont& font) const;

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};

}  // namespace platform::ini
