/*
 * These tests check the CDDB client in TCDDBInfo against the loopback test server. One server is
 * started for the whole suite, and each test's TCDDBInfo is pointed at it with a fixed identity.
 * Queries run through CDDBQuery(). The tests then check the returned value, LastResult(),
 * AlbumCount(), the Album() record, and the request the server reports through last(). The disc
 * identifier in each query selects the server's reply, as the case comments show.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTimer>
#include <memory>

#include "core/program_flags.h"
#include "media/cddb/cddb_info.h"
#include "tests/media/cddb/cddb_test_server.h"
#include "tests/support/application.h"

namespace {

using cddb::TCDDBInfo;

class CddbClient : public testing::Test {
 protected:
  // The server is shared by every test in the suite, created once here and deleted in
  // TearDownTestSuite.
  static void SetUpTestSuite() { server_ = new cddb_test::CddbTestServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // An empty base means the server process did not start. The assertion ends the test before any
    // query is sent.
    ASSERT_FALSE(server_->base().isEmpty()) << "the loopback CDDB server did not start";
    info_.SetServer(server_->base());
    // This identity is what SendsHelloProtocolAndAgent checks. The email is split at its '@' into
    // two hello fields.
    info_.SetEmail(QStringLiteral("jo+e@host.example"));
    info_.SetApplicationName(QStringLiteral("Orbelanto Player"));
    info_.SetApplicationVersion(QStringLiteral("v2012"));
    // The program's own transfer; the test server only plays the far end.
  }
  // This gives a reference to the query's match list, so tests can plant stale or extra matches
  // before a call.
  QStringList& matches() { return info_.CDDBQuery()->AlbumStr; }

  static cddb_test::CddbTestServer* server_;
  TCDDBInfo info_;
};

cddb_test::CddbTestServer* CddbClient::server_ = nullptr;

// result is what QueryAlbumID returns and lastResult is what LastResult() gives. The 200/210/211
// cases return their match count. CDDB error statuses return -1 and keep the status code, while
// transport failures give -1 for both values.
TEST_F(CddbClient, QueryStatusesGiveMatchesOrFailures) {
  const struct {
    const char* id;
    int result;
    int lastResult;
    int matches;
  } cases[] = {
      {"00000200", 1, 1, 1},    {"00000210", 2, 2, 2},    {"00000211", 7, 7, 7},
      {"0000dot0", 0, 0, 0},  // a list of no entries
      {"00000202", 0, 0, 0},    {"00000403", -1, 403, 0}, {"00000409", -1, 409, 0},
      {"00000500", -1, 500, 0}, {"0000html", -1, 500, 0},  // no CDDB answer at all
      {"0000cut1", -1, -1, 0},                             // list without its closing "."
      {"http0500", -1, -1, 0},  {"http0404", -1, -1, 0},   // HTTP errors, whatever the body says
      {"conn0001", -1, -1, 0},                             // connection closed before the whole body
  };
  for (const auto& c : cases) {
    // A stale match is planted before each case, so an AlbumCount of 0 proves that a failure or an
    // empty list clears the old matches.
    matches() = QStringList{QStringLiteral("rock 99999999 Stale / Match")};
    // The query text has the shape CddbQueryText builds: the identifier, one track at offset 150,
    // then 60.
    const int result = info_.CDDBQuery()->QueryAlbumID(QString::fromLatin1(c.id) + QStringLiteral("+1+150+60"));
    EXPECT_EQ(result, c.result) << c.id;
    EXPECT_EQ(info_.LastResult(), c.lastResult) << c.id;
    EXPECT_EQ(info_.AlbumCount(), c.matches) << c.id;
  }
}

TEST_F(CddbClient, MatchesKeepTheirOrderAndTheFirstIsReadAtOnce) {
  // With a single match, that match is read at once. Its track count and year land in Album(), and
  // the last command sent is the read.
  EXPECT_EQ(info_.CDDBQuery()->QueryAlbumID(QStringLiteral("00000200+3+150+15150+28650+622")), 1);
  EXPECT_EQ(matches(), QStringList{QStringLiteral("rock 00000200 Exact Artist / Exact Album")});
  EXPECT_EQ(info_.Album().TrackCount, 3);
  EXPECT_EQ(info_.Album().Year, QStringLiteral("1999"));
  EXPECT_EQ(server_->last()[QStringLiteral("cmd")].toString(), QStringLiteral("cddb read rock 00000200"));

  EXPECT_EQ(info_.CDDBQuery()->QueryAlbumID(QStringLiteral("00000210+1+150+60")), 2);
  EXPECT_EQ(matches(),
            (QStringList{QStringLiteral("rock 00000210 First / One"), QStringLiteral("jazz 00000210 Second / Two")}));
  // The UTF-8 entry of the first match replaced the earlier disc entirely.
  EXPECT_EQ(info_.Album().AlbumArtist, QStringLiteral("Björk"));
  // The year is empty because the new entry has none, which shows the record was replaced and not
  // merged with the earlier disc.
  EXPECT_EQ(info_.Album().Year, QString());
}

TEST_F(CddbClient, SendsHelloProtocolAndAgent) {
  info_.CDDBQuery()->QueryAlbumID(QStringLiteral("13026c03+3+150+15150+28650+622"));
  const QJsonObject last = server_->last();
  EXPECT_EQ(last[QStringLiteral("path")].toString(), QStringLiteral("/~cddb/cddb.cgi"));
  EXPECT_EQ(last[QStringLiteral("cmd")].toString(), QStringLiteral("cddb query 13026c03 3 150 15150 28650 622"));
  // The hello carries the email's user and host, then the application name and version. Its proto
  // is 6, and its agent is the application name.
  EXPECT_EQ(last[QStringLiteral("hello")].toArray(), (QJsonArray{"jo+e", "host.example", "Orbelanto Player", "v2012"}));
  EXPECT_EQ(last[QStringLiteral("proto")].toString(), QStringLiteral("6"));
  EXPECT_EQ(last[QStringLiteral("agent")].toString(), QStringLiteral("Orbelanto Player"));
}

TEST_F(CddbClient, AlbumSearchSendsItsTextIntact) {
  // Besides the "+", the "&", "/", "%" and non-ASCII characters reach the server unchanged, as the
  // echoed title shows.
  EXPECT_EQ(info_.CDDBQuery()->QueryAlbumArtist(QStringLiteral("Björk & Co / 100% +Live")), 1);
  // The server echoes the text it received as the match's title; "+" separates words.
  EXPECT_EQ(matches(), QStringList{QStringLiteral("rock 00000200 Björk & Co / 100%  Live")});
}

TEST_F(CddbClient, ReadStatusesGiveTracksOrLeaveNoDisc) {
  // Seven matches are found, and match 0 is read at once.
  ASSERT_EQ(info_.CDDBQuery()->QueryAlbumID(QStringLiteral("00000211+1+150+60")), 7);
  EXPECT_EQ(info_.Album().TrackCount, 7);  // match 0, read at once
  const struct {
    int index;
    int lastResult;
  } failures[] = {
      {1, 401}, {2, 402}, {3, 403}, {4, -2},  // entry without its closing "."
      {5, -2},                                // HTTP 503 around a whole entry
      {6, -2},                                // connection closed before the whole body
  };
  for (const auto& c : failures) {
    // Each round first reads match 0 again to refill the record, so the checks below show that a
    // failed read empties it.
    ASSERT_EQ(info_.QueryAlbumTracks(0), 7);
    // A failed read returns -2. LastResult keeps the CDDB status (401, 402, 403) or gives -2 for a
    // cut entry or a transport failure.
    EXPECT_EQ(info_.QueryAlbumTracks(c.index), -2) << c.index;
    EXPECT_EQ(info_.LastResult(), c.lastResult) << c.index;
    EXPECT_EQ(info_.Album().TrackCount, 0) << c.index;
    EXPECT_EQ(info_.Album().Album, QString()) << c.index;
    EXPECT_TRUE(info_.Album().Title.isEmpty()) << c.index;
  }
  // After all the failures, a good read still works and sets LastResult to the track count.
  EXPECT_EQ(info_.QueryAlbumTracks(0), 7);
  EXPECT_EQ(info_.LastResult(), 7);
}

TEST_F(CddbClient, MatchIndexOutOfRangeMakesNoRequest) {
  // Status 202 gives no match, and the request it sends becomes the server's last one.
  info_.CDDBQuery()->QueryAlbumID(QStringLiteral("00000202+1+150+60"));
  const QJsonObject before = server_->last();
  for (int i = 0; i < 300; ++i) matches() << QStringLiteral("rock %1 A / B").arg(i, 8, 10, QLatin1Char('0'));
  // With 300 matches planted, index 256 is refused all the same, as are 300 and -1.
  for (int index : {256, 300, -1}) EXPECT_EQ(info_.QueryAlbumTracks(index), -2) << index;
  // A match line without a category and an identifier is not read.
  matches() = QStringList{QStringLiteral("nodisc")};
  EXPECT_EQ(info_.QueryAlbumTracks(0), -2);
  // The server's last request is unchanged, so none of these refused reads sent anything.
  EXPECT_EQ(server_->last(), before);
}

TEST_F(CddbClient, UnreachableServerFails) {
  // Port 1 on the loopback address refuses the connection. The query then returns -1, and a read
  // of a planted match returns -2.
  info_.SetServer(QStringLiteral("http://127.0.0.1:1"));
  EXPECT_EQ(info_.CDDBQuery()->QueryAlbumID(QStringLiteral("00000200+1+150+60")), -1);
  matches() = QStringList{QStringLiteral("rock 00000200 A / B")};
  EXPECT_EQ(info_.QueryAlbumTracks(0), -2);

  cddb::TCDDBQuery ownerless;
  // A TCDDBQuery made on its own, outside a TCDDBInfo, also returns -1.
  EXPECT_EQ(ownerless.QueryAlbumID(QStringLiteral("00000200+1+150+60")), -1);
}

}  // namespace

namespace {

// On the main thread the answer is awaited in an event loop, so the window
// keeps painting, and the user's abort ends the wait.
TEST_F(CddbClient, MainThreadKeepsPumpingAndAbortEndsTheWait) {
  // Awaiting the answer in an event loop needs a core application to exist.
  test_support::EnsureCoreApplication();
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  // The 20 ms timer only advances while events are processed. A nonzero tick count therefore shows
  // the loop ran during the wait.
  ticker.start(20);
  EXPECT_EQ(info_.CDDBQuery()->QueryAlbumID(QStringLiteral("slow0200+1+150+60")), 1);
  EXPECT_GT(ticks, 0);

  // After 100 ms the global abort flag is set, so the slow query returns -1.
  QTimer::singleShot(100, [] { core::AbortRequested = true; });
  EXPECT_EQ(info_.CDDBQuery()->QueryAlbumID(QStringLiteral("slow0200+1+150+60")), -1);
  // AbortRequested is global, so it is cleared here, or later queries would stop too.
  core::AbortRequested = false;
  EXPECT_EQ(info_.AlbumCount(), 0);
}

}  // namespace
