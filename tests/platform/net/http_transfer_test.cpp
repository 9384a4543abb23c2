/*
 * Tests GetToMemory and GetToFile, which fetch one address and return an HttpResponse with a
 * TransferResult, status, content type, body and final address. PythonServed serves files from a
 * temporary folder through a Python HTTP server. ScriptedHttpServer answers each request from a
 * lambda and records every request, so tests can script redirects, stream headers, stalls and
 * cut-off bodies. Options such as maxBytes, stopAtStream, headersOnly, cancelled and
 * stallTimeoutSeconds are passed as designated initializers.
 */
#include "platform/net/http_transfer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/python_http_server.h"
#include "tests/support/scripted_http_server.h"

namespace platform::net {
namespace {

using test_support::HttpReply;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;
using test_support::ScriptedRequest;

// Joins the scripted server's base address and a path into a full address.
QString At(ScriptedHttpServer& server, const char* path) { return QString::fromLatin1(server.base() + path); }

class PythonServed : public ::testing::Test {
 protected:
  // page.html holds a byte that is not valid UTF-8, so the body must come back as raw bytes.
  // big.bin is 300 KB, more than the 100 KB cap used below.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    test_support::WriteFileBytes(folder_.filePath("page.html"), "<html>caf\xe9</html>");
    QByteArray big(300 * 1024, 'x');
    test_support::WriteFileBytes(folder_.filePath("big.bin"), big);
    server_ = std::make_unique<test_support::PythonHttpServer>(folder_.path());
    ASSERT_NE(server_->port(), 0);
  }
  QString Url(const char* path) const { return server_->base() + QString::fromLatin1(path); }

  QTemporaryDir folder_;
  // A separate folder for download targets, so its listing shows only what GetToFile left there.
  QTemporaryDir targets_;
  std::unique_ptr<test_support::PythonHttpServer> server_;
};

TEST_F(PythonServed, PageToMemoryKeepsTheBytesAndReportsStatusAndType) {
  const HttpResponse r = GetToMemory(Url("/page.html"));
  EXPECT_EQ(r.result, TransferResult::Complete) << r.error.toStdString();
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.contentType, "text/html");
  EXPECT_EQ(r.body, QByteArray("<html>caf\xe9</html>"));
  EXPECT_FALSE(r.isStream);
}

TEST_F(PythonServed, FileDownloadWritesTheWholeBodyAndNoTemporaryIsLeft) {
  const QString target = targets_.filePath("big.bin");
  const HttpResponse r = GetToFile(Url("/big.bin"), target, {.maxBytes = kFileCap});
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(test_support::ReadFileBytes(target), test_support::ReadFileBytes(folder_.filePath("big.bin")));
  EXPECT_EQ(QDir(targets_.path()).entryList(QDir::Files), QStringList{"big.bin"});
}

// A 404 completes the transfer but is not ok, and a body past maxBytes ends as TooLarge. In both
// cases the old target stays as it was and no temporary remains.
TEST_F(PythonServed, FailuresLeaveTheTargetAsItWasAndNoTemporary) {
  const QString target = targets_.filePath("kept.bin");
  test_support::WriteFileBytes(target, "old");
  const struct {
    const char* path;
    qint64 cap;
    TransferResult result;
    long status;
  } cases[] = {
      {"/missing.bin", kFileCap, TransferResult::Complete, 404},  // an error page is no download
      {"/big.bin", 100 * 1024, TransferResult::TooLarge, 200},    // past the cap
  };
  for (const auto& c : cases) {
    const HttpResponse r = GetToFile(Url(c.path), target, {.maxBytes = c.cap});
    EXPECT_EQ(r.result, c.result) << c.path << " " << TransferResultName(r.result);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(test_support::ReadFileBytes(target), "old") << c.path;
    EXPECT_EQ(QDir(targets_.path()).entryList(QDir::Files), QStringList{"kept.bin"}) << c.path;
  }
}

