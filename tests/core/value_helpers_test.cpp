/*
 * Checks the core text, track-number, rating, replay-gain, time-formatting and encoding helpers by
 * feeding fixed inputs and comparing with expected output. Most tests are tables of rows walked by
 * one loop, and each row's input goes into the failure message so a failing row names itself. The
 * tests share no state and may run in any order.
 */
#include "core/value_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace core;

namespace {
// Decodes the literal as UTF-8, so the accented and Cyrillic rows below read as written rather
// than as single bytes.
QString S(const char* text) { return QString::fromUtf8(text); }
}  // namespace

// An empty value is blank or a lone dash after trimming, yet HasValue only rejects whitespace and
// counts the dash as set. ValueOrDefault falls back on blank text, while ValueOrFallback falls
// back only on the exact empty string, so a single space is kept.
TEST(TextValues, EmptyAndSetValues) {
  EXPECT_TRUE(IsEmptyValue(S(" - ")));
  EXPECT_TRUE(IsEmptyValue(S("")));
  EXPECT_TRUE(IsEmptyValue(S(" \t")));
  EXPECT_FALSE(IsEmptyValue(S("--")));
  EXPECT_TRUE(HasValue(S(" - ")));
  EXPECT_FALSE(HasValue(S("   ")));
  EXPECT_EQ(ValueOrDefault(S("  "), S("x")), S("x"));
  EXPECT_EQ(ValueOrDefault(S(" a "), S("x")), S(" a "));
  EXPECT_EQ(ValueOrFallback(S(" "), S("b")), S(" "));
  EXPECT_EQ(ValueOrFallback(S(""), S("b")), S("b"));
}

// TextContains gives the 1-based position of the first argument inside the second, or 0 when it is
// absent; a dash as the second argument counts as unset. "ROCK" is found at the sixth character of
// "Hard rock" whatever the case, and "É" matches "é" at 4, so the case folding goes beyond ASCII.
TEST(TextValues, TextContainsIgnoresCaseAndUnsetText) {
  EXPECT_EQ(TextContains(S("ab"), S("-")), 0);
  EXPECT_EQ(TextContains(S("ROCK"), S("Hard rock")), 6);
  EXPECT_EQ(TextContains(S("jazz"), S("Hard rock")), 0);
  EXPECT_EQ(TextContains(S("É"), S("café")), 4);
}

// SplitText keeps empty fields between separators and before the first one, but drops one trailing
// empty field: "a;;b;" gives three parts and ";a" two. SplitOnce trims the whole text, cuts at the
// first separator only and always returns two parts, the second empty without a separator; it does
// not trim the parts, as "a = b" shows.
TEST(TextValues, Splitting) {
  EXPECT_EQ(SplitText(S("a;;b;"), u';'), (QStringList{S("a"), S(""), S("b")}));
  EXPECT_TRUE(SplitText(S(""), u';').isEmpty());
  EXPECT_EQ(SplitText(S("a"), u';'), QStringList{S("a")});
  EXPECT_EQ(SplitText(S(";a"), u';'), (QStringList{S(""), S("a")}));
  EXPECT_EQ(SplitOnce(S(" a=b=c "), u'='), (QStringList{S("a"), S("b=c")}));
  EXPECT_EQ(SplitOnce(S(" a "), u'='), (QStringList{S("a"), S("")}));
  EXPECT_EQ(SplitOnce(S("a = b"), u'='), (QStringList{S("a "), S(" b")}));
}

