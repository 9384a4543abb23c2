/*
 * Builds and checks the addresses used to search for lyrics. SetUp installs test sites through
 * SetLyricsSites and TearDown calls ResetLyricsSites, so the address functions read one shared set
 * of site settings that each test changes and then restores. The tests cover: the first site's
 * word query, the second site's search carrying its own page's address nested inside it,
 * encyclopedia searches encoded term by term, recognizing the second site by its host, and
 * swapping in hosts from a list of addresses.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "tests/ui/operations/lyrics/qstring_printer.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace ui {
namespace {

class LyricsAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    LyricsSites s;
    s.site1 = QStringLiteral("http://one.test");
    s.site1SearchPage = QStringLiteral("/search.php");
    s.site2Host = QStringLiteral("two.test");
    s.site2Scheme = QStringLiteral("http");
    s.searchService = QStringLiteral("http://find.test");
    s.siteSearchPage = QStringLiteral("/custom");
    // The account keeps its colon: both search addresses expect "cx=acct:1" unencoded.
    s.cx = QStringLiteral("acct:1");
    s.encyclopediaSearch = QStringLiteral("http://find.test/search");
    SetLyricsSites(s);
  }
  void TearDown() override { ResetLyricsSites(); }
};

// Traced: "  R.E.M. " loses its dots and outer blanks, becoming "REM". Inner blanks become an
// encoded plus, %2B, while artist and title are joined by a plain '+'. With both empty, only that
// '+' remains.
TEST_F(LyricsAddresses, SiteOneQueryLosesDotsAndOuterBlanksAndEncodesTheRest) {
  const struct {
    const char* artist;
    const char* title;
    const char* word;
  } cases[] = {
      {"  R.E.M. ", " Losing My Religion ", "REM+Losing%2BMy%2BReligion"},
      {"Simon & Garfunkel", "Mrs Robinson", "Simon%2B%26%2BGarfunkel+Mrs%2BRobinson"},
      {"Sharp", "C# Minor?", "Sharp+C%23%2BMinor%3F"},
      {"1+1", "100%", "1%2B1+100%25"},
      {"Bj\xc3\xb6rk", "J\xc3\xb3ga", "Bj%C3%B6rk+J%C3%B3ga"},
      {"", "", "+"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LyricsSite1SearchAddress(QString::fromUtf8(c.artist), QString::fromUtf8(c.title)),
              QStringLiteral("http://one.test/search.php?word=") + QString::fromLatin1(c.word))
        << c.artist << " / " << c.title;
  }
}

TEST_F(LyricsAddresses, SiteTwoSearchCarriesTheServiceParametersInOrder) {
  // In q, blanks become '+' and '&' becomes %26. The rurl value is the own page's address encoded
  // once more, leaving the listed characters as they are; in siteurl, %252F is a slash encoded
  // twice.
  const QString address = LyricsSite2SearchAddress(QStringLiteral("AC/DC"), QStringLiteral("T.N.T & More"));
  const QString own =
      "http://two.test/search_results.php?cx=acct:1&cof=FORID%3A11&ie=UTF-8&q=AC%2FDC+TNT%2B%26%2BMore"
      "&sa=Search&siteurl=two.test%252F";
  EXPECT_EQ(address,
            "http://find.test/custom?cx=acct:1&cof=FORID%3A11&ie=UTF-8&q=AC%2FDC+TNT+%26+More"
            "&sa=Search&siteurl=two.test%252F&ad=w9&num=10&rurl=" +
                QString::fromLatin1(QUrl::toPercentEncoding(own, "!$'()*-.@_")));
  // Read back as a server reads it: the artist and title arrive as typed, and
  // the own page's address is one parameter whose query holds them too.
  const QUrlQuery query(QUrl(address).query());
  // Decoding leaves blanks as '+', so they are changed to spaces before the compare.
  EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded).replace('+', ' '), "AC/DC TNT & More");
  const QString rurl = query.queryItemValue("rurl", QUrl::FullyDecoded);
  EXPECT_EQ(rurl, own);
  // Inside the own page's address, q decodes with the plus signs kept: "AC/DC+TNT+&+More".
  EXPECT_EQ(QUrlQuery(QUrl(rurl).query()).queryItemValue("q", QUrl::FullyDecoded), "AC/DC+TNT+&+More");
}

TEST_F(LyricsAddresses, EncyclopediaTermsAreEncodedOneByOne) {
  // Terms are joined by '+', and blanks inside a term also become '+'. '&' is encoded, while the
  // apostrophe is kept.
  EXPECT_EQ(EncyclopediaSearchAddress({"wikipedia", "Guns N' Roses", "Appetite & Destruction"}),
            "http://find.test/search?q=wikipedia+Guns+N'+Roses+Appetite+%26+Destruction");
  const struct {
    const char* header;
    QStringList terms;
  } stations[] = {
      {"Artist - Song", {"wikipedia", "Artist", " Song"}},
      {"  Just a name ", {"wikipedia", "Just a name", ""}},
      {"A - B - C", {"wikipedia", "A", " B "}},
      {"", {"wikipedia", "", ""}},
  };
  // Traced: the header is split at '-'; the first part is trimmed, the second is kept with its
  // blanks, and any third part is dropped. So "A - B - C" gives "A" and " B ". A header with no
  // dash gives its trimmed text and an empty second term.
  for (const auto& s : stations) EXPECT_EQ(StationEncyclopediaTerms(s.header), s.terms) << s.header;
  // The leading blank of " Song" becomes a second '+' right after the separator.
  EXPECT_EQ(EncyclopediaSearchAddress(StationEncyclopediaTerms("Artist - Song")),
            "http://find.test/search?q=wikipedia+Artist++Song");
}

// Hosts are compared ignoring case. Once site2Host is cleared, no address counts as the second
// site.
TEST_F(LyricsAddresses, HitsOfTheSecondSiteAreToldByItsHostIgnoringCase) {
  EXPECT_TRUE(IsLyricsSite2Address("http://TWO.test/lyrics/a.html"));
  EXPECT_FALSE(IsLyricsSite2Address("http://one.test/display/a.html"));
  LyricsSites s = CurrentLyricsSites();
  s.site2Host.clear();
  SetLyricsSites(s);
  EXPECT_FALSE(IsLyricsSite2Address("http://one.test/display/a.html"));
}

// The addresses the program takes from its environment at start: each in
// place of a built-in one, the pages' paths and the account kept.
TEST_F(LyricsAddresses, SiteAddressesReplaceTheHostsOnly) {
  // The three addresses replace the first site, the second site and the search service, in that
  // order. Page paths and the account stay the same.
  SetLyricsSiteAddresses({"http://127.0.0.1:5001", "http://localhost:5002", "http://127.0.0.1:5003"});
  EXPECT_EQ(LyricsSite1SearchAddress("A", "B"), "http://127.0.0.1:5001/search.php?word=A+B");
  EXPECT_EQ(LyricsSite2Address(), "http://localhost:5002");
  EXPECT_TRUE(IsLyricsSite2Address("http://LOCALHOST:5002/lyrics/a.html"));
  EXPECT_TRUE(LyricsSite2SearchAddress("A", "B").startsWith("http://127.0.0.1:5003/custom?cx=acct:1&"));
  EXPECT_EQ(EncyclopediaSearchAddress({"x"}), "http://127.0.0.1:5003/search?q=x");
  // Fewer addresses leave the rest as they were.
  ResetLyricsSites();
  const LyricsSites built = CurrentLyricsSites();
  SetLyricsSiteAddresses({"http://127.0.0.1:5001"});
  EXPECT_EQ(CurrentLyricsSites().site1, "http://127.0.0.1:5001");
  EXPECT_EQ(CurrentLyricsSites().site2Host, built.site2Host);
  EXPECT_EQ(CurrentLyricsSites().searchService, built.searchService);
}

}  // namespace
}  // namespace ui
