#include "core/stream_resolver.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/web_transfer.h"
#include "tests/support/application.h"
#include "tests/support/fixtures.h"
#include "tests/support/python_http_server.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/tls_files.h"

namespace core {
namespace {

using test_support::HttpReply;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;
using test_support::ScriptedRequest;

// The station files, by path; "HOST" stands for the server's own host and port.
ScriptedReply Stations(const ScriptedRequest& request) {
  const QByteArray host = request.header("Host");
  QByteArray path = request.target;
  // Through a proxy the target is the whole address.
  if (path.startsWith("http://")) path = path.mid(path.indexOf('/', 7));
  const auto text = [&](const QByteArray& body, const QByteArray& type = "text/plain") {
    return HttpReply(200, type, QByteArray(body).replace("HOST", host));
  };
  if (path == "/radio.pls") {
    // Served as audio, as stream servers do: a playlist type is still read.
    return text(
        "[playlist]\r\nNumberOfEntries=2\r\nFile1=http://a.example/one\r\nTitle1=Best file2=ever\r\n"
        "File2=http://b.example/two\r\nLength2=-1\r\nVersion=2\r\n",
        "audio/x-scpls");
  }
  if (path == "/Mixed.PLS") return text("[PlayList]\nFILE1=HTTP://Mixed.Example/Live\n");
  if (path == "/spaced%20name.pls") return text("[playlist]\nFile1=http://x.example/a b c\n");
  if (path == "/list.m3u") {
    return text(
        "#EXTM3U\n#EXTINF:-1,One\nhttp://a.example/1\nhttps://b.example/2\nmms://c.example/3\n"
        "C:\\music\\x.mp3\n/home/u/x.mp3\nfile:///x.mp3\nrelative.mp3\n");
  }
  if (path == "/nest.m3u") return text("http://HOST/radio.pls\nhttp://c.example/3\n");
  if (path.startsWith("/self.m3u")) return text("http://HOST/self.m3u?.pls\nhttp://a.example/one\n");
  if (path.startsWith("/loop.m3u")) {
    const qsizetype from = path.indexOf('?') + 1;
    const int n = path.mid(from, path.indexOf('&') - from).toInt();
    return text("http://HOST/loop.m3u?" + QByteArray::number(n + 1) + "&.pls\nhttp://deep.example/" +
                QByteArray::number(n) + "\n");
  }
  if (path == "/many.pls") {
    QByteArray body = "[playlist]\n";
    for (int i = 1; i <= 150; ++i)
      body += "File" + QByteArray::number(i) + "=http://m.example/" + QByteArray::number(i) + "\n";
    return text(body);
  }
  if (path == "/nested.m3u") {
    // A station list naming thousands of other playlists.
    QByteArray body;
    for (int i = 0; i < 2000; ++i) body += "http://HOST/nested/" + QByteArray::number(i) + ".pls\n";
    return text(body);
  }
  if (path.startsWith("/nested/")) {
    const QByteArray n = path.mid(8, path.indexOf('.') - 8);
    return text("[playlist]\nFile1=http://n.example/" + n + "\n");
  }
  if (path == "/full.m3u") {
    QByteArray body;
    for (int i = 0; i < 150; ++i) body += "http://f.example/" + QByteArray::number(i) + "\n";
    return text(body + "http://HOST/radio.pls\n");
  }
  if (path == "/show.asx") {
    return text(
        "<ASX Version=\"3.0\">\n  <Entry>\n    <Ref href=\"http://asx.example/a?x=1&amp;y=2\" />\n"
        "    <REF HREF=\"mms://asx.example/b\"/>\n  </Entry>\n</ASX>\n");
  }
  if (path == "/show.wpl") {
    return text(
        "<?wpl version=\"1.0\"?>\n<smil><body><seq>\n<media src=\"http://wpl.example/a.mp3\"/>\n"
        "<media src=\"C:\\local\\b.mp3\"/>\n</seq></body></smil>\n");
  }
  if (path == "/local.pls")
    return text("[playlist]\nFile1=C:\\music\\a.mp3\nFile2=/home/u/b.ogg\nFile3=file:///c.mp3\n");
  if (path == "/endless.pls" || path == "/live") {
    ScriptedReply reply;
    reply.head = "ICY 200 OK\r\nicy-name: Loop\r\nContent-Type: audio/mpeg";
    reply.body = QByteArray(4096, 'a');
    reply.endless = true;
    return reply;
  }
  if (path == "/noisy.pls") {
    ScriptedReply reply;
    reply.head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain";
    reply.body = QByteArray(64 * 1024, 'x');
    reply.endless = true;
    return reply;
  }
  if (path == "/player.html") {
    return text(
        "<html><body><OBJECT ID=\"p\" CLASSID=\"CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6\">\n"
        "<PARAM NAME=\"URL\" VALUE=\"http://player.example/show.asx\">\n</OBJECT></body></html>",
        "text/html");
  }
  if (path == "/embed.html") {
    return text("<embed type=\"application/x-mplayer2\" src=\"http://player.example/Stream.MP3\" width=\"300\">",
                "text/html");
  }
  return HttpReply(404, "text/html", "not here");
}

class StreamResolver : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureCoreApplication(); }
  QString At(const char* path) { return QString::fromLatin1(server_.base() + path); }
  QStringList Resolve(const QString& url) {
    QStringList list{"stale"};
    ResolveStreamUrls(url, list);
    return list;
  }
  int RequestsFor(const QByteArray& part) {
    int n = 0;
    for (const ScriptedRequest& r : server_.requests()) n += r.target.contains(part) ? 1 : 0;
    return n;
  }
  ScriptedHttpServer server_{Stations};
};

