/*
 * Pins down the core text helpers: one-based positions and ranges that are clamped instead of
 * failing, trimming that also removes control characters, ASCII-only lowercasing, round-half-even,
 * strict integer parsing, and division that truncates.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

using namespace core;

TEST(TextHelpers, CopyClampsEveryRange) {
  const QString t = QStringLiteral("abcdef");
  // Index is one-based. For example {-5, 10} covers positions -5 to 4, which is clamped to 1 to 4
  // and gives "abcd". {0, 2} keeps only position 1, and a count of zero or less gives an empty
  // result.
  const struct {
    qsizetype index, count;
    const char* out;
  } cases[] = {{1, 3, "abc"}, {4, 100, "def"}, {7, 1, ""}, {0, 2, "a"}, {-5, 10, "abcd"},
               {2, 0, ""},    {2, -1, ""},     {6, 1, "f"}, {100, 100, ""}};
  for (const auto& c : cases) EXPECT_EQ(Copy(t, c.index, c.count), QString::fromUtf8(c.out)) << c.index << "," << c.count;
  // Byte arrays follow the same rule: positions 2 to 6 are clamped to 2 and 3, giving "yz".
  EXPECT_EQ(Copy(QByteArray("xyz"), 2, 5), QByteArray("yz"));
  // CopyFrom takes the one-based index through to the end, so 3 gives "cdef"; a null string stays
  // null.
  EXPECT_EQ(CopyFrom(t, 3), QStringLiteral("cdef"));
  EXPECT_EQ(CopyFrom(QString(), 3), QString());
}

TEST(TextHelpers, PosIsOneBased) {
  // The needle comes first and the haystack second; a miss or an empty needle gives 0.
  EXPECT_EQ(Pos(QStringLiteral("cd"), QStringLiteral("abcd")), 3);
  EXPECT_EQ(Pos(QStringLiteral("x"), QStringLiteral("abcd")), 0);
  EXPECT_EQ(Pos(QString(), QStringLiteral("abcd")), 0);
  EXPECT_EQ(Pos(QChar(u'a'), QStringLiteral("abcd")), 1);
  EXPECT_EQ(Pos(QByteArray("TAG"), QByteArray("xxTAG")), 3);
}

TEST(TextHelpers, TrimTakesControlCharactersToo) {
  // The explicit length 8 keeps the embedded NUL. The tab, NUL and 0x1F at the ends are trimmed,
  // while the inner space stays.
  EXPECT_EQ(Trim(QString::fromLatin1(" \t\0a b\x1F ", 8)), QStringLiteral("a b"));
  EXPECT_EQ(TrimRight(QStringLiteral("  a  ")), QStringLiteral("  a"));
  EXPECT_EQ(TrimLeft(QStringLiteral("  a  ")), QStringLiteral("a  "));
  // Only A to Z are lowered; É is left as it is.
  EXPECT_EQ(AsciiLower(QString::fromUtf8("ABC É")), QString::fromUtf8("abc É"));
}

// Exact halves go to the even neighbour, so 2.5 and -2.5 give 2 and -2, while 2.5001 gives 3 and
// -7.7 gives -8 as usual.
TEST(TextHelpers, RoundHalfEven) {
  const struct {
    double in;
    std::int64_t out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-7.7, -8}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(TextHelpers, IntegerParsing) {
  int v = 0;
  // Spaces around the number are accepted.
  EXPECT_TRUE(TryParseInt(QStringLiteral(" 42 "), v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(TryParseInt(QStringLiteral("-7"), v));
  EXPECT_EQ(v, -7);
  EXPECT_FALSE(TryParseInt(QStringLiteral("4x"), v));
  EXPECT_FALSE(TryParseInt(QStringLiteral(""), v));
  // A value outside the int range fails instead of wrapping.
  EXPECT_FALSE(TryParseInt(QStringLiteral("99999999999"), v));
  EXPECT_EQ(StrToIntDef(QStringLiteral("abc"), 9), 9);
  // Div truncates toward zero, so -3.5 becomes -3, and Mod keeps the dividend's sign: -7 = 2 × -3
  // + -1.
  EXPECT_EQ(Div(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
}
