// Links followed in the window's web panes: a page opens, a stream or a
// playlist plays (the playback tests' ICY server plays the station) and the
// pane stays on its page; keys in a page reach the window once.

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTcpServer>

#include <memory>

#include "core/program_flags.h"
#include "tests/media/playback/icy_server.h"
#include "tests/support/scripted_http_server.h"
#include "tests/ui/main/web_info/web_info_fixture.h"
#include "ui/main/settings/settings_values.h"

namespace {

using media::playback::daPlaying;
using media::playback::daUrl;
using web_info_test::WebInfoTest;

class PaneLinksTest : public WebInfoTest {
 protected:
  // An ICY station of a few seconds.
  std::unique_ptr<playback_test::IcyServer> Station() {
    const QString wav = dir.filePath(QStringLiteral("radio.wav")), mp3 = dir.filePath(QStringLiteral("radio.mp3"));
    EXPECT_TRUE(playback_test::MakeSine(wav, 20.0, 440));
    EXPECT_EQ(test_support::RunTool(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, mp3}).exitCode, 0);
    QFile f(mp3);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    auto station = std::make_unique<playback_test::IcyServer>(playback_test::IcyServer::Script{
        "icy-name: Loop FM\r\ncontent-type: audio/mpeg\r\n", f.readAll(), "Live", 8192, 0, 0});
    EXPECT_NE(station->port(), 0);
    return station;
  }
  // The page of links the pane shows; link N is "link<N>".
  void ShowLinks(platform::web::WebPane* pane, const QStringList& links) {
    QString body;
    for (int i = 0; i < links.size(); ++i)
      body += QStringLiteral("<p><a id=\"link%1\" href=\"%2\">%2</a></p>").arg(i).arg(links[i]);
    WritePage(QStringLiteral("links.html"), Page(QStringLiteral("Links"), QStringLiteral("#ffffff"), body));
    ASSERT_TRUE(pane->Go(base + QStringLiteral("/links.html")));
    ASSERT_TRUE(Shows(pane, base + QStringLiteral("/links.html")));
  }
  // Follows link N of the page shown, as a click on it does.
  // The link is clicked once the page holds it: on a loaded machine the page
  // may still be loading when the test looks at it.
  void Follow(platform::web::WebPane* pane, int index) {
    struct State {
      bool asking = false;
      bool clicked = false;
    };
    auto state = std::make_shared<State>();
    const QString code =
        QStringLiteral("(function(){var a=document.getElementById('link%1');if(!a)return false;a.click();return true;})()")
            .arg(index);
    const bool clicked = web_test::WaitUntil(
        [&] {
          if (!state->asking && !state->clicked) {
            state->asking = true;
            pane->View()->page()->runJavaScript(code, [state](const QVariant& result) {
              state->asking = false;
              state->clicked = state->clicked || result.toBool();
            });
          }
          return state->clicked;
        },
        20000);
    ASSERT_TRUE(clicked) << "no link " << index << " on the page";
  }
  ::testing::AssertionResult PlaysStream(const QString& url) {
    if (web_test::WaitUntil(
            [&] { return player().Status == daPlaying && player().PlayType == daUrl && player().Filename() == url; },
            20000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "plays " << player().Filename().toStdString() << " (status "
                                         << int(player().Status) << "), header "
                                         << form->HeaderSongInfoWeb->text().toStdString() << ", messages "
                                         << messages.join(u'|').toStdString();
  }
};

TEST_F(PaneLinksTest, AStreamOrAPlaylistPlaysAndAPageOpens) {
  START_OR_SKIP();
  // One server for the playlist's entry, one for the stream linked directly:
  // each serves one listener at a time.
  const auto station = Station();
  const auto direct = Station();
  const QString stream = QStringLiteral("http://127.0.0.1:%1/stream").arg(station->port());
  const QString directStream = QStringLiteral("http://127.0.0.1:%1/stream").arg(direct->port());
  // The first entry refuses the connection.
  const QByteArray pls =
      "[playlist]\nNumberOfEntries=2\nFile1=http://127.0.0.1:1/dead\nFile2=" + stream.toUtf8() + "\nVersion=2\n";
  test_support::ScriptedHttpServer playlists([pls](const test_support::ScriptedRequest& request) {
    if (request.target == "/listen.pls") return test_support::HttpReply(200, "audio/x-scpls", pls);
    return test_support::HttpReply(404, "text/plain", "no");
  });
  WritePage(QStringLiteral("page.html"), Page(QStringLiteral("Page"), QStringLiteral("#c0c0c0")));
  const QString links = base + QStringLiteral("/links.html");

  platform::web::WebPane* pane = form->PanelPlayWebBrowser;
  form->ShowView(3);
  ShowLinks(pane, {QString::fromLatin1(playlists.base()) + QStringLiteral("/listen.pls"), directStream,
                   base + QStringLiteral("/page.html")});

  // The playlist: its entries in turn, the first that plays wins.
  Follow(pane, 0);
  ASSERT_TRUE(PlaysStream(stream));
  EXPECT_TRUE(form->AudioPlayInfo->DirectWebURL);
  EXPECT_TRUE(web_test::WaitUntil([&] { return form->HeaderSongInfoWeb->text() == QStringLiteral("Loop FM"); }, 10000))
      << "the station's own name in place of " << form->HeaderSongInfoWeb->text().toStdString();
  web_test::Spin(300);
  EXPECT_EQ(pane->CurrentUrl(), QUrl(links)) << "the pane stays on its page";
  EXPECT_EQ(playlists.requests().size(), 1);

  // The stream itself.
  Click(form->HeaderPlayerStop);
  ASSERT_TRUE(WaitForStop());
  Follow(pane, 1);
  ASSERT_TRUE(PlaysStream(directStream));
  web_test::Spin(300);
  EXPECT_EQ(pane->CurrentUrl(), QUrl(links));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

  // A page on a port of its own opens after its look, and plays nothing.
  Follow(pane, 2);
  ASSERT_TRUE(Shows(pane, base + QStringLiteral("/page.html")));
  EXPECT_EQ(player().Filename(), directStream);
  // Back to the links, and the page again: each time it is looked at anew.
  pane->GoBack();
  ASSERT_TRUE(Shows(pane, links));
  Follow(pane, 2);
  ASSERT_TRUE(Shows(pane, base + QStringLiteral("/page.html")));
}

// Nothing of a playlist plays: the header no longer says it plays, and the user is told.
TEST_F(PaneLinksTest, APlaylistThatPlaysNothingSaysSo) {
  START_OR_SKIP();
  test_support::ScriptedHttpServer playlists([](const test_support::ScriptedRequest& request) {
    if (request.target == "/dead.m3u") return test_support::HttpReply(200, "audio/x-mpegurl", "http://127.0.0.1:1/a\n");
    return test_support::HttpReply(404, "text/plain", "no");
  });
  platform::web::WebPane* pane = form->PanelRadioBrowser;
  form->ShowView(5);
  ShowLinks(pane, {QString::fromLatin1(playlists.base()) + QStringLiteral("/dead.m3u")});
  Follow(pane, 0);
  ASSERT_TRUE(web_test::WaitUntil([&] { return !messages.isEmpty(); }, 20000));
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The address \"") + QString::fromLatin1(playlists.base())))
      << messages[0].toStdString();
  EXPECT_TRUE(web_test::WaitUntil([&] { return form->HeaderSongInfoWeb->isHidden(); }, 5000))
      << form->HeaderSongInfoWeb->text().toStdString();
  EXPECT_NE(player().Status, daPlaying);
  EXPECT_EQ(pane->CurrentUrl(), QUrl(base + QStringLiteral("/links.html")));
}