// Six threads each fetch the 300 KB file three times, and all 18 transfers must arrive whole.
TEST_F(PythonServed, TransfersRunOnManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 3; ++j) {
        const HttpResponse r = GetToMemory(Url("/big.bin"));
        if (r.ok() && r.body.size() == 300 * 1024) ++good;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(good, 18);
}

TEST(HttpTransfer, SendsTheAgentAndOnlyFetchesWebSchemes) {
  ScriptedHttpServer server([](const ScriptedRequest&) { return HttpReply(200, "text/plain", "hi"); });
  ASSERT_TRUE(GetToMemory(At(server, "/x")).ok());
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().at(0).header("User-Agent"), "orbelanto 2012");

  for (const char* refused : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/x", "mms://127.0.0.1/x"}) {
    EXPECT_EQ(GetToMemory(QString::fromLatin1(refused)).result, TransferResult::Refused) << refused;
  }
}

TEST(HttpTransfer, RedirectsAreFollowedOnlyToWebSchemesAndAtMostFiveTimes) {
  ScriptedHttpServer server([](const ScriptedRequest& request) {
    const QByteArray& t = request.target;
    if (t == "/to-file") return HttpReply(302, "text/plain", "", {"Location: file:///etc/passwd"});
    if (t == "/to-page") return HttpReply(301, "text/plain", "", {"Location: /page"});
    if (t.startsWith("/hop")) {
      const int n = t.mid(4).toInt();
      return HttpReply(302, "text/plain", "", {"Location: /hop" + QByteArray::number(n + 1)});
    }
    return HttpReply(200, "text/plain", "the page");
  });
  const HttpResponse page = GetToMemory(At(server, "/to-page"));
  EXPECT_TRUE(page.ok());
  EXPECT_EQ(page.body, "the page");
  EXPECT_TRUE(page.finalUrl.endsWith("/page"));

  const HttpResponse file = GetToMemory(At(server, "/to-file"));
  EXPECT_EQ(file.result, TransferResult::Refused);
  EXPECT_FALSE(file.body.contains("root"));

  const HttpResponse loop = GetToMemory(At(server, "/hop0"));
  EXPECT_EQ(loop.result, TransferResult::Failed);
  // /to-page made two requests and /to-file one. /hop0 made one request plus five followed
  // redirects, and the sixth redirect ends the transfer as Failed.
  EXPECT_EQ(server.requests().size(), 2 + 1 + 6);  // the first request and five redirects
}

// With stopAtStream, an ICY status line or an audio content type ends the fetch once the headers
// arrive, as HeadersOnly with isStream set; icyHeader reads the icy- headers.
TEST(HttpTransfer, StreamAnswersEndAPageReadAtTheirHeaders) {
  ScriptedHttpServer server([](const ScriptedRequest& request) {
    if (request.target == "/list.pls") return HttpReply(200, "audio/x-scpls", "[playlist]\nFile1=http://a/\n");
    if (request.target == "/list.asx") return HttpReply(200, "video/x-ms-asf", "<asx version=\"3.0\"></asx>");
    ScriptedReply reply;
    if (request.target == "/icy") {
      reply.head = "ICY 200 OK\r\nicy-name: Loop FM\r\nicy-metaint: 8192\r\nContent-Type: audio/mpeg";
    } else {
      reply.head = "HTTP/1.0 200 OK\r\nContent-Type: audio/ogg";
    }
    reply.body = QByteArray(4096, 'a');
    reply.endless = true;
    return reply;
  });
  const HttpResponse icy = GetToMemory(At(server, "/icy"), {.stopAtStream = true});
  EXPECT_EQ(icy.result, TransferResult::HeadersOnly) << icy.error.toStdString();
  EXPECT_TRUE(icy.isStream);
  EXPECT_EQ(icy.status, 200);
  EXPECT_EQ(icy.icyHeader("icy-name"), "Loop FM");
  EXPECT_EQ(icy.icyHeader("icy-metaint"), "8192");

  const HttpResponse ogg = GetToMemory(At(server, "/ogg"), {.stopAtStream = true});
  EXPECT_EQ(ogg.result, TransferResult::HeadersOnly);
  EXPECT_EQ(ogg.contentType, "audio/ogg");

  // Playlists that servers label as audio or video are read whole.
  for (const char* list : {"/list.pls", "/list.asx"}) {
    const HttpResponse r = GetToMemory(At(server, list), {.stopAtStream = true});
    EXPECT_EQ(r.result, TransferResult::Complete) << list;
    EXPECT_FALSE(r.isStream) << list;
    EXPECT_FALSE(r.body.isEmpty()) << list;
  }

  // Without the stream rule the cap still ends an endless answer.
  const HttpResponse capped = GetToMemory(At(server, "/ogg"), {.maxBytes = 64 * 1024});
  EXPECT_EQ(capped.result, TransferResult::TooLarge);
  EXPECT_LE(capped.body.size(), 64 * 1024);
}