// StripQuotes removes a leading quote even without a closing one, but a lone quote stays.
// TextIsTrue accepts "true" and "T" but not "1". JoinNumberTotal appends "/total" only for a
// non-blank total and keeps that total's spaces.
TEST(TextValues, QuotesBooleansAndJoins) {
  EXPECT_EQ(StripQuotes(S("\"abc\"")), S("abc"));
  EXPECT_EQ(StripQuotes(S("\"abc")), S("abc"));
  EXPECT_EQ(StripQuotes(S("\"")), S("\""));
  EXPECT_EQ(StripQuotes(S("")), S(""));
  EXPECT_EQ(BoolText(true), S("True"));
  EXPECT_EQ(BoolText(false), S("False"));
  EXPECT_TRUE(TextIsTrue(S("true")));
  EXPECT_TRUE(TextIsTrue(S("T")));
  EXPECT_FALSE(TextIsTrue(S("")));
  EXPECT_FALSE(TextIsTrue(S("1")));
  EXPECT_EQ(JoinNumberTotal(S("3"), S(" 12")), S("3/ 12"));
  EXPECT_EQ(JoinNumberTotal(S("3"), S("  ")), S("3"));
}

// The rows cover word starts after spaces, slashes, brackets and opening quotes; apostrophes
// inside words; digits; "DJ" in capitals; all-capital input lowered first; and trimming.
TEST(TextValues, ProperCaseName) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"the big band", "The Big Band"},
      {"don't stop", "Don't Stop"},
      {"live/dead", "Live/Dead"},
      {"a 2nd try", "A 2nd Try"},
      {"THE DOORS", "The Doors"},
      {"mix by dj shadow", "Mix By DJ Shadow"},
      {"(live) [remix]", "(Live) [Remix]"},
      {"rock 'n' roll", "Rock 'n' Roll"},
      {"o''brien", "O''Brien"},
      {"  padded  ", "Padded"},
      {"émile zola", "Émile Zola"},
      // Opening quotes and marks of other languages start a word as the double quote does.
      {"северное сияние «зима»", "Северное Сияние «Зима»"},
      {"‹petit› „wort“ “word” ‘quote’ ¿qué? ¡olé!", "‹Petit› „Wort“ “Word” ‘Quote’ ¿Qué? ¡Olé!"},
      {"«'tis»", "«'tis»"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProperCaseName(S(c.in)), S(c.out)) << c.in;
  // Names longer than the treated width keep their tail, in lower case.
  const QString longName = QString(300, u'a');
  // Only the length and the first letter are checked: a 300-letter name must come back at full
  // size with its first letter raised.
  const QString proper = ProperCaseName(longName);
  EXPECT_EQ(proper.size(), 300);
  EXPECT_EQ(proper[0], u'A');
}

// Only upper-case hex digits are read, an empty string gives 0, and the largest signed 64-bit
// value parses exactly; any other character throws std::invalid_argument whose message names it.
TEST(TextValues, HexToInt64) {
  EXPECT_EQ(HexToInt64("00FF"), 255);
  EXPECT_EQ(HexToInt64(""), 0);
  EXPECT_EQ(HexToInt64("7FFFFFFFFFFFFFFF"), INT64_MAX);
  try {
    HexToInt64("0a");
    FAIL() << "lower-case digit accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid hex character a");
  }
}

