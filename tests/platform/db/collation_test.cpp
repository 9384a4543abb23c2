/*
 * Tests the case-insensitive text comparisons behind the database collation. CompareNoCaseUtf8
 * works on UTF-8 bytes with explicit lengths, and CompareNoCase works on QStrings. Both must call
 * the same texts equal and put every pair in the same order, including bytes that are not valid
 * UTF-8. LikeMatch is checked for its wildcards, escapes and exact or case-folding mode.
 * EscapeLikePattern is checked for turning any text into a pattern that matches only that text.
 */
#include "platform/db/collation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

using platform::db::CompareNoCase;
using platform::db::CompareNoCaseUtf8;
using platform::db::EscapeLikePattern;
using platform::db::LikeMatch;

namespace {

// Gives the byte path the UTF-8 of two strings, so both paths can be compared on the same input.
int Utf8Compare(const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8();
  const QByteArray ub = b.toUtf8();
  return CompareNoCaseUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

// Only the sign of a comparison is compared, because the two paths may return different
// magnitudes.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

TEST(Collation, EqualTextsWithoutRegardToCase) {
  // The pairs cover ASCII, Latin letters with accents, Greek capitals against small letters, and
  // the empty pair; every pair must compare equal on both paths.
  const std::pair<const char*, const char*> equal[] = {
      {"abc", "ABC"}, {"Élan", "élan"}, {"ÉCOLE", "école"}, {"Ärger", "ärger"}, {"ΣΟΦΙΑ", "σοφια"}, {"", ""},
  };
  for (const auto& [a, b] : equal) {
    EXPECT_EQ(Utf8Compare(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a << " / " << b;
    EXPECT_EQ(CompareNoCase(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a << " / " << b;
  }
  // Folding case does not remove accents, so e and é stay unequal.
  EXPECT_NE(Utf8Compare(QStringLiteral("e"), QStringLiteral("é")), 0);  // accents still count
}

// The ASCII fast path over bytes must order exactly as the Unicode path over
// strings, or the file's index order and the cursor's placing of posted rows
// would disagree.
TEST(Collation, ByteAndStringPathsGiveOneOrder) {
  // "[" (0x5B) and "_" (0x5F) lie between 'Z' and 'a', so they reveal whether case is folded up or
  // down; the list also holds digits, "~", accented letters, prefixes and a null QString.
  const QStringList words = {QStringLiteral("_under"),
                             QStringLiteral("Zebra"),
                             QStringLiteral("apple"),
                             QStringLiteral("Apple"),
                             QStringLiteral("[x"),
                             QStringLiteral("a"),
                             QStringLiteral("ab"),
                             QStringLiteral("Éa"),
                             QStringLiteral("ea"),
                             QStringLiteral("z"),
                             QStringLiteral("~"),
                             QStringLiteral("9"),
                             QString()};
  for (const QString& a : words) {
    for (const QString& b : words) {
      // For every ordered pair, both paths must agree in sign, and swapping the arguments must
      // flip the sign of the byte path.
      EXPECT_EQ(Sign(Utf8Compare(a, b)), Sign(CompareNoCase(a, b))) << a.toStdString() << " / " << b.toStdString();
      EXPECT_EQ(Sign(Utf8Compare(a, b)), -Sign(Utf8Compare(b, a)));
    }
  }
  // Case folds to lower: "_" (0x5F) sorts before every letter.
  EXPECT_LT(Utf8Compare(QStringLiteral("_"), QStringLiteral("A")), 0);
  // A proper prefix sorts first after folding: "a" before "AB".
  EXPECT_LT(Utf8Compare(QStringLiteral("a"), QStringLiteral("AB")), 0);
}

// Texts that agree in an ASCII start and differ after it, in ASCII or not,
// and bytes that are no UTF-8: the byte comparison gives the order of the
// Unicode comparison of the decoded texts.
TEST(Collation, AsciiStartThenUnicodeGivesOneOrder) {
  // The texts share an ASCII start and then differ in ASCII, in multi-byte letters, or in bytes
  // that are no UTF-8, such as a lone 0xff or a lead byte 0xc3 with nothing after it.
  const QList<QByteArray> texts = {"abc",
                                   "ABC",
                                   "abcé",
                                   "ABCÉ",
                                   "abcÉx",
                                   "abcd",
                                   "abcD",
                                   "abc\xff",
                                   "abc\xffz",
                                   "abc\xc3",
                                   "abc\xef\xbb\xbfz",
                                   "\xef\xbb\xbf",
                                   "Élan",
                                   "élan",
                                   "élan ",
                                   "e",
                                   "ab\xce\xa3",
                                   "AB\xcf\x83",
                                   "ab~",
                                   "ab_",
                                   "",
                                   "abcé ",
                                   "Zoë",
                                   "zoe"};
  for (const QByteArray& a : texts) {
    for (const QByteArray& b : texts) {
      const int bytes = CompareNoCaseUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()));
      // The reference is the string order of the texts as QString::fromUtf8 decodes them, so
      // invalid bytes must order the way their decoded form does.
      EXPECT_EQ(Sign(bytes), Sign(CompareNoCase(QString::fromUtf8(a), QString::fromUtf8(b))))
          << a.toHex().constData() << " / " << b.toHex().constData();
    }
  }
}

TEST(Collation, LikePatterns) {
  struct Case {
    const char* pattern;
    const char* value;
    bool exact;
    bool match;
  };
  // In a pattern, % matches any run and _ matches one character, and a backslash makes the next
  // one literal; exact true keeps case, so "b%" misses "Beatles"; an empty pattern matches only an
  // empty value, and "%a%a%" needs two a's, so it matches "banana" but not "bad".
  const Case cases[] = {
      {"b%", "Beatles", false, true},
      {"b%", "Beatles", true, false},
      {"B%", "Beatles", true, true},
      {"%tle%", "Beatles", false, true},
      {"b_atles", "BEATLES", false, true},
      {"b_atles", "bxxatles", false, false},
      {"é%", "École", false, true},
      {"100\\%", "100%", false, true},
      {"100\\%", "1000", false, false},
      {"a\\_b", "a_b", false, true},
      {"a\\_b", "axb", false, false},
      {"%", "", false, true},
      {"", "", false, true},
      {"", "x", false, false},
      {"%a%a%", "banana", false, true},
      {"%a%a%", "bad", false, false},
      {"%z", "abc", false, false},
      {"a%c", "abbbc", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LikeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.value), c.exact), c.match)
        << c.pattern << " ~ " << c.value;
  }
  const QString literal = QStringLiteral("50% off_now\\");
  // The literal holds %, _ and a trailing backslash; once escaped, it matches itself, and the
  // second check shows that % and _ no longer act as wildcards.
  EXPECT_TRUE(LikeMatch(EscapeLikePattern(literal), literal, true));
  EXPECT_FALSE(LikeMatch(EscapeLikePattern(literal), QStringLiteral("50X offXnow\\"), true));
}
