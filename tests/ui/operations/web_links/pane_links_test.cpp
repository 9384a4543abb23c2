// What a web pane does with a followed link: the decision inside the engine's
// call, the reading of the server's answer and the plan after the look-up.

#include "ui/operations/web_links/pane_links.h"

#include <gtest/gtest.h>

#include "tests/ui/operations/lyrics/qstring_printer.h"

namespace ui::web_links {
namespace {

TEST(PaneLinks, PagesOpenAtOnceAndWhatMayBeAStreamIsLookedAt) {
  const QUrl none;
  struct Case {
    const char* address;
    PaneLinkStep step;
  } cases[] = {
      {"https://en.example.org/wiki/Queen_(band)", PaneLinkStep::Navigate},
      {"http://radio.example.org/stations/index.php?genre=jazz", PaneLinkStep::Navigate},
      {"http://radio.example.org/", PaneLinkStep::Navigate},
      // Stream and playlist marks anywhere in the address, in any case.
      {"http://radio.example.org/listen.pls", PaneLinkStep::Resolve},
      {"http://radio.example.org/LISTEN.M3U", PaneLinkStep::Resolve},
      {"http://radio.example.org/tune.php?file=jazz.pls&x=1", PaneLinkStep::Resolve},
      {"http://radio.example.org/live.asf", PaneLinkStep::Resolve},
      {"http://radio.example.org/live.asx", PaneLinkStep::Resolve},
      // Playlist kinds the resolver reads, and audio files.
      {"http://radio.example.org/live.m3u8", PaneLinkStep::Resolve},
      {"http://radio.example.org/live.wax", PaneLinkStep::Resolve},
      {"http://radio.example.org/show.mp3", PaneLinkStep::Resolve},
      {"http://radio.example.org/show.ogg", PaneLinkStep::Resolve},
      // A port of its own: a stream server, or a page there.
      {"http://radio.example.org:8000/", PaneLinkStep::Resolve},
      {"http://127.0.0.1:8080/index.html", PaneLinkStep::Resolve},
      // An extension in the query or host alone is no file.
      {"http://mp3.example.org/", PaneLinkStep::Navigate},
      {"http://radio.example.org/play?format=mp3", PaneLinkStep::Navigate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecidePaneLink(QUrl(QString::fromLatin1(c.address)), none), c.step) << c.address;
  }

  // The one address let through after its look opens; any other is asked about as before.
  const QUrl page(QStringLiteral("http://127.0.0.1:8080/index.html"));
  EXPECT_EQ(DecidePaneLink(page, page), PaneLinkStep::LetThrough);
  EXPECT_EQ(DecidePaneLink(QUrl(QStringLiteral("http://127.0.0.1:8080/other.html")), page), PaneLinkStep::Resolve);
  EXPECT_EQ(DecidePaneLink(QUrl(QStringLiteral("https://example.org/")), page), PaneLinkStep::Navigate);
}

TEST(PaneLinks, TheAnswerTellsPagesFromStreams) {
  struct Case {
    bool answered;
    bool stream;
    const char* type;
    PaneAnswer answer;
  } cases[] = {
      {true, false, "text/html; charset=UTF-8", PaneAnswer::Page},
      {true, false, "TEXT/HTML", PaneAnswer::Page},
      {true, false, "application/xhtml+xml", PaneAnswer::Page},
      {true, true, "audio/mpeg", PaneAnswer::Stream},
      // ICY servers may call their stream a page.
      {true, true, "text/html", PaneAnswer::Stream},
      {true, false, "audio/x-scpls", PaneAnswer::Other},
      {true, false, "text/plain", PaneAnswer::Other},
      {true, false, "", PaneAnswer::Other},
      // No answer: the engine shows its own error page.
      {false, false, "", PaneAnswer::Page},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyPaneAnswer(c.answered, c.stream, c.type), c.answer) << c.type << " " << c.stream;
  }
}

TEST(PaneLinks, APlaylistPlaysItsEntriesThenItselfAndAPageOpens) {
  const QString pls = QStringLiteral("http://radio.example.org/listen.pls");
  const QString one = QStringLiteral("http://s1.example.org:8000/live");
  const QString two = QStringLiteral("https://s2.example.org/live");
  struct Case {
    const char* what;
    QString address;
    QStringList resolved;
    bool stream;
    PaneLinkAction action;
    QStringList entries;
  } cases[] = {
      {"playlist", pls, {one, two}, false, PaneLinkAction::Play, {one, two, pls}},
      {"playlist naming itself", pls, {pls}, false, PaneLinkAction::Play, {pls}},
      {"nothing found in a playlist", pls, {}, false, PaneLinkAction::Play, {pls}},
      {"only http entries are tried",
       pls,
       {QStringLiteral("mms://s3.example.org/live"), one},
       false,
       PaneLinkAction::Play,
       {one, pls}},
      {"a stream on its port", one, {one}, true, PaneLinkAction::Play, {one}},
      {"a page naming a stream",
       QStringLiteral("http://radio.example.org:81/player.html"),
       {one},
       false,
       PaneLinkAction::Play,
       {one, QStringLiteral("http://radio.example.org:81/player.html")}},
      // The resolver gives the address back when nothing fits: the page opens.
      {"a page",
       QStringLiteral("http://radio.example.org:81/a.html"),
       {QStringLiteral("http://RADIO.example.org:81/a.html")},
       false,
       PaneLinkAction::LetThrough,
       {}},
      {"no entry at all",
       QStringLiteral("http://radio.example.org:81/a.html"),
       {},
       false,
       PaneLinkAction::LetThrough,
       {}},
      {"no answer", one, {QStringLiteral("XXXX")}, false, PaneLinkAction::ShowAddress, {}},
  };
  for (const Case& c : cases) {
    const PaneLinkPlan plan = PlanPaneLink(c.address, c.resolved, c.stream);
    EXPECT_EQ(plan.action, c.action) << c.what;
    EXPECT_EQ(plan.entries, c.entries) << c.what;
  }
}

}  // namespace
}  // namespace ui::web_links