// A key pressed in a page runs the window's key once: Alt+2 turns the album
// songs' second detail line over (and would turn it back if seen twice);
// Escape goes up a view.
TEST_F(PaneLinksTest, KeysInAPageReachTheWindowOnce) {
  START_OR_SKIP();
  platform::web::WebPane* pane = form->PanelAlbumBrowser;
  form->ShowView(7);
  form->ShowAlbumBrowser(true);
  ShowLinks(pane, {base + QStringLiteral("/page.html")});
  pane->setFocus();
  ASSERT_TRUE(web_test::WaitUntil([&] { return pane->View()->focusProxy()->hasFocus(); }, 5000));
  ui::SettingsValues& s = ui::SettingsValues::Instance();
  const QString check = QStringLiteral("SettingsLibrarySongAlbumDetail2Check");
  const bool before = s.Boolean(check);
  QTest::keyClick(pane->View()->focusProxy(), Qt::Key_2, Qt::AltModifier);
  web_test::Spin(500);
  EXPECT_EQ(s.Boolean(check), !before);
  QTest::keyClick(pane->View()->focusProxy(), Qt::Key_Escape);
  web_test::Spin(300);
  EXPECT_EQ(form->CurrentView(), 6);
}

// Escape while a linked server says nothing stops the look: nothing plays,
// the pane stays on its page and the window takes input again.
TEST_F(PaneLinksTest, EscapeStopsTheLookAtALink) {
  START_OR_SKIP();
  // It takes the connection and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  platform::web::WebPane* pane = form->PanelPlayWebBrowser;
  form->ShowView(3);
  ShowLinks(pane, {QStringLiteral("http://127.0.0.1:%1/live").arg(silent.serverPort())});
  // The look pumps the window's events while it waits: Escape comes from there.
  bool waitCursor = false;
  QTimer escape;
  QObject::connect(&escape, &QTimer::timeout, [&] {
    if (!silent.hasPendingConnections()) return;
    escape.stop();
    waitCursor = QGuiApplication::overrideCursor() != nullptr;
    QTest::keyPress(form.get(), Qt::Key_Escape);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
  });
  escape.start(20);
  QElapsedTimer clock;
  clock.start();
  Follow(pane, 0);
  ASSERT_TRUE(
      web_test::WaitUntil([&] { return !escape.isActive() && QGuiApplication::overrideCursor() == nullptr; }, 20000));
  EXPECT_LT(clock.elapsed(), 10000) << "stopped long before the transfer's own timeout";
  EXPECT_TRUE(waitCursor) << "the wait cursor while the server is asked";
  web_test::Spin(300);
  EXPECT_FALSE(core::AbortRequested);
  silent.nextPendingConnection();
  EXPECT_FALSE(silent.hasPendingConnections()) << "no resolving after the stop";
  EXPECT_NE(player().Status, daPlaying);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
  EXPECT_EQ(pane->CurrentUrl(), QUrl(base + QStringLiteral("/links.html")));
}

}  // namespace
