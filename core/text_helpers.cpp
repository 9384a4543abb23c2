/*
 * Implements the header's 1-based, clamping text helpers over QString and QByteArray. Copy and
 * CopyFrom share one clamping template, Pos turns indexOf into a 1-based position, the trims cut
 * characters with codes up to 32, and the integer parsers build on each other: TryParseInt64, then
 * TryParseInt with a range check, then StrToIntDef.
 */
#include "core/text_helpers.h"

#include <cmath>
#include <limits>

namespace core {

namespace {
// Only codes 0..32 count; Unicode blanks such as U+00A0 are kept.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

template <typename Text>
Text ClampedMid(const Text& text, qsizetype index, qsizetype count) {
  if (count <= 0) return Text();
  // Positions before 1 use up count: Copy("abcdef", 0, 3) gives "ab", Copy("abcdef", -1, 3) gives
  // "a", and Copy("abc", 2, 10) is clamped to "bc".
  qsizetype start = index < 1 ? 0 : index - 1;
  if (index < 1) count += index - 1;  // characters before position 1 do not exist
  if (start >= text.size() || count <= 0) return Text();
  return text.mid(start, std::min(count, text.size() - start));
}
}  // namespace

QString Copy(const QString& text, qsizetype index, qsizetype count) { return ClampedMid(text, index, count); }
QByteArray Copy(const QByteArray& bytes, qsizetype index, qsizetype count) { return ClampedMid(bytes, index, count); }
QString CopyFrom(const QString& text, qsizetype index) {
  // A count large enough to reach any text's end; std::min then clamps it to the characters left.
  return ClampedMid(text, index, std::numeric_limits<qsizetype>::max() / 2);
}

qsizetype Pos(const QString& sub, const QString& text) {
  // An empty Sub would otherwise find index 0 and give 1.
  if (sub.isEmpty()) return 0;
  // A missing Sub makes indexOf return -1, which becomes 0.
  return text.indexOf(sub) + 1;
}
qsizetype Pos(QChar sub, const QString& text) { return text.indexOf(sub) + 1; }
qsizetype Pos(const QByteArray& sub, const QByteArray& bytes) {
  if (sub.isEmpty()) return 0;
  return bytes.indexOf(sub) + 1;
}

QString TrimLeft(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  return text.mid(i);
}
QString TrimRight(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && IsBlankOrControl(text[n - 1])) --n;
  return text.left(n);
}
QString Trim(const QString& text) {
  // Both ends at once: one copy at most, none when nothing is trimmed.
  qsizetype begin = 0, end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  // Returns the same shared QString, with no copy when nothing is trimmed.
  if (begin == 0 && end == text.size()) return text;
  if (begin < end) return text.mid(begin, end - begin);
  // Reached only for an all-blank text, where begin meets end; the result is empty.
  return TrimLeft(TrimRight(text));
}

QString AsciiLower(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return out;
}

// Worked cases: 2.5 has floor 2, which is even, giving 2; 3.5 has odd floor 3, giving 4; -2.5 has
// floor -3, whose fmod is -1, giving -2. NaN and infinities give 0.
std::int64_t RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  double floor = std::floor(value);
  double diff = value - floor;
  double result;
  if (diff > 0.5)
    result = floor + 1;
  else if (diff < 0.5)
    result = floor;
  else
    result = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
  // Results beyond the int64 range (about 9.22e18) give 0 instead of an out-of-range cast.
  if (result >= 9.2e18 || result <= -9.2e18) return 0;
  return static_cast<std::int64_t>(result);
}

bool TryParseInt64(const QString& text, std::int64_t& value) {
  bool ok = false;
  const QString t = Trim(text);
  if (t.isEmpty()) return false;
  // Base 10 on the trimmed text; ok is false for any other character or when the value overflows
  // qlonglong.
  qlonglong v = t.toLongLong(&ok, 10);
  if (!ok) return false;
  value = v;
  return true;
}

bool TryParseInt(const QString& text, int& value) {
  std::int64_t v = 0;
  if (!TryParseInt64(text, v)) return false;
  // "3000000000" parses as int64 but fails here, leaving value unchanged.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToIntDef(const QString& text, int fallback) {
  int v = 0;
  return TryParseInt(text, v) ? v : fallback;
}

}  // namespace core
