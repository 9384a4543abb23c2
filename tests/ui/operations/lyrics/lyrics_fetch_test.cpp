// The lyrics and encyclopedia look-ups through the real fetch, against a
// loopback server that plays both lyrics sites and the search service.

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "core/web_helpers.h"
#include "tests/support/application.h"
#include "tests/support/scripted_http_server.h"
#include "tests/ui/operations/lyrics/qstring_printer.h"
#include "ui/operations/lyrics/lyrics_pages.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace ui {
namespace {

using test_support::HttpReply;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;
using test_support::ScriptedRequest;

// Drops the query so that Sites can dispatch on the path alone. "/custom?start=10" gives
// "/custom", and a target with no '?' comes back whole.
QByteArray Path(const ScriptedRequest& r) {
  const qsizetype q = r.target.indexOf('?');
  return q < 0 ? r.target : r.target.left(q);
}

// Gives one scripted reply per path: site 1's search and song page, the service's site search
// standing in for site 2's results, site 2's song page, and the encyclopedia search with its one
// result. Any other path gets a 404. LOOP and TWO are left in the bodies for Answer to fill with
// the server's real names.
ScriptedReply Sites(const ScriptedRequest& r) {
  const QByteArray path = Path(r);
  const QByteArray html = "text/html";
  if (path == "/one/search.php") {
    return HttpReply(
        200, html,
        "<a href=\"/display/bjork/joga.html\">J\xc3\xb3ga</a> by <a href=\"/artist/bjork.html\">Bj\xc3\xb6rk</a>\n"
        "<a href=\"/display/other/x.html\">Unrelated</a> by <a href=\"/artist/o.html\">Somebody</a>\n");
  }
  if (path == "/one/display/bjork/joga.html") {
    return HttpReply(200, html, "<font face=arial size=2>\nAll these accidents<br>that happen &amp; follow</font>");
  }
  // The service's own links to LOOP come before the hit on TWO, so the site 2 parser must skip
  // them to reach it.
  if (path == "/custom") {
    return HttpReply(
        200, "text/html; charset=windows-1252",
        "<a href=\"LOOP/\">logo</a>Results</b> for <b>bjork"
        "<table><tr><td><a href=\"LOOP/custom?start=10\">Next</a></table>"
        "<table><tr><td><a href=\"http://TWO/lyrics/bjork/joga.html\" target=\"_top\">J\xf3ga <b>Bj\xf6rk</b>"
        " LYRICS</a></table>");
  }
  if (path == "/lyrics/bjork/joga.html") {
    return HttpReply(200, "text/html; charset=windows-1252",
                     "<div id=\"lyrics\" class=\"SCREENONLY\">emotional landscapes<br>\nthey puzzle me \xbf</div>");
  }
  // The related address names LOOP/wiki/Bjork, which falls through to the 404 below. Only the
  // first result, /wiki/Bjork_result, answers.
  if (path == "/search") {
    return HttpReply(200, html,
                     "<a href=\"/search?q=related:LOOP/wiki/Bjork+x\">similar</a>"
                     "<a href=\"/search?q=y\">y</a><a href=\"LOOP/wiki/Bjork_result\">r</a>");
  }
  if (path == "/wiki/Bjork_result") return HttpReply(200, html, "page");
  return HttpReply(404, html, "not here");
}

class LyricsFetch : public ::testing::Test {
 protected:
  // Every lyrics-site setting points at this one server, with site 1 under "/one". TearDown puts
  // the defaults back, so no later test sees loopback addresses.
  void SetUp() override {
    test_support::EnsureCoreApplication();
    base_ = QString::fromLatin1(server_.base());
    LyricsSites s;
    s.site1 = base_ + "/one";
    s.site1SearchPage = "/search.php";
    // Site 2 is the same server under the name "localhost", so hits are told apart by host.
    s.site2Host = QStringLiteral("localhost:%1").arg(server_.port());
    s.site2Scheme = "http";
    s.searchService = base_;
    s.siteSearchPage = "/custom";
    s.cx = "acct";
    s.encyclopediaSearch = base_ + "/search";
    SetLyricsSites(s);
  }
  void TearDown() override { ResetLyricsSites(); }

