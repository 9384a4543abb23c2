/*
 * Resolves message and caption texts: each look-up reads the language store first, falls back to
 * the built-in table or the caller's default when the stored value does not count as a usable
 * text, and expands every "#" into CR LF last. The store is a plain global pointer with no
 * locking, so it is set and read on whatever threads the callers use.
 */
#include "core/messages.h"

#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "platform/ini/ini_file.h"

#include <stdexcept>

namespace core {

namespace {

platform::ini::IniFile* g_languageStore = nullptr;

// The language file's value, or nullopt while no language file is set.
std::optional<QString> LanguageValue(const QString& section, const QString& key) {
  // A store with an empty file name counts as no language file, so the look-up falls back instead
  // of reading an unloaded store.
  if (!g_languageStore || g_languageStore->FileName().isEmpty()) return std::nullopt;
  return g_languageStore->ReadValue(section, key);
}

}  // namespace

void SetLanguageStore(platform::ini::IniFile* store) { g_languageStore = store; }

platform::ini::IniFile* LanguageStore() { return g_languageStore; }

QString ExpandLineBreaks(const QString& text) {
  QString out = text;
  return out.replace(u'#', QStringLiteral("\r\n"));
}

QString GetMessageText(const QString& id) {
  int index = 0;
  if (!TryParseInt(id, index))
    throw std::invalid_argument("'" + id.toStdString() + "' is not a valid message id");
  QString text = LanguageValue(QStringLiteral("Messages"), id).value_or(QString());
  // An id outside the table gives an empty DefaultMessage, so "999" with no language value yields
  // an empty text.
  if (IsEmptyValue(text)) text = DefaultMessage(index);
  return ExpandLineBreaks(text);
}

QString GetCaptionText(const QString& section, const QString& key, const QString& defaultText) {
  QString text = LanguageValue(section, key).value_or(defaultText);
  // A value identical to its key counts as untranslated: key "OK" stored as "OK" gives
  // defaultText.
  if (IsEmptyValue(text) || text == key) text = defaultText;
  return ExpandLineBreaks(text);
}

}  // namespace core
