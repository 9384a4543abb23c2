#pragma once
// Texts of MP4 items as the TagLib-backed handle gives them: UTF-8 taken
// whole or not at all, and ended at the first zero.

#include <string>
#include <string_view>

namespace mp4read {

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Bytes as a text: empty when they are no valid UTF-8, else up to the first zero.
std::string ItemText(std::string_view bytes);

// A valid UTF-8 text in UTF-16, whose code units order the free-form items.
std::u16string Utf16Of(std::string_view text);

// Equal but for the case of ASCII letters.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// How a free-form key ("----:owner:name", the owner holding no ':') answers a
// look-up of Name (matched without regard to ASCII case) under Owner (any
// when null). Among the keys in the item list's order the first match is
// taken, unless one with iTunes' own owner follows: that one wins.
enum class FreeFormMatch { kNone, kMatch, kITunes };
FreeFormMatch MatchFreeFormKey(std::string_view key, std::string_view name, const char* owner);

}  // namespace mp4read
