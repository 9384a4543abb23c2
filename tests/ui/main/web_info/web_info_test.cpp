// The encyclopedia buttons on the started window over the real web engine: a
// loopback Python server plays the web search and the encyclopedia.

#include <QElapsedTimer>
#include <QTcpServer>

#include "core/program_flags.h"
#include "tests/ui/main/web_info/web_info_fixture.h"

namespace {

using media::playback::daPlaying;
using web_info_test::WebInfoTest;

TEST_F(WebInfoTest, AlbumViewLooksTheAlbumAndArtistUp) {
  START_OR_SKIP();
  platform::web::WebPane* pane = form->PanelAlbumBrowser;
  form->ShowView(7);
  // The browser panel starts hidden; only a look-up shows it.
  ASSERT_TRUE(form->PanelAlbumPanelBrowser->isHidden());

  // The related address answers: it is the page.
  WriteResults(QStringLiteral("127.0.0.1:%1/wiki/Queen.html").arg(server->port()), {});
  // The related address answers, so the pane goes to the Queen page itself rather than to a result
  // or the search page.
  Click(form->MainAlbumViewAlbumWiki);
  ASSERT_TRUE(Shows(pane, Wiki(QStringLiteral("Queen"))));
  EXPECT_FALSE(form->PanelAlbumPanelBrowser->isHidden());
  EXPECT_TRUE(form->PanelAlbumPanelSongs->isHidden());
  // value(0) gives an empty string rather than failing when no search was sent.
  EXPECT_EQ(Searches().value(0), QStringLiteral("wikipedia+Queen+A+Night+%26+Day"))
      << Searches().join(u'|').toStdString();
  // The page is painted in the album view, below its header.
  const QPoint probe(pane->width() - 20, pane->height() - 20);
  // The probe sits 20 pixels in from the pane's lower right, and the colour is polled for up to 10
  // seconds.
  EXPECT_TRUE(web_test::WaitUntil(
      [&] { return pane->grab().toImage().pixelColor(probe) == web_info_test::kQueenColour; }, 10000))
      << pane->grab().toImage().pixelColor(probe).name().toStdString();
  Grab(QStringLiteral("web_info_album_page.png"), form->PanelAlbum);

  // It does not answer: the first result; no result either: the search page.
  WriteResults(QStringLiteral("127.0.0.1:%1/wiki/Missing.html").arg(server->port()), Wiki(QStringLiteral("Fallback")));
  // The panel is hidden again, so the check below shows that this click shows it anew.
  form->ShowAlbumBrowser(false);
  Click(form->MainAlbumViewArtistWiki);
  // Missing.html was never written, so the related address fails and the first result, Fallback,
  // is shown.
  ASSERT_TRUE(Shows(pane, Wiki(QStringLiteral("Fallback"))));
  EXPECT_FALSE(form->PanelAlbumPanelBrowser->isHidden());
  EXPECT_EQ(Searches().value(1), QStringLiteral("wikipedia+Queen"));

  WriteResults(QStringLiteral("127.0.0.1:%1/wiki/Missing.html").arg(server->port()), {});
  Click(form->MainAlbumViewArtistWiki);
  // With no working related link and no result, the pane stays on the search page itself.
  ASSERT_TRUE(Shows(pane, Search(QStringLiteral("wikipedia+Queen"))));

  // A right click shows the search page, without "wikipedia".
  RightClick(form->MainAlbumViewAlbumWiki);
  ASSERT_TRUE(Shows(pane, Search(QStringLiteral("Queen+A+Night+%26+Day"))))
      << pane->CurrentUrl().toString().toStdString();
  RightClick(form->MainAlbumViewArtistWiki);
  ASSERT_TRUE(Shows(pane, Search(QStringLiteral("Queen"))));
  web_test::Spin(500);
  Grab(QStringLiteral("web_info_album_search.png"), form->PanelAlbum);
}

TEST_F(WebInfoTest, PlayerViewLooksUpTheQueueRowOnlyWhileAFilePlays) {
  START_OR_SKIP();
  platform::web::WebPane* pane = form->PanelPlaylistBrowser;
  WriteResults(QStringLiteral("127.0.0.1:%1/wiki/Queen.html").arg(server->port()), {});
  form->ShowView(1);
  Click(form->MainPlayerViewArtistWiki);
  Click(form->MainPlayerViewAlbumWiki);
  web_test::Spin(300);
  // Both buttons send nothing while nothing plays.
  EXPECT_TRUE(Searches().isEmpty()) << "nothing plays: no look-up";
  EXPECT_TRUE(pane->CurrentUrl().isEmpty());

  // The songs of the album played: the queue's rows are the album's songs.
  form->ShowView(6);
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));
  form->ShowView(1);
  Click(form->MainPlayerViewArtistWiki);
  ASSERT_TRUE(Shows(pane, Wiki(QStringLiteral("Queen"))));
  // Exactly one search was sent, because the clicks before playback sent none; the artist comes
  // from the queue's playing song.
  EXPECT_EQ(Searches(), QStringList{QStringLiteral("wikipedia+Sine+Band")});
  RightClick(form->MainPlayerViewAlbumWiki);
  // The trailing "+" is followed by nothing, so the album part of the terms is empty here.
  ASSERT_TRUE(Shows(pane, Search(QStringLiteral("Sine+Band+"))));
}