// The number and total are split at the slash and trimmed, and each keeps its last two characters
// with a leading zero added: "123" gives "23", "7" gives "07". A number of "0", a dash or nothing
// gives empty while "00" stays; a total of "0" or "-" is dropped. Non-digits pass, so "a" becomes
// "0a".
TEST(TrackNumbers, TwoDigitNumberAndTotal) {
  const struct {
    const char* in;
    const char* number;
    const char* total;
  } cases[] = {
      {"7/12", "07", "12"}, {"123", "23", ""}, {"7", "07", ""},  {"00", "00", ""},   {"0", "", ""},
      {"-", "", ""},        {"", "", ""},      {" 3 / 9 ", "03", "09"}, {"12/0", "12", ""}, {"1/-", "01", ""},
      {"12", "12", ""},     {"07", "07", ""},  {"9", "09", ""},  {" 7", "07", ""},  {"7 ", "07", ""},
      {"1a", "1a", ""},     {"a", "0a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TwoDigitNumber(S(c.in)), S(c.number)) << c.in;
    EXPECT_EQ(TwoDigitTotal(S(c.in)), S(c.total)) << c.in;
  }
}

// A longer number is cut to its last width characters ("1234" at 3 gives "234"). Width 0 pads to
// two without cutting ("7" gives "07", "123" stays). "0" gives empty at width 0 but "00" at width
// 2, and the total after a slash is dropped.
TEST(TrackNumbers, PadTrackNumber) {
  const struct {
    const char* in;
    int width;
    const char* out;
  } cases[] = {
      {"7", 3, "007"}, {"0", 2, "00"}, {"123", 0, "123"}, {"7", 0, "07"}, {"0", 0, ""},
      {"1234", 3, "234"}, {"5/10", 2, "05"}, {"-", 3, ""}, {"", 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PadTrackNumber(S(c.in), c.width), S(c.out)) << c.in << " " << c.width;
}

// The rows follow disc = (n − 1) / 100 in two digits, empty when that is 0: 200 gives 199 / 100 =
// 1, "01"; 100 gives 0, empty. "305/320" uses the part before the slash.
TEST(TrackNumbers, DiscFromTrackNumber) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"100", ""}, {"1", ""}, {"101", "01"}, {"200", "01"}, {"201", "02"},
               {"1205", "12"}, {"0", ""}, {"abc", ""}, {"305/320", "03"}, {"-5", ""}};
  for (const auto& c : cases) EXPECT_EQ(DiscFromTrackNumber(S(c.in)), S(c.out)) << c.in;
}

TEST(Ratings, StarsAndPopularimeterBytes) {
  // Expected popularimeter byte for one to five stars, indexed by stars − 1.
  const int bytes[] = {1, 64, 128, 196, 255};
  for (int stars = 1; stars <= 5; ++stars) {
    const QByteArray b = StarsToPopmByte(stars);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(static_cast<unsigned char>(b[0]), bytes[stars - 1]);
    // A popularimeter byte read back through the byte-to-text conversion gives the stars again.
    EXPECT_EQ(RatingToStars(QString(QChar(bytes[stars - 1]))), stars);
  }
  EXPECT_TRUE(StarsToPopmByte(0).isEmpty());
  EXPECT_TRUE(StarsToPopmByte(6).isEmpty());
}

// "L" means no rating, and the part after a NUL is read when something follows it. Digits 1 to 5
// are stars; single characters such as 196 and 150 are read as popularimeter bytes; 7, 20, 100 and
// "abc" all give 2 stars.
TEST(Ratings, RatingToStars) {
  EXPECT_EQ(RatingToStars(S("L")), 0);
  EXPECT_EQ(RatingToStars(S(" L ")), 0);
  EXPECT_EQ(RatingToStars(S("3")), 3);
  EXPECT_EQ(RatingToStars(S("")), 0);
  EXPECT_EQ(RatingToStars(S("abc") + QChar(0) + S("4")), 4);
  EXPECT_EQ(RatingToStars(S("abc") + QChar(0)), 2);  // nothing after the NUL: the part before counts
  EXPECT_EQ(RatingToStars(QString(QChar(196))), 4);
  EXPECT_EQ(RatingToStars(QString(QChar(150))), 3);
  EXPECT_EQ(RatingToStars(S("7")), 2);
  EXPECT_EQ(RatingToStars(S("20")), 2);
  EXPECT_EQ(RatingToStars(S("100")), 2);
}

// StarsToPercentText writes stars × 20, nothing for 0. PercentToStars gives 3 for "60" (60 / 20)
// and keeps "3" as 3 stars, holds 255 at 5, gives 5 for "10", and gives 0 for negative or
// non-numeric text.
TEST(Ratings, PercentTexts) {
  EXPECT_EQ(StarsToPercentText(0), QByteArray());
  EXPECT_EQ(StarsToPercentText(3), QByteArray("60"));
  const struct {
    const char* in;
    int stars;
  } cases[] = {{"3", 3}, {"60", 3}, {"100", 5}, {"x", 0}, {"", 0}, {"10", 5}, {"255", 5}, {"-40", 0}};
  for (const auto& c : cases) EXPECT_EQ(PercentToStars(S(c.in)), c.stars) << c.in;
}

