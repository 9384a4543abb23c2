/*
 * Table tests for the web-text helpers: URL encoding, HTML entity decoding, and turning page text
 * into plain text.
 */
#include "core/html_text.h"

#include <gtest/gtest.h>

#include "core/ansi_codec.h"

namespace core {
namespace {

// Both functions give the same results. A space becomes '+', while letters, digits and -._!$'()*@
// stay. Every other UTF-8 byte, '%' included, becomes %XX with upper-case hex.
TEST(HtmlText, UrlEncodeKeepsTheSafeSetAndEncodesUtf8Bytes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Rock & Roll", "Rock+%26+Roll"},
      {"caf\xc3\xa9", "caf%C3%A9"},
      {"a-b.c_d!$'()*@", "a-b.c_d!$'()*@"},
      {"50%/x?y=z#", "50%25%2Fx%3Fy%3Dz%23"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEncode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(UrlEncodeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

// Numeric entities decode with or without leading zeros and with or without the semicolon, and the
// semicolon goes with the entity. Named entities are case-sensitive, &nbsp; becomes a plain space
// and em tags become " - ".
TEST(HtmlText, DecodeHtmlEntitiesDecodesTheFormsWithTheirSemicolonWhole) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"It&#039;s", "It's"},  // not "It';s"
      {"It&#39;s", "It's"},        {"It&#039s", "It's"},
      {"It&#39s", "It's"},         {"&quot;x&quot; &lt;b&gt; a&amp;b", "\"x\" <b> a&b"},
      {"a&nbsp;b", "a b"},         {"one<em>two</em>three", "one - two - three"},
      {"don\xc3\xa2??t", "don't"}, {"&AMP; stays", "&AMP; stays"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(HtmlText, HtmlToTextTurnsPageBytesIntoCleanText) {
  // As HttpGetText hands a UTF-8 page over: one character a byte.
  const QString page = AnsiToText("<p>Caf\xc3\xa9  <b>noir</b><br />It&#039;s late<br>&amp; dark</p>");
  // Tags are dropped without adding spaces, the double space collapses to one and the entities are
  // decoded.
  EXPECT_EQ(HtmlToText(page), QString::fromUtf8("Caf\xc3\xa9 noirIt's late& dark"));
  // A Windows-1252 page stays as it is.
  EXPECT_EQ(HtmlToText(AnsiToText("caf\xe9")), QString::fromUtf8("caf\xc3\xa9"));
}

}  // namespace
}  // namespace core
