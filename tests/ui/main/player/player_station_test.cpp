// A station from the loopback ICY server: its name and titles reach the
// header as plain text, and "Goto playing album" finds its row. A station
// whose address is a playlist plays the first of its entries that answers;
// one that plays nothing says so.

#include <QFile>
#include <QTcpServer>
#include <QUrl>

#include "platform/audio/audio_errors.h"
#include "tests/media/playback/icy_server.h"
#include "tests/support/scripted_http_server.h"
#include "tests/ui/main/player/player_form.h"

namespace {

using media::playback::daPlaying;
using media::playback::daUrl;
using test_support::PlayerFormTest;

class PlayerStationTest : public PlayerFormTest {
 protected:
  // Writes a sine of the given length at 440 Hz to radio.wav, encodes it to radio.mp3 with lame at
  // 128 kbit/s and returns the MP3 bytes. Any failure returns an empty array, so callers assert on
  // emptiness. Each call overwrites the same two files in dir.
  QByteArray Mp3Body(double seconds) {
    const QString wav = dir.filePath(QStringLiteral("radio.wav")), mp3 = dir.filePath(QStringLiteral("radio.mp3"));
    if (!playback_test::MakeSine(wav, seconds, 440)) return {};
    if (test_support::RunTool(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, mp3}).exitCode != 0) return {};
    QFile f(mp3);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Appends and posts one row to the station table. The url is stored exactly as passed, blanks
  // included; only Name, UrlPlay and Genre are set.
  void AddStation(const QString& name, const QString& url) {
    platform::db::Table& stations = form->Data.ACRTable4;
    stations.Append();
    stations.SetValue(QStringLiteral("Name"), name);
    stations.SetValue(QStringLiteral("UrlPlay"), url);
    stations.SetValue(QStringLiteral("Genre"), QStringLiteral("Test"));
    stations.Post();
  }
};

TEST_F(PlayerStationTest, NameAndTitleShowLiterallyAndGotoFindsTheStation) {
  const QByteArray body = Mp3Body(20.0);
  ASSERT_FALSE(body.isEmpty());
  // The station name holds markup and a control byte, and the streamed title holds markup, a tab
  // and an ampersand. The checks below expect the markup shown literally and the control byte and
  // the tab shown as single blanks.
  playback_test::IcyServer server(
      {"icy-name: <b>Loop</b>\x01"
       "back FM\r\nicy-br: 128\r\ncontent-type: audio/mpeg\r\n",
       body, "<i>Live</i>; Part\t2 & more", 8192, 0, 0});
  ASSERT_NE(server.port(), 0);
  StartWith(NoDevice(), {{1}});
  const QString url = QStringLiteral("http://127.0.0.1:%1/stream").arg(server.port());
  // A decoy station on loopback port 1 stands before the real one, so Locate and the click must
  // pick the right row rather than the first.
  AddStation(QStringLiteral("Another FM"), QStringLiteral("http://127.0.0.1:1/none"));
  // Stored as typed, with blanks around: the address played is not the stored text.
  AddStation(QStringLiteral("Loopback FM"), QStringLiteral("  ") + url + QStringLiteral(" "));

  form->ShowView(4);
  ASSERT_EQ(form->CurrentView(), 4);
  ASSERT_TRUE(form->Data.ACRTable4.Locate(QStringLiteral("Name"), QStringLiteral("Loopback FM")));
  // The record number is kept so that the F4 jump later can be compared with the same row.
  const int row = form->Data.ACRTable4.RecNo();
  form->DBCtrlGrid4->FullInvalidate();
  // Clicking the centre of the current record's panel selects it. The assertion ties the grid's
  // selection to the located record before Play is pressed.
  Click(form->DBCtrlGrid4, form->DBCtrlGrid4->CellRect(form->DBCtrlGrid4->PanelIndex()).center());
  ASSERT_EQ(form->DBCtrlGrid4->SelectedItem, row);
  Click(form->HeaderPlayerPlay);
  // Play starts asynchronously; waiting for both daPlaying and daUrl excludes a file that plays or
  // a half-started stream.
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().PlayType == daUrl; }));
  // The player's filename equals url without the blanks stored around it.
  EXPECT_EQ(player().Filename(), url);
  EXPECT_EQ(info().URLTag.name, QStringLiteral("Loopback FM"));

  // The title arrives in the stream's metadata some time after playback starts. The exact header
  // checks only make sense once it has shown up.
  ASSERT_TRUE(WaitFor([this] { return form->HeaderSongInfo->text().contains(QStringLiteral("Live")); }));
  EXPECT_EQ(form->HeaderSongInfoWeb->text(), QStringLiteral("<b>Loop</b> back FM"));
  EXPECT_EQ(form->HeaderSongInfo->text(), QStringLiteral("<i>Live</i>; Part 2 & more"));
  EXPECT_FALSE(form->HeaderSongInfo->isHidden());
  EXPECT_FALSE(form->HeaderSongInfoWeb->isHidden());
  // A station has no length, so the position bar and the time label stay hidden while the station
  // name and title show.
  EXPECT_TRUE(form->HeaderPlayerPosition->isHidden());
  EXPECT_TRUE(form->HeaderSongInfoTime->isHidden());
  // Gives the header a moment to repaint before the screenshot.
  QTest::qWait(100);
  Grab(QStringLiteral("player_station_header.png"), form->MainPanelHeader);

  // From elsewhere, with the station list on another row.
  form->ShowView(6);
  // Moves the station table to its first record and clears the grid's selection. F4 must then find
  // the playing station itself rather than rely on the current row.
  form->Data.ACRTable4.First();
  form->DBCtrlGrid4->ClearSelectedItems();
  // From view 6, F4 is expected to switch to view 4 with the playing station current and selected
  // again.
  Key(Qt::Key_F4);
  EXPECT_EQ(form->CurrentView(), 4);
  EXPECT_EQ(form->Data.ACRTable4.AsString(QStringLiteral("Name")), QStringLiteral("Loopback FM"));
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItem, row);

  // A station stops at the first press of stop.
  Click(form->HeaderPlayerStop);
  // The header's station line hides only after the stop has completed.
  EXPECT_TRUE(WaitForStop());
  EXPECT_TRUE(form->HeaderSongInfoWeb->isHidden());
}

