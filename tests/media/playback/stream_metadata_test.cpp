/*
 * Checks how an ICY metadata block yields a stream title and how icy- header lines yield station
 * data. The cases fix the edge rules: a quoted semicolon, doubled quotes kept as they are, an
 * empty title that is present but empty, an unclosed quote, a NUL between lines, a Windows-1252
 * fallback for text that is not UTF-8, and nullopt when no StreamTitle key exists.
 */
#include "media/playback/stream_metadata.h"

#include <gtest/gtest.h>

namespace {

using namespace media::playback;

TEST(StreamMetadataTest, StreamTitles) {
  struct Case {
    QByteArray meta;
    std::optional<QString> title;
  } cases[] = {
      {"StreamTitle='Artist - Song';StreamUrl='http://x';", QStringLiteral("Artist - Song")},
      {"StreamTitle='Earth; Wind & Fire - September';", QStringLiteral("Earth; Wind & Fire - September")},
      {"StreamTitle='It''s';", QStringLiteral("It''s")},
      {"StreamTitle='';", QString()},
      {"StreamTitle='no end", QStringLiteral("no end")},
      {QByteArray("StreamUrl='x';\0StreamTitle='Second line';", sizeof("StreamUrl='x';\0StreamTitle='Second line';") - 1),
       QStringLiteral("Second line")},
      {"StreamTitle='Caf\xc3\xa9';", QStringLiteral("Caf\u00e9")},   // UTF-8
      {"StreamTitle='Caf\xe9';", QStringLiteral("Caf\u00e9")},       // Windows-1252
      {"StreamUrl='x';", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StreamTitleOf(c.meta), c.title) << c.meta.toStdString();
}

TEST(StreamMetadataTest, HeaderLines) {
  // Header names match in any case, with or without a space after the colon; an unknown icy- key
  // is dropped, and each bit rate gains a kbps suffix.
  QList<WebData> data = WebDataOfHeaders({"icy-notice1: x", "icy-name: Test Radio", "icy-br:128", "ICY-BR: 64"});
  QList<WebData> expected = {{kWebStationName, "Test Radio"}, {kWebBitRate, "128kbps"}, {kWebBitRate, "64kbps"}};
  EXPECT_EQ(data, expected);
}

}  // namespace
