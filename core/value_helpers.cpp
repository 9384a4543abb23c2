#include "core/value_helpers.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/ansi_codec.h"
#include "core/tag_record.h"
#include "core/text_helpers.h"

namespace core {

// --- Text values -----------------------------------------------------------

bool HasValue(const QString& text) { return !Trim(text).isEmpty(); }

bool IsEmptyValue(const QString& text) {
  // Trimmed as Trim trims, without a copy: it is asked for every field of
  // every song read.
  QStringView t(text);
  while (!t.isEmpty() && t.front().unicode() <= 32) t = t.sliced(1);
  while (!t.isEmpty() && t.back().unicode() <= 32) t.chop(1);
  return t.isEmpty() || t == kNoValue;
}

QString ValueOrDefault(const QString& text, const QString& fallback) { return HasValue(text) ? text : fallback; }

QString ValueOrFallback(const QString& a, const QString& b) { return a.isEmpty() ? b : a; }

qsizetype TextContains(const QString& sub, const QString& text) {
  if (IsEmptyValue(text)) return 0;
  return Pos(sub.toLower(), text.toLower());
}

QStringList SplitOnce(const QString& text, QChar separator) {
  const QString t = Trim(text);
  const qsizetype at = t.indexOf(separator);
  if (at < 0) return {t, QString()};
  return {t.left(at), t.mid(at + 1)};
}

QStringList SplitText(const QString& text, QChar separator) {
  QStringList parts;
  qsizetype start = 0;
  for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
    parts.append(text.mid(start, at - start));
    start = at + 1;
  }
  if (start < text.size()) parts.append(text.mid(start));
  return parts;
}

QString StripQuotes(const QString& text) {
  QString t = text;
  if (t.size() < 2) return t;  // "" and a lone quote stay as they are
  if (t.startsWith(u'"')) t.remove(0, 1);
  if (t.endsWith(u'"')) t.chop(1);
  return t;
}

namespace {
// A word starts after these, as it does after an opening bracket or the
// double quote: the opening quotes and marks of other languages too
// (« ‹ “ „ ‘ ¿ ¡), so "«зима»" and "¿qué?" take their capital.
bool StartsWord(QChar c) {
  static const QString kSeparators = QStringLiteral(" &(-<[{\",./\\_\u00AB\u2039\u201C\u201E\u2018\u00BF\u00A1");
  return kSeparators.contains(c);
}
bool IsApostrophe(QChar c) { return c == u'\'' || c == u'`' || c == u'\u00B4'; }
}  // namespace

QString ProperCaseName(const QString& text) {
  if (text.isEmpty()) return text;
  constexpr qsizetype kTreated = 260;
  // Only the first 260 characters are capitalised; a longer name keeps the rest in lower case.
  const QString lower = text.toLower();
  const QString head = lower.left(kTreated);
  const QString upper = text.left(kTreated).toUpper();
  QString out = lower;
  const qsizetype last = std::min<qsizetype>(head.size(), kTreated - 1);  // 0-based i < last
  auto at = [&](qsizetype i) { return i < head.size() ? head[i] : QChar(); };
  bool wordStart = true;
  for (qsizetype i = 0; i < last; ++i) {
    if (wordStart && i == 0) {
      out[i] = upper[i];
    } else if (wordStart && !at(i + 1).isDigit()) {
      out[i] = upper[i];
    } else if (i > 0 && head[i - 1] == u'\'' && head[i] == u'\'' && i + 1 < head.size()) {
      out[i + 1] = upper[i + 1];
    }
    wordStart = StartsWord(head[i]) && !IsApostrophe(at(i + 1));
  }
  const qsizetype nul = out.indexOf(QChar(0));
  if (nul >= 0) out.truncate(nul);
  out.replace(QStringLiteral(" Dj "), QStringLiteral(" DJ "));
  return Trim(out);
}