TEST_F(PlayerStationTest, APlaylistAddressPlaysTheFirstEntryThatAnswersAlsoWhenPlayedAgain) {
  const QByteArray body = Mp3Body(20.0);
  ASSERT_FALSE(body.isEmpty());
  playback_test::IcyServer stream({"icy-name: Loop FM\r\ncontent-type: audio/mpeg\r\n", body, "Live", 8192, 0, 0});
  ASSERT_NE(stream.port(), 0);
  const QString streamUrl = QStringLiteral("http://127.0.0.1:%1/stream").arg(stream.port());
  // The first entry refuses the connection.
  const QByteArray pls =
      "[playlist]\nNumberOfEntries=2\nFile1=http://127.0.0.1:1/dead\nTitle1=Dead\nFile2=" + streamUrl.toUtf8() +
      "\nTitle2=Loop\nVersion=2\n";
  // Serves the playlist at /listen.pls and 404 for anything else. Each request is recorded, which
  // the count below relies on.
  test_support::ScriptedHttpServer playlists([pls](const test_support::ScriptedRequest& request) {
    if (request.target == "/listen.pls") return test_support::HttpReply(200, "audio/x-scpls", pls);
    return test_support::HttpReply(404, "text/plain", "no");
  });
  ASSERT_NE(playlists.port(), 0);
  StartWith(NoDevice(), {{1}});
  const QString plsUrl = QString::fromLatin1(playlists.base()) + QStringLiteral("/listen.pls");
  AddStation(QStringLiteral("Playlist FM"), plsUrl);

  form->ShowView(4);
  ASSERT_TRUE(form->Data.ACRTable4.Locate(QStringLiteral("Name"), QStringLiteral("Playlist FM")));
  form->DBCtrlGrid4->FullInvalidate();
  Click(form->DBCtrlGrid4, form->DBCtrlGrid4->CellRect(form->DBCtrlGrid4->PanelIndex()).center());
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().PlayType == daUrl; }));
  // The first entry (port 1) refuses the connection, so the address that plays is the second
  // entry's stream.
  EXPECT_EQ(player().Filename(), streamUrl);
  EXPECT_EQ(info().URLTag.name, QStringLiteral("Playlist FM"));
  EXPECT_EQ(info().URLTag.urlplay, plsUrl) << "the station keeps its own address";
  ASSERT_TRUE(WaitFor([this] { return form->HeaderSongInfo->text() == QStringLiteral("Live"); }));
  EXPECT_EQ(form->HeaderSongInfoWeb->text(), QStringLiteral("Loop FM"));
  QTest::qWait(100);
  Grab(QStringLiteral("player_station_playlist_header.png"), form->MainPanelHeader);

  // Played again from the playing station's page: the playlist is read again.
  Click(form->HeaderPlayerStop);
  ASSERT_TRUE(WaitForStop());
  // View 2 is the playing station's page. Play pressed there starts the same station again after
  // the stop.
  form->ShowView(2);
  ASSERT_EQ(form->CurrentView(), 2);
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().PlayType == daUrl; }));
  EXPECT_EQ(player().Filename(), streamUrl);
  // Counts fetches of /listen.pls. Two means the second play read the playlist again instead of
  // reusing the address resolved the first time.
  int plsReads = 0;
  for (const test_support::ScriptedRequest& r : playlists.requests()) plsReads += r.target == "/listen.pls" ? 1 : 0;
  EXPECT_EQ(plsReads, 2);
  Click(form->HeaderPlayerStop);
  EXPECT_TRUE(WaitForStop());
}

