/*
 * Four fixed word tables the album-art search strips from picture names. Each is built once on its
 * first call as a function-local static and returned by const reference, so every caller shares
 * one list and never copies or changes it. C++11 and later initialise function-local statics
 * thread-safely, so first calls from several threads still build each table only once.
 */
#include "core/picture_words.h"

namespace core {

const QStringList& PictureNoiseTokens() {
  static const QStringList table = {
      QStringLiteral("00a"), QStringLiteral("00b"), QStringLiteral("00c"), QStringLiteral("00d"), QStringLiteral("00e"),
      QStringLiteral("00f"), QStringLiteral("000"), QStringLiteral("00"),  QStringLiteral("url"), QStringLiteral(" "),
      QStringLiteral("("),   QStringLiteral(")"),   QStringLiteral("~"),   QStringLiteral("-"),   QStringLiteral("_"),
      QStringLiteral("?"),   QStringLiteral("¿"),   QStringLiteral("#"),   QStringLiteral("$"),   QStringLiteral("&"),
      QStringLiteral("("),   QStringLiteral(")"),   QStringLiteral("["),   QStringLiteral("]"),
  };
  return table;
}

const QStringList& PictureCoverWords() {
  static const QStringList table = {
      QStringLiteral("empty"),   QStringLiteral("cover"), QStringLiteral("front"),   QStringLiteral("back"),
      QStringLiteral("other"),   QStringLiteral("label"), QStringLiteral("scans"),   QStringLiteral("coverart"),
      QStringLiteral("artwork"), QStringLiteral("tray"),  QStringLiteral("inside"),  QStringLiteral("inlay"),
      QStringLiteral("disc"),    QStringLiteral("small"), QStringLiteral("support"), QStringLiteral("cd"),
      QStringLiteral("booklet"), QStringLiteral("book"),  QStringLiteral("photo"),   QStringLiteral("insert"),
      QStringLiteral("rear"),    QStringLiteral("sleve"), QStringLiteral("large"),
  };
  return table;
}

const QStringList& PictureOtherCoverWords() {
  // Dotted and undotted abbreviations are listed separately ("vk" and "v.k.", "ak" and "a.k.")
  // because each entry is a separate string compared as written.
  static const QStringList table = {
      QStringLiteral("boekje"),      QStringLiteral("voor"), QStringLiteral("achter"), QStringLiteral("kant"),
      QStringLiteral("information"), QStringLiteral("vk"),   QStringLiteral("v.k."),   QStringLiteral("ak"),
      QStringLiteral("a.k."),        QStringLiteral("disk"), QStringLiteral("LR"),     QStringLiteral("FC"),
      QStringLiteral("BC"),
  };
  return table;
}

const QStringList& PictureBaseNames() {
  // Three of these words are also cover words; "folder" appears in no other table here.
  static const QStringList table = {QStringLiteral("empty"), QStringLiteral("front"), QStringLiteral("cover"),
                                    QStringLiteral("folder")};
  return table;
}

}  // namespace core
