#pragma once

// Message texts and captions: looked up in the language file when one is
// set, else taken from the built-in English table.

#include <QString>

#include <array>

namespace platform::ini {
class IniFile;
}

namespace core {

// ---- built-in table --------------------------------------------------------

// Number of slots in the built-in table; valid indices are 1..kMessageCount.
inline constexpr int kMessageCount = 310;

// Built-in English texts, indexed 1..310 (slot 0 unused); unlisted slots are
// empty. "#" in a text stands for a line break.
const std::array<const char*, kMessageCount + 1>& DefaultMessages();

// The built-in text of one index; empty outside 1..310 or for an empty slot.
QString DefaultMessage(int index);

// ---- language store --------------------------------------------------------

// The process-wide language file store; nullptr while no language file is
// set (every look-up then gives the built-in text). The store is owned by the
// caller (the main form) and must outlive its use here; set it from the GUI
// thread.
void SetLanguageStore(platform::ini::IniFile* store);
platform::ini::IniFile* LanguageStore();

// ---- look-ups --------------------------------------------------------------

// The text of a three-digit message id: key `id` of section "Messages" of the
// language file, or the built-in text when that is empty or "-"; every "#"
// becomes CR LF. Throws std::invalid_argument when `id` is not a number; an
// id outside 1..310 with no language value gives an empty text.
QString GetMessageText(const QString& id);

// Key `key` of `section` in the language file; `defaultText` when missing,
// empty, "-" or equal to `key` itself; every "#" becomes CR LF.
QString GetCaptionText(const QString& section, const QString& key,
                       const QString& defaultText);

// "#" -> CR LF.
QString ExpandLineBreaks(const QString& text);

}  // namespace core
