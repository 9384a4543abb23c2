/*
 * Checks the byte-to-text code page both ways. Every byte survives a round trip, some high bytes
 * become letters, and bytes the page leaves undefined come back as the code point of the same
 * value. Text outside the page turns into one '?' per character.
 */
#include "core/ansi_codec.h"

#include <gtest/gtest.h>

using namespace core;

TEST(AnsiCodec, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = AnsiToText(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(TextToAnsi(text), all);
  EXPECT_TRUE(FitsAnsi(text));
}

TEST(AnsiCodec, HighControlsAndUndefinedBytes) {
  EXPECT_EQ(AnsiToText(QByteArray("\x80\x8A\x9F")), QString::fromUtf8("€ŠŸ"));
  // Bytes with no letter in the page map to the code point of equal value.
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(AnsiToText(QByteArray(1, static_cast<char>(b)))[0].unicode(), b);
  EXPECT_EQ(AnsiToText(QByteArray("\xE9")), QString::fromUtf8("é"));
}

TEST(AnsiCodec, UnmappableCharactersBecomeOneQuestionMark) {
  EXPECT_EQ(TextToAnsi(QString::fromUtf8("a日b")), QByteArray("a?b"));
  EXPECT_EQ(TextToAnsi(QString::fromUtf8("x😀y")), QByteArray("x?y"));  // one mark per surrogate pair
  EXPECT_EQ(TextToAnsi(QString(QChar(0x0080))), QByteArray("?"));       // C1 0x80 is not in the page
  EXPECT_FALSE(FitsAnsi(QString::fromUtf8("Ā")));
  EXPECT_TRUE(FitsAnsi(QString::fromUtf8("€uro")));
}
