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

// An expander's words, resolved once: what each word becomes and what each code shows.
struct WordList {
  std::vector<std::pair<QString, QString>> words;  // word -> "^NN^" or a mark, in replacement order
  std::vector<CodeEntry> codes;
};

// The SongWord code columns.
enum class SongColumn { Record, Queue, SongRow };

// The song expanders' words for one column, marks first; ALBUMARTIST only
// when AlbumArtist (the path expanders). Built once, shared by all threads.
const WordList& SongWordList(SongColumn column, bool albumArtist);
const WordList& AlbumWordList();
const WordList& StationWordList();

struct Expansion {
  Output output = Output::DetailLine;
  bool indexIsNamePart = false;  // INDEX shows the file's name part (song record)
  int lastPlainCode = 0;         // codes above it are shown even when empty
  const WordList* list = nullptr;
  int titleCode = 0;  // replaced by FallbackCode when the title is empty
  int fallbackCode = 0;
  bool titleEmpty = false;
  QString discCount;  // the source's DISCS, for DISC
  std::function<CodeValue(int code)> read;
};

// The expanded text; nullopt when a code could not be resolved.
std::optional<QString> Expand(const Expansion& expansion, const QString& pattern);

// The value as text, as the plain formats show it.
QString RawText(const QVariant& raw);

}  // namespace core::templates
