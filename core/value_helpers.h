#pragma once
// Small, stateless routines that read, convert and format record values. None
// reports failure: each returns the neutral result its comment names.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace core {

// --- Text values -----------------------------------------------------------
// The text without surrounding blanks is not empty ("-" counts as a value).
bool HasValue(const QString& text);
// The trimmed text is empty or the "not set" mark "-".
bool IsEmptyValue(const QString& text);
QString ValueOrDefault(const QString& text, const QString& fallback);
// A, or B when A is the empty text (A is not trimmed).
QString ValueOrFallback(const QString& a, const QString& b);
// 1-based position of Sub in Text ignoring case; 0 when absent or IsEmptyValue(Text).
qsizetype TextContains(const QString& sub, const QString& text);
// Two parts: the trimmed text up to the first separator, and the rest after it.
QStringList SplitOnce(const QString& text, QChar separator);
// Every part between separators, empty parts included; the part after the last
// separator only when it is not empty.
QStringList SplitText(const QString& text, QChar separator);
QString StripQuotes(const QString& text);
QString ProperCaseName(const QString& text);
// Upper-case hexadecimal digits only; throws std::invalid_argument
// ("Invalid hex character X") on any other character.
std::int64_t HexToInt64(const QByteArray& hex);
QString BoolText(bool value);
bool TextIsTrue(const QString& text);
QString JoinNumberTotal(const QString& number, const QString& total);

// --- Track and disc numbers (input may be "n/m") ----------------------------
QString TwoDigitNumber(const QString& text);
QString PadTrackNumber(const QString& text, int width);
QString TwoDigitTotal(const QString& text);
QString DiscFromTrackNumber(const QString& text);

// --- Ratings ------------------------------------------------------------------
// The popularimeter byte for 1..5 stars; empty for any other value.
QByteArray StarsToPopmByte(int stars);
// 0..5 stars from a star number or a popularimeter byte.
int RatingToStars(const QString& text);
QByteArray StarsToPercentText(int stars);
int PercentToStars(const QString& text);

// --- Replay gain (hundredths of a dB; 9999 is none) -----------------------------
int ParseReplayGain(const QString& text);
QString FormatReplayGain(int hundredths);

// --- Sample rate and time ---------------------------------------------------------
QString FormatSampleRate(std::int64_t hz);
QString FormatSeconds(std::int64_t seconds);
QString FormatMilliseconds(bool showMs, std::int64_t ms);

// --- Encodings ----------------------------------------------------------------------
QByteArray Utf8EncodeSafe(const QString& text);
// Text taken to ANSI bytes and those read as UTF-8; Text unchanged when the
// bytes are not UTF-8.
QString Utf8DecodeText(const QString& text);
// A tag value whose encoding is not declared: UTF-16LE behind a BOM, UTF-8
// when the bytes are valid UTF-8, else ANSI.
QString DecodeTagText(const QByteArray& bytes);
// A tag value whose format declares UTF-8 (Vorbis comments, APEv2, MP4): valid
// UTF-8 is decoded as it stands, whatever its length and with any quotes kept;
// bytes that are not UTF-8 go through DecodeTagText.
QString DecodeUtf8TagText(const QByteArray& bytes);
// The values of a tag item that holds several, NUL between them (APEv2 items,
// ID3v2.4 text frames), shown as one text: joined by "/", as writers of
// ID3v2.3 join them; a NUL closing the last value adds none.
QString JoinTagValues(QString text);
constexpr std::uint16_t Swap16(std::uint16_t value) {
  return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}
// Strict UTF-8 check: true when Bytes decode without error and re-encode to the same bytes.
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace core
