#include "core/crc.h"

#include <gtest/gtest.h>

using namespace core;

TEST(CrcOfWideText, KnownValues) {
  EXPECT_EQ(CrcOfWideText(QStringLiteral("abc")), QStringLiteral("526A854F"));
  EXPECT_EQ(CrcOfWideText(QString()), QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(CrcOfWideTextValue(QStringLiteral("abc")), 0x526A854Fu);
}

TEST(CrcOfWideText, ShapeAndSensitivity) {
  // Always 8 upper-case digits, leading zeros kept.
  for (const QString& s : {QStringLiteral("a"), QStringLiteral("/music/x - y - z"), QString::fromUtf8("日本語")}) {
    const QString crc = CrcOfWideText(s);
    EXPECT_EQ(crc.size(), 8) << s.toStdString();
    EXPECT_EQ(crc, crc.toUpper());
  }
  // The high byte of each UTF-16 unit takes part: these differ only there.
  EXPECT_NE(CrcOfWideText(QString(QChar(0x0041))), CrcOfWideText(QString(QChar(0x0141))));
  EXPECT_NE(CrcOfWideText(QStringLiteral("ab")), CrcOfWideText(QStringLiteral("ba")));
}

// The album key hashes its pieces one after another, lowering A..Z on the
// way: the value must be that of the joined, lowered text.
TEST(CrcOfWideText, PiecesGiveTheValueOfTheWhole) {
  const QString a = QStringLiteral("Folder ÄB"), b = QStringLiteral(" - "), c = QString::fromUtf8("Zoë XYZ 日本");
  std::uint32_t crc = ContinueCrcOfWideText(kCrcStart, a);
  crc = ContinueCrcOfWideText(crc, b);
  EXPECT_EQ(ContinueCrcOfWideText(crc, c), CrcOfWideTextValue(a + b + c));
  std::uint32_t lowered = kCrcStart;
  for (const QString& piece : {a, b, c}) lowered = ContinueCrcOfWideText(lowered, piece, true);
  EXPECT_EQ(CrcText(lowered), CrcOfWideText(QString::fromUtf8("folder Äb - zoë xyz 日本")));
  EXPECT_EQ(CrcText(0x0000ABCDu), QStringLiteral("0000ABCD"));
}
