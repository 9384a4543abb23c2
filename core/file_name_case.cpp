// The case rule of generated names (kept as the values have it) and the
// letter of "A\" index folders.

#include "core/path_text.h"
#include "core/templates.h"

namespace core {

QString ApplyFileNameCase(const QString& name) { return CleanFileName(name); }

QChar IndexLetter(const QString& text) {
  if (text.isEmpty()) return {};
  if (text.size() <= 2) return text.at(0);
  QChar letter = text.at(2);
  // An accented Latin letter files under its base letter ("É" -> "E", "ñ" ->
  // "n"); its canonical decomposition starts with that letter. Letters with
  // no such decomposition (Æ, Ø, ß), other scripts and half surrogate pairs
  // give "#".
  if (!letter.isSurrogate() && letter.unicode() >= 0x80) {
    const QString decomposed = QString(letter).normalized(QString::NormalizationForm_D);
    if (!decomposed.isEmpty()) letter = decomposed.at(0);
  }
  // Only the plain letters count: "ı" and "ſ" become "I" and "S" in upper
  // case, yet are not those letters.
  const char16_t c = letter.unicode();
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ? letter : QChar(u'#');
}

}  // namespace core