// headersOnly follows the redirect and returns at the final status, though that answer's body
// never ends.
TEST(HttpTransfer, HeadersOnlyEndsAtTheFinalStatus) {
  ScriptedHttpServer server([](const ScriptedRequest& request) {
    if (request.target == "/moved") return HttpReply(302, "text/plain", "", {"Location: /denied"});
    ScriptedReply reply = HttpReply(401, "text/html", "login first");
    reply.stall = true;  // a body that never ends must not hold the check
    return reply;
  });
  const HttpResponse r = GetToMemory(At(server, "/moved"), {.headersOnly = true});
  EXPECT_EQ(r.result, TransferResult::HeadersOnly);
  EXPECT_EQ(r.status, 401);
}

// The body stays shorter than its Content-Length. The cancelled callback, true after 300 ms, ends
// the wait as Cancelled, and a one-second stall timeout ends it as TimedOut.
TEST(HttpTransfer, CancelEndsAStallAndTheStallTimeoutEndsItToo) {
  ScriptedHttpServer server([](const ScriptedRequest&) {
    ScriptedReply reply;
    reply.head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000";
    reply.body = "<html>";
    reply.stall = true;
    return reply;
  });
  std::atomic<bool> stop{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
  });
  const HttpResponse cancelled = GetToMemory(At(server, "/"), {.cancelled = [&] { return stop.load(); }});
  canceller.join();
  EXPECT_EQ(cancelled.result, TransferResult::Cancelled);

  const HttpResponse stalled = GetToMemory(At(server, "/"), {.stallTimeoutSeconds = 1});
  EXPECT_EQ(stalled.result, TransferResult::TimedOut);
}

// The connection closes after 400 of 1000 promised bytes. That is Failed, and no file is left in
// the target folder.
TEST(HttpTransfer, ABrokenTransferIsAFailureAndLeavesNoFile) {
  ScriptedHttpServer server([](const ScriptedRequest&) {
    ScriptedReply reply;
    reply.head = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 1000\r\nConnection: close";
    reply.body = QByteArray(400, 'a');  // then the connection closes
    return reply;
  });
  QTemporaryDir dir;
  const HttpResponse r = GetToFile(At(server, "/a.mp3"), dir.filePath("a.mp3"));
  EXPECT_EQ(r.result, TransferResult::Failed);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// http_proxy points at a scripted server, which receives the full address as its request target.
// no_proxy is cleared so nothing bypasses the proxy, and both variables are restored before any
// check.
TEST(HttpTransfer, TheProxyComesFromTheEnvironment) {
  ScriptedHttpServer proxy([](const ScriptedRequest&) { return HttpReply(200, "text/plain", "via proxy"); });
  const QByteArray saved = qgetenv("http_proxy");
  const QByteArray savedNo = qgetenv("no_proxy");
  qputenv("http_proxy", proxy.base());
  qunsetenv("no_proxy");
  const HttpResponse r = GetToMemory(QStringLiteral("http://radio.invalid/list.pls"));
  if (saved.isNull())
    qunsetenv("http_proxy");
  else
    qputenv("http_proxy", saved);
  if (!savedNo.isNull()) qputenv("no_proxy", savedNo);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.body, "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1);
  EXPECT_EQ(proxy.requests().at(0).target, "http://radio.invalid/list.pls");
}

}  // namespace
}  // namespace platform::net