// The "Playlist" view shows the pane of what plays: the queue; the playing
// station for a station started from the station list; the web pane for a
// station started from its page (a link to its stream followed in a web
// pane) or played again from the playing station's page. The View menu's
// "Playlist" and the page's tab agree.
TEST_F(PlayerStationTest, ThePlaylistViewShowsThePaneOfWhatPlays) {
  // Sixty seconds of audio keep the stream playing through every step of this test. The same body
  // also feeds the second server.
  const QByteArray body = Mp3Body(60.0);
  ASSERT_FALSE(body.isEmpty());
  playback_test::IcyServer server({"icy-name: Loop FM\r\ncontent-type: audio/mpeg\r\n", body, "Live", 8192, 0, 0});
  ASSERT_NE(server.port(), 0);
  StartWith(NoDevice(), {{1}});
  const QString url = QStringLiteral("http://127.0.0.1:%1/stream").arg(server.port());
  AddStation(QStringLiteral("Loopback FM"), url);
  // Starts from view 6 each time, so the view returned is where "Playlist" leads and not simply
  // the one already shown.
  const auto byMenu = [this] {
    form->ShowView(6);
    form->MainMenuViewPlaylistClick();
    return form->CurrentView();
  };
  const auto byTab = [this] {
    form->ShowView(6);
    // Tab index 1 of the main page control is the page the menu's "Playlist" also opens.
    form->MainPageControl->SetActivePageIndex(1);
    return form->CurrentView();
  };
  const auto playing = [this] {
    return WaitFor([this] { return player().Status == daPlaying && player().PlayType == daUrl; });
  };

  // With nothing playing, both routes lead to view 1, the queue.
  EXPECT_EQ(byMenu(), 1) << "nothing plays: the queue";
  EXPECT_EQ(byTab(), 1);

  form->ShowView(4);
  ASSERT_TRUE(form->Data.ACRTable4.Locate(QStringLiteral("Name"), QStringLiteral("Loopback FM")));
  form->DBCtrlGrid4->FullInvalidate();
  Click(form->DBCtrlGrid4, form->DBCtrlGrid4->CellRect(form->DBCtrlGrid4->PanelIndex()).center());
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(playing());
  // A station started from the station list does not set DirectWebURL.
  EXPECT_FALSE(info().DirectWebURL);
  EXPECT_EQ(byMenu(), 2) << "from the station list: the playing station";
  EXPECT_EQ(byTab(), 2);

  // The station's page links its stream (served apart: a server takes one
  // listener at a time); the link is followed as the pane asks.
  playback_test::IcyServer linked({"icy-name: Loop FM\r\ncontent-type: audio/mpeg\r\n", body, "Live", 8192, 0, 0});
  ASSERT_NE(linked.port(), 0);
  // The web pane's navigation to a stream address is expected to return false: the link is not
  // left to the pane but is played, which the wait below confirms through DirectWebURL.
  EXPECT_FALSE(form->BrowserBeforeNavigate2(form->PanelPlayRadioPanelBrowser,
                                            QUrl(QStringLiteral("http://127.0.0.1:%1/stream").arg(linked.port()))));
  ASSERT_TRUE(WaitFor([this] { return info().DirectWebURL && player().Status == daPlaying; }));
  EXPECT_EQ(byMenu(), 3) << "from its page: the web pane";
  EXPECT_EQ(byTab(), 3);

  Click(form->HeaderPlayerStop);
  ASSERT_TRUE(WaitForStop());
  // Only the menu route is checked after the stop, expecting the queue again.
  EXPECT_EQ(byMenu(), 1) << "stopped: the queue again";

  form->ShowView(2);
  ASSERT_EQ(form->CurrentView(), 2);
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(playing());
  // Replaying from view 2 goes back to the web pane (view 3), not to view 2.
  EXPECT_EQ(byMenu(), 3) << "played again from the playing station's page: the web pane";
  Click(form->HeaderPlayerStop);
  EXPECT_TRUE(WaitForStop());
}