// ParseReplayGain returns hundredths of a decibel, taking a comma or point, a sign and an optional
// "dB" with or without a space: "+1,5 dB" gives 150. 9999 marks an unset gain and comes from empty
// text or a bare "dB"; "abc" and the out-of-range "1e99" give 0. FormatReplayGain writes two
// decimals and "dB", keeps the sign below one decibel and writes 9999 as empty text, so the pair
// round-trips.
TEST(ReplayGain, ParseAndFormat) {
  const struct {
    const char* in;
    int hundredths;
  } cases[] = {{"+1,5 dB", 150}, {"9999", 9999}, {"", 9999},     {" dB ", 9999},  {"abc", 0},
               {"-6.52 dB", -652}, {"-6.52dB", -652}, {"2.5", 250}, {"1e99", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseReplayGain(S(c.in)), c.hundredths) << c.in;
  EXPECT_EQ(FormatReplayGain(9999), S(""));
  EXPECT_EQ(FormatReplayGain(5), S("0.05 dB"));
  EXPECT_EQ(FormatReplayGain(-652), S("-6.52 dB"));
  EXPECT_EQ(FormatReplayGain(-5), S("-0.05 dB"));
  EXPECT_EQ(FormatReplayGain(1200), S("12.00 dB"));
  EXPECT_EQ(ParseReplayGain(FormatReplayGain(-1234)), -1234);
}

// Some rates print as kilohertz with one decimal cut off, not rounded (22050 gives "22.0", 11025
// "11.0"); 8000 and 192000 print as plain hertz, and 1000000 as "1000".
TEST(Formatting, SampleRate) {
  const struct {
    std::int64_t hz;
    const char* out;
  } cases[] = {{44100, "44.1"}, {96000, "96.0"}, {8000, "8000"}, {192000, "192000"},
               {22050, "22.0"}, {11025, "11.0"}, {1000000, "1000"}, {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSampleRate(c.hz), S(c.out)) << c.hz;
}

// FormatSeconds pads its first field to two characters with a space (65 gives " 1:05", 3725 "
// 1:02:05"). FormatMilliseconds does not pad, shows three decimals only when asked, and adds hours
// only from 3600000 ms, so 3599999 still gives "59:59".
TEST(Formatting, Time) {
  EXPECT_EQ(FormatSeconds(65), S(" 1:05"));
  EXPECT_EQ(FormatSeconds(3725), S(" 1:02:05"));
  EXPECT_EQ(FormatSeconds(5), S(" 0:05"));
  EXPECT_EQ(FormatSeconds(600), S("10:00"));
  EXPECT_EQ(FormatSeconds(36000), S("10:00:00"));
  EXPECT_EQ(FormatMilliseconds(false, 3600000), S("1:00:00"));
  EXPECT_EQ(FormatMilliseconds(false, 3599999), S("59:59"));
  EXPECT_EQ(FormatMilliseconds(false, 0), S("0:00"));
  EXPECT_EQ(FormatMilliseconds(true, 61001), S("1:01.001"));
  EXPECT_EQ(FormatMilliseconds(true, 3599999), S("59:59.999"));
  EXPECT_EQ(FormatMilliseconds(true, 3723004), S("1:02:03.004"));
}

// A UTF-16 byte-order mark is honoured even after a stray leading byte; otherwise valid UTF-8 is
// used, and any other bytes are read as ANSI and trimmed. Surrounding double quotes come off, and
// an embedded NUL survives.
TEST(Encodings, DecodeTagText) {
  EXPECT_EQ(DecodeTagText(QByteArray("\"-\"")), S("-"));
  EXPECT_EQ(DecodeTagText(QByteArray("\xFF\xFE\x41\x00", 4)), S("A"));
  EXPECT_EQ(DecodeTagText(QByteArray("x\xFF\xFE\x41\x00\x42\x00", 7)), S("AB"));
  EXPECT_EQ(DecodeTagText(QByteArray("caf\xC3\xA9")), S("café"));
  EXPECT_EQ(DecodeTagText(QByteArray(" caf\xE9 ")), S("café"));  // not UTF-8: ANSI, trimmed
  EXPECT_EQ(DecodeTagText(QByteArray("\x80\x99")), QString::fromUtf8("€™"));  // short: ANSI
  EXPECT_EQ(DecodeTagText(QByteArray("\"Rock\"")), S("Rock"));
  EXPECT_EQ(DecodeTagText(QByteArray()), S(""));
  // ASCII reads as UTF-8 would read it: spaces and control bytes stay.
  EXPECT_EQ(DecodeTagText(QByteArray(" Rock\x01 ")), S(" Rock\x01 "));
  EXPECT_EQ(DecodeTagText(QByteArray("a\0b", 3)), QString::fromLatin1("a\0b", 3));
}

// Formats that declare UTF-8: every valid UTF-8 value decodes as it stands;
// only bytes that are not UTF-8 fall back to the undeclared rules.
TEST(Encodings, DecodeUtf8TagTextTrustsTheDeclaredEncoding) {
  // Unlike DecodeTagText, valid UTF-8 keeps its quotes and padding here; only the last three rows,
  // which are not valid UTF-8, take the ANSI or byte-order-mark path.
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {QByteArray("\xC3\x91"), S("Ñ")},           // one character in two bytes, not "Ã‘"
      {QByteArray("\xC3\x91\xC3\x96"), S("ÑÖ")},  // two characters in four bytes
      {QByteArray("Ab"), S("Ab")},
      {QByteArray("A"), S("A")},
      {QByteArray("Plain ASCII"), S("Plain ASCII")},
      {QByteArray("\"Heroes\""), S("\"Heroes\"")},  // its own quotes stay
      {QByteArray("\"-\""), S("\"-\"")},
      {QByteArray(" padded "), S(" padded ")},
      {QByteArray(), S("")},
      {QByteArray("\xD1"), S("Ñ")},                 // not UTF-8: ANSI
      {QByteArray(" caf\xE9 "), S("café")},         // not UTF-8: ANSI, trimmed
      {QByteArray("\xFF\xFE\x41\x00", 4), S("A")},  // not UTF-8: UTF-16 behind a BOM
  };
  // The row is named by the hex of its bytes, since the raw non-ASCII bytes would not print
  // readably.
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8TagText(c.bytes), c.text) << c.bytes.toHex().constData();
}

// Utf8EncodeSafe gives standard UTF-8 bytes, and Swap16 exchanges the two bytes of a 16-bit value.
// IsValidUtf8 accepts NUL and 0x7F but rejects an overlong NUL and an encoded surrogate.
TEST(Encodings, Utf8RoundTrips) {
  EXPECT_EQ(Utf8EncodeSafe(S("é€")), QByteArray("\xC3\xA9\xE2\x82\xAC"));
  // Text that holds UTF-8 bytes read as ANSI is repaired; other text is kept.
  EXPECT_EQ(Utf8DecodeText(QString::fromLatin1("caf\xC3\xA9")), S("café"));
  EXPECT_EQ(Utf8DecodeText(S("café")), S("café"));
  EXPECT_EQ(Utf8DecodeText(S("日本")), S("日本"));
  EXPECT_EQ(Swap16(0x1234), 0x3412);
  EXPECT_TRUE(IsValidUtf8("abc"));
  EXPECT_TRUE(IsValidUtf8(QByteArray("a\0\x7F", 3)));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong NUL
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // encoded surrogate
}