TEST_F(WebInfoTest, StationViewSplitsTheHeaderAtTheDash) {
  START_OR_SKIP();
  platform::web::WebPane* pane = form->PanelPlayRadioPanelBrowser;
  WriteResults(QStringLiteral("127.0.0.1:%1/wiki/Queen.html").arg(server->port()), {});
  form->ShowView(2);
  form->HeaderSongInfo->setText(QStringLiteral(" Queen - Bohemian Rhapsody"));
  Click(form->MainPlayerViewRadioArtist);
  ASSERT_TRUE(Shows(pane, Wiki(QStringLiteral("Queen"))));
  // The leading space and the dash are dropped, leaving "++" between "Queen" and
  // "Bohemian+Rhapsody".
  EXPECT_EQ(Searches(), QStringList{QStringLiteral("wikipedia+Queen++Bohemian+Rhapsody")});
  EXPECT_FALSE(form->PanelRadioPopupMenu->isVisible()) << "the button has no menu of its own";
  EXPECT_EQ(form->CurrentView(), 2);
  QTest::qWait(300);
  Grab(QStringLiteral("web_info_station_page.png"), form->PanelPlayRadio);
}

// Escape while the search answers nothing stops it: the pane stays blank.
TEST_F(WebInfoTest, EscapeStopsTheSearch) {
  START_OR_SKIP();
  // It takes the connection and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  ui::LyricsSites sites = ui::CurrentLyricsSites();
  sites.encyclopediaSearch = QStringLiteral("http://127.0.0.1:%1/search").arg(silent.serverPort());
  ui::SetLyricsSites(sites);
  form->ShowView(7);
  QTimer escape;
  // Every 20 ms the timer checks whether the search's connection is waiting; once it is, the timer
  // stops itself and presses Escape once.
  QObject::connect(&escape, &QTimer::timeout, [&] {
    if (!silent.hasPendingConnections()) return;
    escape.stop();
    QTest::keyPress(form.get(), Qt::Key_Escape);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
  });
  escape.start(20);
  QElapsedTimer clock;
  clock.start();
  // Click runs while the search waits and pumps events, so the timer fires inside it; an inactive
  // timer right afterwards shows that Escape came during the search.
  Click(form->MainAlbumViewArtistWiki);
  EXPECT_FALSE(escape.isActive()) << "the search reached the server, and Escape was pressed";
  EXPECT_LT(clock.elapsed(), 10000) << "stopped long before the transfer's own timeout";
  EXPECT_FALSE(core::AbortRequested);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  web_test::Spin(500);
  const QUrl shown = form->PanelAlbumBrowser->CurrentUrl();
  // Empty and about:blank both count as blank.
  EXPECT_TRUE(shown.isEmpty() || shown == QUrl(QStringLiteral("about:blank"))) << shown.toString().toStdString();
  EXPECT_TRUE(form->PanelAlbumPanelBrowser->isHidden());
}

}  // namespace