TEST_F(StreamResolver, PlaylistsOfEveryKindGiveTheirEntriesAsFound) {
  const struct {
    const char* path;
    QStringList entries;
  } cases[] = {
      // Only File<n>= lines count, whatever else mentions "file"; a pls on a port is read.
      {"/radio.pls", {"http://a.example/one", "http://b.example/two"}},
      {"/Mixed.PLS", {"HTTP://Mixed.Example/Live"}},
      // Line feeds only; https and mms entries; local paths and relative names never.
      {"/list.m3u", {"http://a.example/1", "https://b.example/2", "mms://c.example/3"}},
      // A pls named by an m3u is read in turn.
      {"/nest.m3u", {"http://a.example/one", "http://b.example/two", "http://c.example/3"}},
      {"/show.asx", {"http://asx.example/a?x=1&y=2", "mms://asx.example/b"}},
      {"/show.wpl", {"http://wpl.example/a.mp3"}},
      {"/local.pls", {}},
      // Blanks of the address and of its entries become "%20".
      {"/spaced name.pls", {"http://x.example/a%20b%20c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(At(c.path)), c.entries) << c.path;
}

TEST_F(StreamResolver, StreamsAreTheirOwnEntryAndEndTheRead) {
  // A server with a port and no playlist name: a stream, not even fetched.
  EXPECT_EQ(Resolve(At("/live")), QStringList{At("/live")});
  EXPECT_EQ(RequestsFor("/live"), 0);
  // A playlist name that answers with an endless stream, audio or not.
  EXPECT_EQ(Resolve(At("/endless.pls")), QStringList{At("/endless.pls")});
  EXPECT_EQ(Resolve(At("/noisy.pls")), QStringList{At("/noisy.pls")});
  // A playable file's address is not fetched.
  EXPECT_EQ(Resolve(At("/song.mp3")), QStringList{At("/song.mp3")});
  EXPECT_EQ(RequestsFor("/song.mp3"), 0);
}

TEST_F(StreamResolver, SelfReferencesAndDeepNestingEnd) {
  EXPECT_EQ(Resolve(At("/self.m3u?.pls")), QStringList{"http://a.example/one"});
  EXPECT_EQ(RequestsFor("/self.m3u"), 1);
  const QStringList deep = Resolve(At("/loop.m3u?0"));
  EXPECT_EQ(deep, (QStringList{"http://deep.example/3", "http://deep.example/2", "http://deep.example/1",
                               "http://deep.example/0"}));
  EXPECT_EQ(RequestsFor("/loop.m3u"), 4);  // the playlist and three nested ones
}

TEST_F(StreamResolver, AtMostAHundredEntries) {
  const QStringList many = Resolve(At("/many.pls"));
  ASSERT_EQ(many.size(), 100);
  EXPECT_EQ(many.first(), "http://m.example/1");
  EXPECT_EQ(many.last(), "http://m.example/100");
}

TEST_F(StreamResolver, NestedPlaylistsShareOneBudgetOfPages) {
  // Found by fuzzing: 2,000 nested lines were each fetched in turn (90 s).
  const QStringList nested = Resolve(At("/nested.m3u"));
  EXPECT_EQ(RequestsFor("/nested"), kMaxStreamPageFetches);  // the list and nine nested ones
  ASSERT_EQ(nested.size(), kMaxStreamPageFetches - 1);
  EXPECT_EQ(nested.first(), "http://n.example/0");
  EXPECT_EQ(nested.last(), "http://n.example/8");
  // A full list reads no more playlists.
  EXPECT_EQ(Resolve(At("/full.m3u")).size(), 100);
  EXPECT_EQ(RequestsFor("/radio.pls"), 0);
}

TEST_F(StreamResolver, OtherSchemesGiveNothing) {
  for (const char* address : {"file:///home/u/radio.pls", "C:\\radio\\list.m3u", "javascript:alert(1)", ""}) {
    EXPECT_EQ(Resolve(QString::fromLatin1(address)), QStringList{}) << address;
  }
  EXPECT_EQ(Resolve(QStringLiteral("mms://wm.example/Live")), QStringList{"mms://wm.example/Live"});
}

// Addresses without a port reach the scripted server through the proxy.
class ProxiedStreamResolver : public StreamResolver {
 protected:
  void SetUp() override {
    StreamResolver::SetUp();
    saved_ = qgetenv("http_proxy");
    qputenv("http_proxy", server_.base());
  }
  void TearDown() override {
    if (saved_.isNull())
      qunsetenv("http_proxy");
    else
      qputenv("http_proxy", saved_);
  }
  QByteArray saved_;
};

TEST_F(ProxiedStreamResolver, EmbeddedPlayerPagesGiveThePlayersAddress) {
  // The player names an ASX, which is read in turn (and not itself an entry).
  EXPECT_EQ(Resolve(QStringLiteral("http://player.example/player.html")),
            (QStringList{"http://asx.example/a?x=1&y=2", "mms://asx.example/b"}));
  EXPECT_EQ(Resolve(QStringLiteral("player.example/embed.html")), QStringList{"http://player.example/Stream.MP3"});
  // A scheme-less station that fits no rule is its own entry, as http.
  EXPECT_EQ(Resolve(QStringLiteral("player.example/missing")), QStringList{"http://player.example/missing"});
}

TEST(StreamResolverTls, AnHttpsPlaylistIsRead) {
  test_support::EnsureCoreApplication();
  QTemporaryDir dir;
  test_support::TlsFiles tls;
  ASSERT_TRUE(test_support::MakeTlsFiles(dir, tls));
  test_support::WriteFileBytes(dir.filePath("site/secure.m3u"), "https://s.example/live\r\nhttp://t.example/x\r\n");
  test_support::PythonHttpServer server(dir.filePath("site"), tls.serverCert, tls.serverKey);
  ASSERT_NE(server.port(), 0);
  SetWebCaFile(tls.caFile);
  QStringList list;
  ResolveStreamUrls(server.base() + "/secure.m3u", list);
  SetWebCaFile({});
  EXPECT_EQ(list, (QStringList{"https://s.example/live", "http://t.example/x"}));
}

}  // namespace
}  // namespace core
