#include "core/template_expansion.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <exception>

#include "core/native_names.h"
#include "core/path_text.h"
#include "core/templates.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"

namespace core::templates {

namespace {

// Ratings are 0..5 stars (a station's one digit); a damaged row must not
// build a text of millions of stars.
constexpr qlonglong kMaxStars = 10;

QString codeMarker(int code) { return u'^' + QString::number(code) + u'^'; }

const CodeEntry* findCode(const Expansion& e, int code) {
  for (const CodeEntry& entry : e.list->codes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// The modes of TTAGRec::channelmode; 0 (unknown) and anything else show nothing.
QString channelModeText(const QVariant& raw) {
  switch (StrToIntDef(RawText(raw), 0)) {
    case 1:
      return QStringLiteral("Mono");
    case 2:
    case 3:
      return QStringLiteral("Stereo");  // joint stereo is stereo to the listener
    case 4:
      return QStringLiteral("Dual");
    default:
      return {};
  }
}

QString stars(const QVariant& raw) {
  bool ok = false;
  qlonglong n = raw.toLongLong(&ok);
  if (!ok) n = StrToIntDef(Trim(RawText(raw)), 0);
  return QString(int(std::clamp<qlonglong>(n, 0, kMaxStars)), u'*');
}

// The file's own name, spelt as the file system has it; a detail line shows
// the bytes of a name that are no UTF-8 as U+FFFD.
QString namePart(const Expansion& e, const QVariant& raw) {
  const QString name = ExtractCleanName(RawText(raw));
  return e.output == Output::DetailLine ? ShownFileName(name) : name;
}

QString formatted(const Expansion& e, const CodeEntry& entry, const QVariant& raw) {
  const QString text = RawText(raw);
  switch (entry.format) {
    case ValueFormat::Text:
      return text;
    case ValueFormat::Index:
      return e.indexIsNamePart ? namePart(e, raw) : text;
    case ValueFormat::NamePart:
      return namePart(e, raw);
    case ValueFormat::Count:
      return Trim(text) == kNoValue ? QString() : text;
    case ValueFormat::Disc: {
      if (Trim(text) == kNoValue) return {};
      if (StrToIntDef(Trim(e.discCount), 0) > 9) return text;
      return QString::number(StrToIntDef(Trim(text), 0));
    }
    case ValueFormat::Bitrate:
      return text + QStringLiteral("kbps");
    case ValueFormat::SampleRate:
      return QString::number(StrToIntDef(Trim(text), 44100) / 1000) + QStringLiteral("khz");
    case ValueFormat::ChannelMode:
      return channelModeText(raw);
    case ValueFormat::Date:
      return ShortDateText(raw.toDouble());
    case ValueFormat::Stars:
      return stars(raw);
  }
  return text;
}

bool isEmptyValue(const Expansion& e, const CodeEntry& entry, const CodeValue& value) {
  if (value.dropWithLead) return true;
  // An unknown channel mode has no name to show, so it is no value at all.
  if (entry.format == ValueFormat::ChannelMode && channelModeText(value.raw).isEmpty()) return true;
  if (entry.code > e.lastPlainCode) return false;
  const QString text = RawText(value.raw);
  return e.output == Output::TargetPath ? text.isEmpty() : !HasValue(text);
}

// The joined pieces of a path template as a relative generated path.
QString finishPath(QString joined) {
  // "A\" (or "A/") leading the template files songs under the first letter of what follows.
  if (joined.size() >= 2 && joined.at(0) == u'A' && (joined.at(1) == u'\\' || joined.at(1) == u'/')) {
    joined[0] = IndexLetter(joined);
  }
  QString path = CleanFileName(joined);
  while (path.startsWith(u'/')) path.remove(0, 1);
  return path;
}

}  // namespace

QString RawText(const QVariant& raw) {
  if (!raw.isValid() || raw.isNull()) return {};
  if (raw.typeId() == QMetaType::Bool) return BoolText(raw.toBool());
  return raw.toString();
}

namespace {

int columnCode(const SongWord& word, SongColumn column) {
  switch (column) {
    case SongColumn::Record:
      return word.recordCode;
    case SongColumn::Queue:
      return word.queueCode;
    case SongColumn::SongRow:
      return word.songRowCode;
  }
  return 0;
}

WordList songWordList(SongColumn column, bool albumArtist) {
  WordList list;
  for (const MarkWord& mark : MarkWords()) {
    list.words.emplace_back(QString::fromLatin1(mark.word), QString::fromLatin1(mark.mark));
  }
  for (const SongWord& word : SongWords()) {
    const int code = columnCode(word, column);
    if (code == 0) continue;
    if (!albumArtist && qstrcmp(word.word, "ALBUMARTIST") == 0) continue;
    list.words.emplace_back(QString::fromLatin1(word.word), codeMarker(code));
    list.codes.push_back({code, word.format});
  }
  return list;
}

WordList wordList(std::span<const Word> words) {
  WordList list;
  for (const Word& word : words) {
    list.words.emplace_back(QString::fromLatin1(word.word), codeMarker(word.code));
    list.codes.push_back({word.code, word.format});
  }
  return list;
}

}  // namespace

const WordList& SongWordList(SongColumn column, bool albumArtist) {
  static const std::array<WordList, 6> lists = {
      songWordList(SongColumn::Record, false),  songWordList(SongColumn::Record, true),
      songWordList(SongColumn::Queue, false),   songWordList(SongColumn::Queue, true),
      songWordList(SongColumn::SongRow, false), songWordList(SongColumn::SongRow, true),
  };
  return lists[std::size_t(column) * 2 + (albumArtist ? 1 : 0)];
}

const WordList& AlbumWordList() {
  static const WordList list = wordList(AlbumWords());
  return list;
}

const WordList& StationWordList() {
  static const WordList list = wordList(StationWords());
  return list;
}

std::optional<QString> Expand(const Expansion& e, const QString& pattern) {
  try {
    // A "^" the user typed must not pass for a code.
    QString text = pattern;
    text.replace(u'^', u'*');
    for (const auto& [word, replacement] : e.list->words) text.replace(word, replacement, Qt::CaseInsensitive);

    // Every "^" now comes from a code, so the pieces alternate: text, code, text ...
    // (digits the user wrote between two words stay text).
    QStringList pieces = text.split(u'^');
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
      int code = pieces.at(i).toInt();
      if (e.titleEmpty && code == e.titleCode) code = e.fallbackCode;
      const CodeEntry* entry = findCode(e, code);
      if (entry == nullptr) return std::nullopt;
      const CodeValue value = e.read(code);
      if (isEmptyValue(e, *entry, value)) {
        pieces[i].clear();
        if (e.output == Output::DetailLine || value.dropWithLead) pieces[i - 1].clear();
        continue;
      }
      const QString shown = formatted(e, *entry, value.raw);
      // In a path a value is part of one name: its "/" or "\" adds no folder.
      // A song's own file name keeps its bytes; any other value is text.
      const bool fromDisk =
          entry->format == ValueFormat::NamePart || (entry->format == ValueFormat::Index && e.indexIsNamePart);
      pieces[i] = e.output == Output::DetailLine
                      ? shown
                      : CleanFileNameComponent(shown, fromDisk ? NameText::DiskName : NameText::Value);
    }
    const QString joined = pieces.join(QString());
    if (e.output == Output::DetailLine) return Trim(joined);
    return finishPath(joined);
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace core::templates
