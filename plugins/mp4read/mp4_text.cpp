/*
 * Decodes UTF-8 strictly, one code point at a time, through NextCodePoint. The validity check and
 * the UTF-16 conversion share that decoder, so they agree on what counts as broken. Free-form keys
 * are split at their second colon into owner and name.
 */
#include "plugins/mp4read/mp4_text.h"

namespace mp4read {

namespace {

// The code point at Pos, which moves past it; false on a broken sequence.
bool NextCodePoint(std::string_view s, std::size_t& pos, char32_t& cp) {
  // Callers only call this while pos < s.size(), so reading the lead byte is in range.
  const unsigned char lead = static_cast<unsigned char>(s[pos]);
  std::size_t length = 0;
  if (lead < 0x80) {
    cp = lead;
    ++pos;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return false;
  }
  // Checks that enough bytes remain before reading the continuation bytes, so a truncated sequence
  // at the end fails rather than reading past the view.
  if (s.size() - pos < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) return false;
    cp = cp << 6 | (c & 0x3F);
  }
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  // Rejects overlong forms and surrogates. For example, C0 80 decodes to 0, which is below 0x80,
  // and ED A0 80 decodes to 0xD800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  pos += length;
  return true;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (!NextCodePoint(bytes, pos, cp)) return false;
  }
  return true;
}

std::string ItemText(std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return {};
  // Validation covers every byte, including those after the zero. When there is no zero, find
  // returns npos and the whole text is kept.
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::u16string Utf16Of(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // A broken sequence stops the conversion, keeping what came before it.
    if (!NextCodePoint(text, pos, cp)) break;
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // For example, U+1F600 minus 0x10000 is 0xF600, which gives the units D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

FreeFormMatch MatchFreeFormKey(std::string_view key, std::string_view name, const char* owner) {
  // A key shorter than five bytes gives a shorter prefix, which compares unequal.
  if (key.substr(0, 5) != "----:") return FreeFormMatch::kNone;
  const std::size_t colon = key.find(':', 5);
  if (colon == std::string_view::npos) return FreeFormMatch::kNone;
  const std::string_view keyOwner = key.substr(5, colon - 5);
  if (!SameIgnoringAsciiCase(key.substr(colon + 1), name)) return FreeFormMatch::kNone;
  // Only the name ignores case; the owner must match exactly.
  if (owner != nullptr && keyOwner != owner) return FreeFormMatch::kNone;
  return keyOwner == "com.apple.iTunes" ? FreeFormMatch::kITunes : FreeFormMatch::kMatch;
}

}  // namespace mp4read
