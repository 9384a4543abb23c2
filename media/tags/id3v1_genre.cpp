/*
 * Converts between ID3v1 genre numbers, the GenreNames table and ID3v2 genre texts such as
 * "(17)Rock" or "Rock, Pop". NextGenreElement takes one element off the front of a text at a time.
 * ID3v2_ConvertGenreToID3v1 looks only at the first element, while ID3v2_MakeGenreReadable loops
 * until the text is used up, turns numbers into names through NameOfNumber and joins the items
 * with AppendListItem. No call keeps state between calls.
 */
#include "media/tags/id3v1_genre.h"

#include "core/text_helpers.h"
#include "media/tags/genre_names.h"

namespace media::tags {

namespace {
// An empty text counts as digits, so an empty element takes the number path in
// ID3v2_ConvertGenreToID3v1.
bool IsDigitsOnly(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The number of the first GenreNames entry equal to Name ignoring case, or -1.
int FindGenreName(const QString& name) {
  for (int i = 0; i < kGenreNameCount; ++i)
    if (QString::compare(name, GenreNames[i], Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString NameOfNumber(qint64 number) {
  // Any number outside 0..kGenreNameCount-1, negative ones included, gives an empty name.
  return number >= 0 && number < kGenreNameCount ? QString(GenreNames[number]) : QString();
}

void AppendListItem(QString& result, const QString& item) {
  // The separator goes only between items, so the first item starts the list bare.
  if (!result.isEmpty()) result += QStringLiteral(", ");
  result += item;
}
}  // namespace

void TID3v1Genre::ID3v1_FillGenresList(QStringList& AStrings) const {
  AStrings.reserve(AStrings.size() + kGenreNameCount);
  for (const QLatin1String& name : GenreNames) AStrings.append(name);
}

QString TID3v1Genre::ID3v1_InterpretGenre(std::uint8_t AGenre) const { return NameOfNumber(AGenre); }

QString TID3v1Genre::ID3v1_ConvertGenreToID3v2(std::uint8_t AGenre) const {
  return QStringLiteral("(%1)").arg(AGenre);
}

std::uint8_t TID3v1Genre::ID3v1_StringToGenreID(const QString& AString) const {
  const int found = FindGenreName(AString);
  return static_cast<std::uint8_t>(found < 0 ? kGenreNameCount - 1 : found);
}

std::uint8_t TID3v1Genre::ID3v2_ConvertGenreToID3v1(const QString& AGenreString, std::uint8_t ADefaultGenre) const {
  QString rest = core::Trim(AGenreString);
  QString element;
  NextGenreElement(rest, element);
  if (IsDigitsOnly(element)) {
    std::int64_t number = 0;
    if (!core::TryParseInt64(element, number)) return ADefaultGenre;
    // Only the low byte is kept: "300" gives 300 & 0xFF = 44.
    return static_cast<std::uint8_t>(number & 0xFF);
  }
  const int found = FindGenreName(element);
  return found < 0 ? ADefaultGenre : static_cast<std::uint8_t>(found);
}

QString TID3v1Genre::ID3v2_MakeGenreReadable(const QString& AGenreString) const {
  QString rest = core::Trim(AGenreString);
  QString result;
  QString element;
  while (!rest.isEmpty()) {
    NextGenreElement(rest, element);
    // A leading comma or an empty "()" leaves Element empty while text remains in Rest. That text,
    // up to the next "(", becomes an item of its own; indexOf is 0-based here. For example,
    // "()Rock(17)" appends "Rock" and leaves "(17)" for the next pass.
    if (element.isEmpty() && !rest.isEmpty()) {
      const qsizetype open = rest.indexOf(u'(');
      if (open >= 0) {
        AppendListItem(result, rest.left(open));
        rest.remove(0, open);
      } else {
        AppendListItem(result, rest);
        rest.clear();
      }
    }
    if (element.isEmpty()) continue;
    // An element that starts with "(" comes from a "((" in the text. It is put back in parentheses
    // and joined with a blank, not a comma.
    if (element.startsWith(u'(')) {
      if (!result.isEmpty()) result += u' ';
      result += u'(' + element + u')';
    } else if (IsDigitsOnly(element)) {
      std::int64_t number = -1;
      core::TryParseInt64(element, number);
      AppendListItem(result, NameOfNumber(number));
    } else {
      AppendListItem(result, element);
    }
  }
  return result;
}

void TID3v1Genre::NextGenreElement(QString& Rest, QString& Element) {
  Element.clear();
  Rest = core::TrimLeft(Rest);
  if (Rest.isEmpty()) return;
  // The branches read Pos as 1-based, with 0 for absent. "(17)Rock" gives open 1 and comma 0, so
  // the last branch finds close 4 and sets Element "17" and Rest "Rock".
  const qsizetype open = core::Pos(u'(', Rest);
  const qsizetype comma = core::Pos(u',', Rest);
  if (comma > 0) {
    // A comma separates elements even when a "(" stands before it.
    Element = core::Trim(core::Copy(Rest, 1, comma - 1));
    Rest = core::CopyFrom(Rest, comma + 1);
  } else if (open == 0) {
    Element = Rest;
    Rest.clear();
  } else if (open > 1) {
    Element = core::Copy(Rest, 1, open - 1);
    Rest = core::CopyFrom(Rest, open + 1);
  } else {
    const qsizetype close = core::Pos(u')', Rest);
    if (close > 0) {
      Element = core::Trim(core::Copy(Rest, 2, close - 2));
      Rest = core::Trim(core::CopyFrom(Rest, close + 1));
    } else {
      Element = core::Trim(core::CopyFrom(Rest, 2));
      Rest.clear();
    }
  }
}

}  // namespace media::tags
