#pragma once
// The scheme all expanders share: words become codes, codes become values,
// empty values take themselves (and, in detail lines, their lead-in text)
// out of the result.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "core/template_words.h"

namespace core::templates {

// One code of a template as its expander reads it.
struct CodeEntry {
  int code = 0;
  ValueFormat format = ValueFormat::Text;
};

// What a source gives for one code.
struct CodeValue {
  QVariant raw;               // invalid for none
  bool dropWithLead = false;  // shown neither it nor its lead-in text
};

enum class Output {
  DetailLine,  // an empty value drops its lead-in too; the result is trimmed
  FileName,    // a path; a value of blanks counts as empty
  TargetPath,  // a path; only a really empty value counts as empty
};

struct Expansion {
  Output output = Output::DetailLine;
  bool indexIsNamePart = false;                    // INDEX shows the file's name part (song record)
  int lastPlainCode = 0;                           // codes above it are shown even when empty
  std::vector<CodeEntry> codes;                    // the expander's words resolved to their codes
  std::vector<std::pair<QString, QString>> words;  // word -> "^NN^" or a mark, in replacement order
  int titleCode = 0;                               // replaced by FallbackCode when the title is empty
  int fallbackCode = 0;
  bool titleEmpty = false;
  QString discCount;  // the source's DISCS, for DISC
  std::function<CodeValue(int code)> read;
};

// The expanded text; nullopt when a code could not be resolved.
std::optional<QString> Expand(const Expansion& expansion, const QString& pattern);

// The song expanders' words for one of the SongWord code columns, marks
// first; ALBUMARTIST only when AlbumArtist (the path expanders).
void AddSongWords(Expansion& expansion, int SongWord::*column, bool albumArtist);
void AddWords(Expansion& expansion, std::span<const Word> words);

// The value as text, as the plain formats show it.
QString RawText(const QVariant& raw);

}  // namespace core::templates
