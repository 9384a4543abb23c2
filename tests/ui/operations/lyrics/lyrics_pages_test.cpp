/*
 * Unit tests of the lyrics page parsers, run without any network. Pages given as text are walked
 * by a LyricsPage cursor through NextLyricsHitSite1 and NextLyricsHitSite2. Lyrics are cut out of
 * song pages, encyclopedia links are picked from search results, and CollectLyricsHits merges both
 * sites' hits under one shared count. Every page first goes through core::AnsiToText, as the fetch
 * hands it over, so the parsers themselves must turn UTF-8 and windows-1252 bytes into text. The
 * fixture sets fixed test hosts and resets them after each test, which keeps the expected
 * addresses predictable.
 */
#include "ui/operations/lyrics/lyrics_pages.h"

#include <gtest/gtest.h>

#include "core/ansi_codec.h"
#include "tests/ui/operations/lyrics/qstring_printer.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace ui {
namespace {

// A page as the fetch hands it over: its bytes as ANSI characters.
QString Page(const QByteArray& bytes) { return core::AnsiToText(bytes); }

class LyricsPages : public ::testing::Test {
 protected:
  void SetUp() override {
    LyricsSites s = DefaultLyricsSites();
    s.site1 = QStringLiteral("http://one.test");
    s.site2Host = QStringLiteral("two.test");
    s.searchService = QStringLiteral("http://find.test");
    SetLyricsSites(s);
  }
  void TearDown() override { ResetLyricsSites(); }
};

// One result of a NextLyricsHit call; html is false when the address was no ".html" page.
struct Hit {
  bool html;
  QString address, caption;
};

// Calls next until it returns false. A false that still carries an address is recorded and ends
// the walk, as the non-".html" hit does; a false with an empty address ends it unrecorded. The
// guard stops a parser that never returns false after 100 rounds.
template <typename Next>
std::vector<Hit> AllHits(const QString& text, Next next) {
  LyricsPage page(text);
  std::vector<Hit> hits;
  for (int guard = 0; guard < 100; ++guard) {
    QString address, caption;
    const bool html = next(page, address, caption);
    if (!html && address.isEmpty()) break;
    hits.push_back({html, address, caption});
    if (!html) break;
  }
  return hits;
}

// The /index.html anchor is no "/display/" link and is passed over. Upper-case names come out
// title-cased, as in "Bohemian Rhapsody - Queen", with entities decoded.
TEST_F(LyricsPages, SiteOneHitsNameTheSongAndItsArtist) {
  const QString page = Page(
      "<html><a href=\"/index.html\">Home</a>\n"
      "<a href=\"/display/queen/bohemian_rhapsody.html\">BOHEMIAN RHAPSODY</a> by "
      "<a href=\"/artist/queen.html\">QUEEN</a><br>\n"
      "<A HREF=\"/DISPLAY/beyonce/d\xc3\xa9j\xc3\xa0_vu.html\">D\xc3\xa9j\xc3\xa0 vu &amp; more</a> by "
      "<a href=\"/artist/beyonce.html\">Beyonc\xc3\xa9</a>\n</html>");
  LyricsPage cursor(page);
  QString address, caption;
  ASSERT_TRUE(NextLyricsHitSite1(cursor, address, caption));
  EXPECT_EQ(address, "http://one.test/display/queen/bohemian_rhapsody.html");
  EXPECT_EQ(caption, "Bohemian Rhapsody - Queen");
  // "/display/" is found ignoring case; the address keeps the page's bytes.
  ASSERT_TRUE(NextLyricsHitSite1(cursor, address, caption));
  EXPECT_EQ(address, Page("http://one.test/DISPLAY/beyonce/d\xc3\xa9j\xc3\xa0_vu.html"));
  EXPECT_EQ(caption, QString::fromUtf8("Déjà Vu & More - Beyoncé"));
  // When no hit is left, the call does not move the cursor, as the unchanged restText shows.
  const QString rest = cursor.restText();
  EXPECT_FALSE(NextLyricsHitSite1(cursor, address, caption));
  EXPECT_EQ(cursor.restText(), rest);
}

TEST_F(LyricsPages, SiteOneHitWithoutArtistAnchorOrHtmlEnding) {
  // The last song has no artist anchor behind it: its caption is the song's alone.
  LyricsPage last(Page("<a href=\"/display/a/b.html\">Only Song</a>"));
  QString address, caption;
  EXPECT_TRUE(NextLyricsHitSite1(last, address, caption));
  EXPECT_EQ(address, "http://one.test/display/a/b.html");
  // Only the start is checked, since nothing follows the song's anchor to fix the rest of the
  // caption.
  EXPECT_TRUE(caption.startsWith("Only Song"));
  // A "/display/" link without ".html" ends the hits.
  LyricsPage cut(Page("<a href=\"/display/a/b.php\">Song</a>"));
  EXPECT_FALSE(NextLyricsHitSite1(cut, address, caption));
  LyricsPage none(Page("no hits here"));
  EXPECT_FALSE(NextLyricsHitSite1(none, address, caption));
  EXPECT_EQ(none.restText(), "no hits here");
}

// The service's site search, shaped as the second site's results come: each
// hit in a table of its own, the service's own links between them.
const char kSite2Results[] =
    "<html><a href=\"http://find.test/\"><img src=logo></a> Results 1 - 3</b> for <b>queen bohemian"
    "<table><tr><td><a href=\"http://find.test/custom?page=2\" target=\"_top\">Next</a></table>"
    "<table><tr><td><a href=\"http://two.test/lyrics/queen/bohemian.html\" class=l target=\"_top\">Bohemian "
    "Rhapsody</a></table>"
    "<a href=\"http://find.test/cache?x\">Cached</a>"
    "<table><tr><td><a href=\"http://two.test/lyrics/queen/killer.html\" target=\"_top\">>Killer Queen</a></table>"
    "<table><tr><td><a href=\"http://two.test/artist/queen.php\" target=\"_top\">Queen LYRICS</a></table>"
    "<table><tr><td><a href=\"http://two.test/lyrics/queen/late.html\" target=\"_top\">Too Late</a></table>"
    "</html>";

// LyricsSite2Results keeps the text after the "</b> for <b>" heading. Bohemian Rhapsody lies
// before the "Cached" link on find.test, so it is never offered. Killer Queen loses its stray '>',
// and the ".php" hit comes back with html false, so "Too Late" is never reached.
TEST_F(LyricsPages, SiteTwoHitsSkipTheServicesOwnLinks) {
  const QString results = LyricsSite2Results(Page(kSite2Results));
  ASSERT_TRUE(results.startsWith("queen bohemian<table"));
  // Every own-host anchor of the page is skipped, so the first hit comes after
  // the last of them; an address that is no ".html" page ends the hits.
  const auto hits = AllHits(results, NextLyricsHitSite2);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_TRUE(hits[0].html);
  EXPECT_EQ(hits[0].address, "http://two.test/lyrics/queen/killer.html");
  EXPECT_EQ(hits[0].caption, "Killer Queen");
  EXPECT_FALSE(hits[1].html);
  EXPECT_EQ(hits[1].address, "http://two.test/artist/queen.php");
  EXPECT_EQ(hits[1].caption, "Queen");
}

TEST_F(LyricsPages, SiteTwoCaptionsLoseLyricsAndBoldMarks) {
  const struct {
    const char* anchorText;
    const char* caption;
  } cases[] = {
      {"Song Title LYRICS", "Song Title"},
      {"<b>Queen</b> Bohemian Rhapsody LYRICS", "Queen - Bohemian Rhapsody"},
      // The " - " the closing bold mark leaves at the end is dropped.
      {"Bohemian Rhapsody <b>Queen</b> LYRICS", "Bohemian Rhapsody Queen"},
      {">caf\xc3\xa9 &amp; cr\xc3\xa8me", "Caf\xc3\xa9 & Cr\xc3\xa8me"},
      {"Lyrics Stay lyrics", "Lyrics Stay Lyrics"},
  };
  // Each case is a single hit in an upper-case TABLE, so that tag is found whatever its case. Only
  // a trailing upper-case " LYRICS" is cut, and the words are title-cased. A second call finds
  // nothing.
  for (const auto& c : cases) {
    LyricsPage page(Page(QByteArray("<TABLE><tr><td><a href=\"http://two.test/l/s.html\" class=l target=\"_top\">") +
                         c.anchorText + "</a></TABLE>"));
    QString address, caption;
    EXPECT_TRUE(NextLyricsHitSite2(page, address, caption)) << c.anchorText;
    EXPECT_EQ(address, "http://two.test/l/s.html");
    EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.anchorText;
    EXPECT_FALSE(NextLyricsHitSite2(page, address, caption));
  }
}

TEST_F(LyricsPages, SiteTwoWithoutTableOrHeading) {
  QString address, caption;
  LyricsPage noTable(Page("<a href=\"http://two.test/a.html\" target=\"_top\">A</a>"));
  // Without a table, a ".html" link is no hit and the address stays empty.
  EXPECT_FALSE(NextLyricsHitSite2(noTable, address, caption));
  EXPECT_TRUE(address.isEmpty());
  // No heading: the text from its 12th character on.
  EXPECT_EQ(LyricsSite2Results("0123456789ABCDEF"), "BCDEF");
  EXPECT_EQ(LyricsSite2Results("xxxx"), "");
}

// The results page is cut every 7 bytes from empty to whole, and each cut is given to both
// parsers. Site 1's parser gets it as garbage, and neither may loop: each must stop within 50
// hits.
TEST_F(LyricsPages, CutOrGarbagePagesEndWithoutHits) {
  const QByteArray full(kSite2Results);
  for (qsizetype n = 0; n <= full.size(); n += 7) {
    for (auto next : {NextLyricsHitSite1, NextLyricsHitSite2}) {
      LyricsPage page(Page(full.left(n)));
      QString address, caption;
      int taken = 0;
      while (next(page, address, caption) && taken < 50) ++taken;
      EXPECT_LT(taken, 50) << n;
    }
  }
}

// Lyrics lie between "<font face=arial size=2>\n" and "</font>". <br> becomes "\r\n", and a
// newline after it is kept, as "\r\n\n" shows. &quot; becomes a single quote and &amp; becomes
// '&', but &iuml; stays as written. Bytes in either charset come out decoded. Any other tag left
// inside, a different font tag or a missing end gives an empty result.
TEST_F(LyricsPages, SiteOneLyricsAreDecodedWithTheirLineBreaks) {
  const struct {
    const char* name;
    QByteArray page;
    QString lyrics;
  } cases[] = {
      {"utf-8", "<b>x</b><font face=arial size=2>\nCaf\xc3\xa9 &quot;au lait&quot;<br>Tom &amp; Jerry<br>\n</font>",
       QString::fromUtf8("Café 'au lait'\r\nTom & Jerry\r\n\n")},
      {"windows-1252", "<font face=arial size=2>\nCaf\xe9 \x93noir\x94<br>na&iuml;ve</font>",
       QString::fromUtf8("Café “noir”\r\nna&iuml;ve")},
      {"no marker", "<font face=verdana>\nsome lyrics<br>more</font>", QString()},
      {"no end", "<font face=arial size=2>\nsome lyrics<br>more", QString()},
      {"markup left", "<font face=arial size=2>\nsome<br />lyrics</font>", QString()},
      {"no answer", "xxxx", QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(LyricsFromSite1Page(Page(c.page)), c.lyrics) << c.name;
}

// Lyrics lie in the division with id "lyrics" and class "SCREENONLY". A division without that
// class is no match, even with enough text in it. "<br>\n" leaves only "\n", and a missing
// "</div>" or any tag left inside gives an empty result.
TEST_F(LyricsPages, SiteTwoLyricsComeFromTheirDivision) {
  const struct {
    const char* name;
    QByteArray page;
    QString lyrics;
  } cases[] = {
      {"utf-8",
       "<div id=\"x\">ad</div><div id=\"lyrics\" class=\"SCREENONLY\">Fa\xc3\xa7"
       "ade<br>\nline 2</div>",
       QString::fromUtf8("Façade\nline 2")},
      {"windows-1252",
       "<div id=\"lyrics\" class=\"SCREENONLY\">Fa\xe7"
       "ade &amp; co</div>",
       QString::fromUtf8("Façade & co")},
      {"no marker", "<div id=\"lyrics\">0123456789012345678901234567890123456789</div>", QString()},
      {"no end", "<div id=\"lyrics\" class=\"SCREENONLY\">words", QString()},
      {"markup left", "<div id=\"lyrics\" class=\"SCREENONLY\">words<img src=x /></div>", QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(LyricsFromSite2Page(Page(c.page)), c.lyrics) << c.name;
}

TEST_F(LyricsPages, WikiLinkIsTheRelatedAddressOrTheFirstResult) {
  const QString page = QStringLiteral(
      "<a href=\"/search?q=related:en.example.org/wiki/Queen_(band)+queen&hl=en\">Similar</a>"
      "<a href=\"/search?q=x\">x</a><li><a href=\"https://en.example.org/wiki/Queen\" class=r>Queen</a>");
  // The related candidate is the text after "q=related:" up to the next '+'. The first result is
  // the first "http" link after the "/search?" ones.
  EXPECT_EQ(FindWikiLinkCandidates(page).related, "en.example.org/wiki/Queen_(band)");
  EXPECT_EQ(FindWikiLinkCandidates(page).firstResult, "https://en.example.org/wiki/Queen");
  const auto all = [](const QString&) { return true; };
  const auto none = [](const QString&) { return false; };
  const auto onlyHttps = [](const QString& url) { return url.startsWith("https://"); };
  // The related candidate is tried first and then the first result; the predicate decides which
  // one is taken, and if it rejects both the result is empty.
  EXPECT_EQ(PickWikiLinkFrom(page, all), "en.example.org/wiki/Queen_(band)");
  EXPECT_EQ(PickWikiLinkFrom(page, onlyHttps), "https://en.example.org/wiki/Queen");
  EXPECT_EQ(PickWikiLinkFrom(page, none), "");
  // "q=related:" without a "+" behind it gives no candidate; exact case only.
  EXPECT_EQ(FindWikiLinkCandidates("q=related:abc").related, "");
  EXPECT_EQ(FindWikiLinkCandidates("Q=RELATED:abc+").related, "");
  // The fallback reads at most 1,000 characters up to a quote.
  const QString longLink = "href=\"/search?a\"><a href=\"http" + QString(1200, u'x') + "\"";
  EXPECT_EQ(FindWikiLinkCandidates(longLink).firstResult, "");
  EXPECT_EQ(PickWikiLinkFrom("xxxx", all), "");
}

TEST_F(LyricsPages, CursorSearchesStayRightAcrossCuts) {
  // Positions are 1-based, with 0 for not found, and cutAt(n) drops the n-1 characters before
  // position n. ".html" is at 3. cutAt(2) drops "a", leaving it at 2. cutAt(3) then drops "b.", so
  // the next ".html" is at 8. A cut past the end leaves an empty text, from which copy gives "".
  LyricsPage page(QStringLiteral("ab.html cd.html ef"));
  EXPECT_EQ(page.pos(u".html"), 3);
  page.cutAt(2);
  EXPECT_EQ(page.pos(u".html"), 2);  // the remembered place, seen from the new front
  page.cutAt(3);
  EXPECT_EQ(page.restText(), "html cd.html ef");
  EXPECT_EQ(page.pos(u".html"), 8);  // passed: found again further on
  page.cutAt(100);
  EXPECT_EQ(page.pos(u".html"), 0);
  EXPECT_EQ(page.restText(), "");
  EXPECT_EQ(page.copy(1, 5), "");
}

// Site 1 with N hits "Song i - Artist"; site 2 with N hits "Other i".
QString SiteOnePage(int n) {
  QString page;
  for (int i = 0; i < n; ++i)
    page += QStringLiteral("<a href=\"/display/a/s%1.html\">Song %1</a> <a href=\"/a.html\">Artist</a>\n").arg(i);
  return page;
}
// Each hit sits in its own table on two.test with the caption "<caption> <i>", so none of them
// names the artist.
QString SiteTwoPage(int n, const QString& caption = QStringLiteral("Other")) {
  QString page;
  for (int i = 0; i < n; ++i)
    page += QStringLiteral("<table><tr><td><a href=\"http://two.test/l/%1.html\" target=\"_top\">%2 %1</a></table>")
                .arg(i)
                .arg(caption);
  return page;
}

// Site 1 lists up to 21 hits. Site 2 gets what is left of the 21, but always at least one: for
// 5+30, site 1 lists 5 and site 2 lists 16. With its first field false, the filter keeps a caption
// that contains the artist or the title, ignoring case, and an empty term matches nothing. Each
// hit read pumps once, kept or not, which the formula below recomputes.
TEST_F(LyricsPages, HitsOfBothSitesShareOneCount) {
  const struct {
    int site1, site2;
    LyricsHitFilter filter;
    int listed1, listed2;  // hits listed from each site
  } cases[] = {
      {25, 5, {true, {}, {}}, 21, 1},  // the second site still gives one
      {5, 30, {true, {}, {}}, 5, 16},  // room left for 16
      {21, 3, {true, {}, {}}, 21, 1},
      {20, 3, {true, {}, {}}, 20, 1},  // the 21st in all ends it
      {0, 40, {true, {}, {}}, 0, 21},
      {3, 3, {false, "artist", "nothing"}, 3, 0},  // captions name the artist on site 1 only
      {3, 3, {false, "", "other"}, 0, 3},          // an empty artist matches nothing, the title still does
      {3, 3, {false, "", ""}, 0, 0},
      {3, 3, {false, "ARTIST", ""}, 3, 0},  // ignoring case
  };
  for (const auto& c : cases) {
    LyricsPage site1(SiteOnePage(c.site1));
    int pumped = 0;
    const QList<LyricsHit> hits = CollectLyricsHits(
        site1, [&] { return LyricsPage(SiteTwoPage(c.site2)); }, c.filter, [&] { ++pumped; });
    int listed1 = 0, listed2 = 0;
    for (const LyricsHit& h : hits) (h.address.contains("two.test") ? listed2 : listed1)++;
    EXPECT_EQ(listed1, c.listed1) << c.site1 << "+" << c.site2;
    EXPECT_EQ(listed2, c.listed2) << c.site1 << "+" << c.site2;
    EXPECT_EQ(pumped, std::min(c.site1, 21) + std::min(c.site2, std::max(1, 21 - std::min(c.site1, 21))));
  }
  // With no site 2 page maker and no pump, only site 1's hits come back. The second one carries
  // its caption and full address.
  LyricsPage site1(SiteOnePage(2));
  const QList<LyricsHit> hits = CollectLyricsHits(site1, {}, {true, {}, {}});
  ASSERT_EQ(hits.size(), 2);
  EXPECT_EQ(hits[1], (LyricsHit{"Song 1 - Artist", "http://one.test/display/a/s1.html"}));
}

}  // namespace
}  // namespace ui