  static ScriptedReply Answer(const ScriptedRequest& r, const QString& base, const QString& two) {
    ScriptedReply reply = Sites(r);
    reply.body.replace("LOOP", base.toLatin1()).replace("TWO", two.toLatin1());
    // The body's length changed with the names put in.
    const qsizetype at = reply.head.indexOf("Content-Length: ");
    if (at >= 0) {
      const qsizetype end = reply.head.indexOf("\r\n", at);
      reply.head.replace(at, (end < 0 ? reply.head.size() : end) - at,
                         "Content-Length: " + QByteArray::number(reply.body.size()));
    }
    return reply;
  }

  QString base_;
  // The lambda reads base() and port() at each request, since the port is only known once the
  // server is running.
  ScriptedHttpServer server_{[this](const ScriptedRequest& r) {
    const QString base = QString::fromLatin1(server_.base());
    return Answer(r, base, QStringLiteral("localhost:%1").arg(server_.port()));
  }};
};

// Site 1's search gives two hits and site 2 gives one, and each hit read pumps once, whether or
// not the filter keeps it. The filter then drops "Unrelated" by Somebody, which names neither the
// artist nor the title.
TEST_F(LyricsFetch, BothSitesSearchedAndTheirLyricsRead) {
  int pumped = 0;
  const QList<LyricsHit> hits =
      SearchLyricsHits(QString::fromUtf8("Björk"), QString::fromUtf8("Jóga & more"),
                       {false, QString::fromUtf8("Björk"), QString::fromUtf8("Jóga")}, [&] { ++pumped; });
  EXPECT_EQ(pumped, 3);
  ASSERT_EQ(hits.size(), 2);
  EXPECT_EQ(hits[0].caption, QString::fromUtf8("Jóga - Björk"));
  EXPECT_EQ(hits[0].address, base_ + "/one/display/bjork/joga.html");
  EXPECT_EQ(hits[1].caption, QString::fromUtf8("Jóga Björk"));
  EXPECT_TRUE(IsLyricsSite2Address(hits[1].address));

  // The sites received artist and title as typed.
  const QList<ScriptedRequest> requests = server_.requests();
  ASSERT_GE(requests.size(), 2);
  // The title's spaces become '+' before encoding, so they travel as %2B. The '+' between artist
  // and title stays a literal query separator.
  EXPECT_EQ(requests[0].target, "/one/search.php?word=Bj%C3%B6rk+J%C3%B3ga%2B%26%2Bmore");
  // The second request is the site search at the service; its q is compared fully decoded.
  const QUrlQuery query(QUrl(QString::fromLatin1(requests[1].target)).query());
  EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), QString::fromUtf8("Björk+Jóga+&+more"));
  EXPECT_EQ(query.queryItemValue("cx"), "acct");

  // Site 1's <br> becomes "\r\n", while site 2's "<br>\n" keeps only the "\n"; entities are
  // decoded on both.
  EXPECT_EQ(GetLyricsOfHit(hits[0].address), "All these accidents\r\nthat happen & follow");
  EXPECT_EQ(GetLyricsOfHit(hits[1].address), QString::fromUtf8("emotional landscapes\nthey puzzle me ¿"));
  // A page that is not there, or a site that does not answer, holds no lyrics.
  EXPECT_EQ(GetLyricsOfHit(base_ + "/one/display/missing.html"), "");
  EXPECT_EQ(GetLyricsOfHit("http://127.0.0.1:1/display/a.html"), "");
}

// Even with a filter that lets every hit through, two sites that cannot be reached give an empty
// list rather than an error.
TEST_F(LyricsFetch, UnreachableSitesGiveNoHits) {
  LyricsSites s = CurrentLyricsSites();
  s.site1 = "http://127.0.0.1:1";
  s.searchService = "http://127.0.0.1:1";
  SetLyricsSites(s);
  EXPECT_TRUE(SearchLyricsHits("a", "b", {true, {}, {}}).isEmpty());
}

// The search terms are joined with '+' and percent-encoded as UTF-8.
TEST_F(LyricsFetch, WikiLinkTakesTheFirstCandidateThatAnswers) {
  QString page;
  ASSERT_TRUE(core::HttpGetText(EncyclopediaSearchAddress({"wikipedia", QString::fromUtf8("Björk")}), page));
  EXPECT_EQ(server_.requests().last().target, "/search?q=wikipedia+Bj%C3%B6rk");
  // The related address is not there: the first result is taken.
  QString address;
  PickWikiLink(page, address);
  EXPECT_EQ(address, base_ + "/wiki/Bjork_result");
  // A page with no candidate clears an address that was set before.
  PickWikiLink("xxxx", address);
  EXPECT_EQ(address, "");
}

}  // namespace
}  // namespace ui
