#pragma once
// Text primitives with the forgiving semantics the rest of the code relies on:
// positions are 1-based, and no index or count ever throws or reads out of range.

#include <QString>
#include <QByteArray>
#include <cstdint>

namespace core {

// The Count characters of Text from 1-based Index; clamped to the text.
QString Copy(const QString& text, qsizetype index, qsizetype count);
QByteArray Copy(const QByteArray& bytes, qsizetype index, qsizetype count);
// The text from 1-based Index to its end.
QString CopyFrom(const QString& text, qsizetype index);

// 1-based position of Sub in Text, 0 when absent or when Sub is empty.
qsizetype Pos(const QString& sub, const QString& text);
qsizetype Pos(QChar sub, const QString& text);
qsizetype Pos(const QByteArray& sub, const QByteArray& bytes);

// Trims characters up to the blank (codes 0..32) on both ends, or on one end.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);

// Lower and upper case of the letters A..Z only, leaving every other character alone.
QString AsciiLower(const QString& text);

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
std::int64_t RoundHalfEven(double value);

// Integer division truncated toward zero and its remainder, whatever the signs.
constexpr std::int64_t Div(std::int64_t a, std::int64_t b) { return a / b; }
constexpr std::int64_t Mod(std::int64_t a, std::int64_t b) { return a % b; }

// Whole decimal number (optional sign, surrounding blanks allowed); false when the
// text is not one or does not fit.
bool TryParseInt(const QString& text, int& value);
bool TryParseInt64(const QString& text, std::int64_t& value);
int StrToIntDef(const QString& text, int fallback);

}  // namespace core
