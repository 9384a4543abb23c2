#pragma once
// Genre numbers, their names and the "(n)" genre texts of ID3v2. Stateless:
// every call depends on its arguments only.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace media::tags {

class TID3v1Genre {
 public:
  // Appends the 149 GenreNames in number order; items already in the list stay.
  void ID3v1_FillGenresList(QStringList& AStrings) const;
  // The name for 0..148, empty above.
  QString ID3v1_InterpretGenre(std::uint8_t AGenre) const;
  // "(17)".
  QString ID3v1_ConvertGenreToID3v2(std::uint8_t AGenre) const;
  // The first number whose name equals the text ignoring case; 148 ("Unknown") when none does.
  std::uint8_t ID3v1_StringToGenreID(const QString& AString) const;
  // The genre number of the first element of an ID3v2 genre text ("(17)Rock",
  // "Rock", "17"); ADefaultGenre when that element is neither a number nor a name.
  std::uint8_t ID3v2_ConvertGenreToID3v1(const QString& AGenreString, std::uint8_t ADefaultGenre) const;
  // An ID3v2 genre text as a readable list: "(17)(6)" gives "Rock, Grunge".
  QString ID3v2_MakeGenreReadable(const QString& AGenreString) const;

  // Takes the next element off Rest: the text up to a comma, a "(n)" number,
  // or the text before a "(". Element is empty when Rest is.
  static void NextGenreElement(QString& Rest, QString& Element);
};

}  // namespace media::tags