std::int64_t HexToInt64(const QByteArray& hex) {
  static const QByteArray kDigits = QByteArrayLiteral("0123456789ABCDEF");
  std::uint64_t value = 0;
  for (char c : hex) {
    const qsizetype digit = kDigits.indexOf(c);
    if (digit < 0) throw std::invalid_argument(std::string("Invalid hex character ") + c);
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return static_cast<std::int64_t>(value);
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool TextIsTrue(const QString& text) { return !text.isEmpty() && (text[0] == u'T' || text[0] == u't'); }

QString JoinNumberTotal(const QString& number, const QString& total) {
  return Trim(total).isEmpty() ? number : number + u'/' + total;
}

// --- Track and disc numbers ----------------------------------------------------

namespace {
// The trimmed number before "/" and the trimmed total after it.
void SplitNumberTotal(const QString& text, QString& number, QString& total) {
  const QString t = Trim(text);
  const qsizetype slash = t.indexOf(u'/');
  number = Trim(slash < 0 ? t : t.left(slash));
  total = slash < 0 ? QString() : Trim(t.mid(slash + 1));
}

QString PadToTwo(const QString& number) { return number.size() == 1 ? u'0' + number : number; }
}  // namespace

QString TwoDigitNumber(const QString& text) {
  // One or two digits alone, as most tags store a track, need no splitting.
  const auto digit = [&](qsizetype i) { return text[i] >= u'0' && text[i] <= u'9'; };
  if (text.size() == 2 && digit(0) && digit(1)) return text;
  if (text.size() == 1 && digit(0)) return text == u"0" ? QString() : u'0' + text;
  QString number, total;
  SplitNumberTotal(text, number, total);
  if (number == kNoValue || number == u"0") return {};
  if (number.size() > 2) return number.right(2);
  return PadToTwo(number);
}

QString PadTrackNumber(const QString& text, int width) {
  QString number, total;
  SplitNumberTotal(text, number, total);
  // An unset track stays unset rather than turning into zeros in a file name.
  if (number.isEmpty() || number == kNoValue) return {};
  if (width > 0) number = QString(width, u'0').append(number).right(width);
  if (number == u"0") return {};
  return PadToTwo(number);
}

QString TwoDigitTotal(const QString& text) {
  QString number, total;
  SplitNumberTotal(text, number, total);
  if (total.isEmpty() || total == kNoValue || total == u"0") return {};
  return PadToTwo(total);
}

QString DiscFromTrackNumber(const QString& text) {
  QString number, total;
  SplitNumberTotal(text, number, total);
  std::int64_t n = 0;
  if (!TryParseInt64(number, n)) n = 0;
  const std::int64_t disc = n > 100 ? (n - 1) / 100 : 0;  // smallest d with n - 100 d <= 100
  if (disc == 0) return {};
  return PadToTwo(QString::number(disc));
}

// --- Ratings ------------------------------------------------------------------

QByteArray StarsToPopmByte(int stars) {
  static const unsigned char kBytes[] = {1, 64, 128, 196, 255};
  if (stars < 1 || stars > 5) return {};
  return QByteArray(1, static_cast<char>(kBytes[stars - 1]));
}

int RatingToStars(const QString& text) {
  if (Trim(text) == u"L") return 0;
  // A popularimeter read as text holds the e-mail, a NUL and the rating byte.
  // The byte may be a control character (1 is one star), so it is not trimmed away.
  const qsizetype nul = text.indexOf(QChar(0));
  const QString after = nul < 0 ? QString() : text.mid(nul + 1);
  QString part = after.isEmpty() ? (nul < 0 ? text : text.left(nul)) : after;
  if (part.size() > 1) part = Trim(part);
  if (part.isEmpty()) return 0;
  int number = 0;
  if (TryParseInt(part, number) && number >= 0 && number <= 5) return number;
  const int c = part[0].unicode() & 0xFF;
  if (c <= 5) return c;
  if (c < 128) return 2;
  if (c <= 195) return 3;
  if (c == 255) return 5;
  return 4;
}

QByteArray StarsToPercentText(int stars) {
  if (stars == 0) return {};
  return QByteArray::number(stars * 20);
}

int PercentToStars(const QString& text) {
  int number = 0;
  if (!TryParseInt(text, number)) number = 0;
  const int stars = number < 11 ? number : number / 20;
  return std::clamp(stars, 0, 5);
}

// --- Replay gain -----------------------------------------------------------------

int ParseReplayGain(const QString& text) {
  if (text == u"9999") return kNoReplayGain;
  QString t = text;  // copied below only where something changes
  if (t.contains(QLatin1String("dB"))) t.remove(QStringLiteral("dB"));
  t = Trim(t);
  if (t.contains(u',')) t = Trim(t.replace(u',', u'.'));
  if (t.isEmpty()) return kNoReplayGain;
  bool ok = false;
  const double db = t.toDouble(&ok);  // always "." as separator, whatever the locale
  if (!ok || !std::isfinite(db)) return 0;
  const std::int64_t hundredths = RoundHalfEven(db * 100.0);
  if (hundredths < std::numeric_limits<int>::min() || hundredths > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(hundredths);
}

QString FormatReplayGain(int hundredths) {
  if (hundredths == kNoReplayGain) return {};
  const std::int64_t v = hundredths;
  const std::int64_t magnitude = v < 0 ? -v : v;
  return QStringLiteral("%1%2.%3 dB")
      .arg(v < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 100)
      .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// --- Sample rate and time -------------------------------------------------------------

QString FormatSampleRate(std::int64_t hz) {
  const QString d = QString::number(hz / 100);
  if (d.size() == 3) return d.left(2) + u'.' + d.mid(2, 1);
  if (d.size() < 5) return QString::number(hz);
  return QString::number(hz / 1000);
}

QString FormatSeconds(std::int64_t seconds) {
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60 - hours * 60;
  const std::int64_t rest = seconds % 60;
  auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  QString out = hours > 0 ? two(hours) + u':' + two(minutes) + u':' + two(rest) : two(minutes) + u':' + two(rest);
  if (out.startsWith(u'0')) out[0] = u' ';
  return out;
}

QString FormatMilliseconds(bool showMs, std::int64_t ms) {
  const std::int64_t hours = ms / 3600000;
  const std::int64_t minutes = ms / 60000;
  const std::int64_t seconds = ms / 1000 % 60;
  const std::int64_t millis = ms % 1000;
  auto pad = [](std::int64_t v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
  if (!showMs) {
    if (ms < 3600000) return QStringLiteral("%1:%2").arg(minutes).arg(pad(seconds, 2));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(pad(minutes % 60, 2), pad(seconds, 2));
  }
  if (ms <= 3599999) return QStringLiteral("%1:%2.%3").arg(minutes).arg(pad(seconds, 2), pad(millis, 3));
  return QStringLiteral("%1:%2:%3.%4").arg(hours).arg(pad(minutes % 60, 2), pad(seconds, 2), pad(millis, 3));
}

// --- Encodings ------------------------------------------------------------------------

QByteArray Utf8EncodeSafe(const QString& text) { return text.toUtf8(); }

namespace {
bool IsAsciiBytes(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

bool IsValidUtf8(const QByteArray& bytes) {
  // ASCII is UTF-8 as it stands; most tag values are ASCII.
  if (IsAsciiBytes(bytes)) return true;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(bytes);
  return !decoder.hasError() && decoded.toUtf8() == bytes;
}

QString Utf8DecodeText(const QString& text) {
  // Only text that fits the ANSI page can be UTF-8 bytes that were read as ANSI.
  if (!FitsAnsi(text)) return text;
  const QByteArray bytes = TextToAnsi(text);
  if (!IsValidUtf8(bytes)) return text;
  return QString::fromUtf8(bytes);
}

QString DecodeTagText(const QByteArray& bytes) {
  QByteArray value = bytes;
  if (value.size() > 2) {
    if (value.startsWith('"')) value.remove(0, 1);
    if (value.endsWith('"')) value.chop(1);
  }
  const QString ansi = AnsiToText(value);
  if (value.size() <= 2 || IsEmptyValue(ansi)) return ansi;
  const qsizetype bom = static_cast<unsigned char>(value[0]) == 0xFF   ? 0
                        : static_cast<unsigned char>(value[1]) == 0xFF ? 1
                                                                       : -1;
  if (bom >= 0) {
    QString text;
    for (qsizetype i = bom + 2; i + 1 < value.size(); i += 2)
      text.append(QChar(
          static_cast<char16_t>(static_cast<unsigned char>(value[i]) | static_cast<unsigned char>(value[i + 1]) << 8)));
    return text;
  }
  // ASCII reads the same either way: the text made above stands.
  if (IsAsciiBytes(value)) return ansi;
  if (IsValidUtf8(value)) return QString::fromUtf8(value);
  return Trim(ansi);
}

QString DecodeUtf8TagText(const QByteArray& bytes) {
  // The short-value and quote rules of DecodeTagText guess at undeclared bytes;
  // here they would turn a one-letter "Ñ" into two ANSI characters and strip a
  // title's own quotes, and a save would then write that damage back.
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes);
  return DecodeTagText(bytes);
}

QString JoinTagValues(QString text) {
  while (text.endsWith(QChar(0))) text.chop(1);
  return text.replace(QChar(0), u'/');
}

}  // namespace core