TEST_F(PlayerStationTest, AStationThatPlaysNothingSaysSoWithTheReason) {
  // A loopback port nobody listens on: every connection is refused.
  quint16 dead = 0;
  {
    // Listening on port 0 takes a free loopback port. The server closes at the end of the block,
    // so later connections to that port are refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    dead = probe.serverPort();
  }
  const QByteArray deadBase = "http://127.0.0.1:" + QByteArray::number(dead);
  const QByteArray pls =
      "[playlist]\nNumberOfEntries=2\nFile1=" + deadBase + "/one\nFile2=" + deadBase + "/two\nVersion=2\n";
  test_support::ScriptedHttpServer playlists([pls](const test_support::ScriptedRequest& request) {
    if (request.target == "/dead.pls") return test_support::HttpReply(200, "audio/x-scpls", pls);
    return test_support::HttpReply(404, "text/plain", "no");
  });
  ASSERT_NE(playlists.port(), 0);
  StartWith(NoDevice(), {{1}});
  // For a refused connection, the message is expected to carry the description of kErrorNoNetwork.
  const QString refused = platform::audio::ErrorDescription(platform::audio::kErrorNoNetwork);
  // Three ways to play nothing: a direct stream that refuses, a playlist whose entries all refuse,
  // and an ftp address, whose expected reason is that no playable address exists.
  const struct {
    const char* name;
    QString url;
    QString reason;
  } cases[] = {
      {"Refusing FM", QString::fromLatin1(deadBase + "/stream"), refused},
      {"Dead List FM", QString::fromLatin1(playlists.base()) + QStringLiteral("/dead.pls"), refused},
      {"Nowhere FM", QStringLiteral("ftp://127.0.0.1/stream"), QStringLiteral("no address that can be played")},
  };
  // All stations are added first, so each pass of the loop below only locates its own row.
  for (const auto& c : cases) AddStation(QString::fromLatin1(c.name), c.url);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->ShowView(4);
    ASSERT_TRUE(form->Data.ACRTable4.Locate(QStringLiteral("Name"), QString::fromLatin1(c.name)));
    form->DBCtrlGrid4->FullInvalidate();
    Click(form->DBCtrlGrid4, form->DBCtrlGrid4->CellRect(form->DBCtrlGrid4->PanelIndex()).center());
    // Clearing the messages before each Play lets exactly one message be required per failed
    // station.
    messages.clear();
    Click(form->HeaderPlayerPlay);
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("could not be played"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.name))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(c.reason)) << messages[0].toStdString();
    EXPECT_EQ(player().Status, media::playback::daStopped);
    // The header shows a loading state while a start is attempted; after the failure it must hide
    // both labels again.
    EXPECT_TRUE(WaitFor([this] { return form->HeaderSongInfo->isHidden() && form->HeaderSongInfoWeb->isHidden(); }))
        << "the header no longer says it is loading";
  }

  // Played again from the playing station's page: said again.
  form->ShowView(2);
  // The station page still belongs to the last station tried. Play from there must fail again with
  // one new message.
  ASSERT_EQ(form->CurrentView(), 2);
  messages.clear();
  Click(form->HeaderPlayerPlay);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("could not be played"))) << messages[0].toStdString();
}

}  // namespace
