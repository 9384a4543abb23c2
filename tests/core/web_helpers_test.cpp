#include "core/web_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>

#include "core/program_flags.h"
#include "core/web_transfer.h"
#include "tests/support/application.h"
#include "tests/support/fixtures.h"
#include "tests/support/python_http_server.h"
#include "tests/support/scripted_http_server.h"

namespace core {
namespace {

using test_support::HttpReply;
using test_support::ScriptedHttpServer;
using test_support::ScriptedReply;
using test_support::ScriptedRequest;

QString At(ScriptedHttpServer& server, const char* path) { return QString::fromLatin1(server.base() + path); }

ScriptedReply StatusPages(const ScriptedRequest& request) {
  const QByteArray& t = request.target;
  if (t == "/ok") return HttpReply(200, "text/html", "caf\xc3\xa9 & co");
  if (t == "/dash") return HttpReply(200, "text/plain", "-");
  if (t == "/empty") return HttpReply(200, "text/plain", "");
  if (t == "/login") return HttpReply(401, "text/html", "who are you");
  if (t == "/nocontent") return HttpReply(204, "text/html", "");
  if (t == "/moved") return HttpReply(302, "text/html", "", {"Location: /ok"});
  if (t == "/stream") {
    ScriptedReply reply;
    reply.head = "ICY 200 OK\r\nicy-name: Loop\r\nContent-Type: audio/mpeg";
    reply.body = QByteArray(4096, 'a');
    reply.endless = true;
    return reply;
  }
  if (t == "/huge") {
    ScriptedReply reply;
    reply.head = "HTTP/1.1 200 OK\r\nContent-Type: text/html";
    reply.body = QByteArray(64 * 1024, 'x');
    reply.endless = true;  // a page that never ends
    return reply;
  }
  return HttpReply(404, "text/html", "not here");
}

class WebHelpers : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureCoreApplication(); }
  ScriptedHttpServer server_{StatusPages};
};

TEST_F(WebHelpers, ReachableForTheStatusesThatMeanTheAddressAnswers) {
  const struct {
    const char* path;
    bool reachable;
  } cases[] = {{"/ok", true}, {"/login", true}, {"/moved", true}, {"/missing", false}, {"/stream", true}};
  for (const auto& c : cases) EXPECT_EQ(UrlIsReachable(At(server_, c.path)), c.reachable) << c.path;
  EXPECT_FALSE(UrlIsReachable(QStringLiteral("file:///etc/passwd")));
  EXPECT_FALSE(UrlIsReachable(QStringLiteral("http://127.0.0.1:1/")));  // nobody listens
}

TEST_F(WebHelpers, SchemeLessAddressesGetHttpAndHttpsAddressesAreKept) {
  // A scheme-less address is fetched as http.
  const QString bare = At(server_, "/ok").mid(7);
  EXPECT_TRUE(UrlIsReachable(bare));
  // An https address is fetched as https, never as "http://https://...": the
  // plain-http server then sees a TLS handshake, not a request for that path.
  EXPECT_FALSE(UrlIsReachable(At(server_, "/ok").replace("http://", "https://")));
  for (const ScriptedRequest& r : server_.requests()) EXPECT_FALSE(r.target.contains("https")) << r.target.data();
}

TEST_F(WebHelpers, HttpGetTextKeepsBytesAsAnsiAndMarksMissingAnswers) {
  const struct {
    const char* path;
    bool result;
    QString text;
  } cases[] = {
      {"/ok", true, QString::fromLatin1("caf\xc3\xa9 & co")},  // the bytes, one character each
      {"/dash", true, "xxxx"},
      {"/empty", true, "xxxx"},
      {"/login", true, "who are you"},
      {"/moved", true, QString::fromLatin1("caf\xc3\xa9 & co")},
      {"/missing", false, "xxxx"},
      {"/stream", true, "xxxx"},  // a stream ends the read at its headers
      {"/huge", false, "xxxx"},   // past the page cap
      {"/nocontent", false, "xxxx"},  // an answer, but none of the pages' statuses
  };
  for (const auto& c : cases) {
    QString text = "stale";
    QString why;
    EXPECT_EQ(HttpGetText(At(server_, c.path), text, &why), c.result) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
    // What the lyrics and picture dialogs show as the reason.
    if (!c.result) {
      EXPECT_FALSE(why.isEmpty()) << c.path;
    }
  }
  QString text;
  EXPECT_FALSE(HttpGetText(QStringLiteral("javascript:alert(1)"), text));
  EXPECT_EQ(text, "xxxx");
}

TEST_F(WebHelpers, TheAgentIsTheProgramsName) {
  TouchUrl(At(server_, "/ok"));
  ASSERT_FALSE(server_.requests().isEmpty());
  EXPECT_EQ(server_.requests().last().header("User-Agent"), "orbelanto 2012");
}

TEST_F(WebHelpers, DownloadLeavesAFileOnlyAfterACompleteGoodAnswer) {
  QTemporaryDir dir;
  test_support::PythonHttpServer python(QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/core"));
  ASSERT_NE(python.port(), 0);
  const QString target = dir.filePath("new/folder/copy.cpp");
  ASSERT_TRUE(DownloadToFile(python.base() + "/html_text_test.cpp", target));
  EXPECT_EQ(test_support::ReadFileBytes(target),
            test_support::ReadFileBytes(QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/core/html_text_test.cpp")));

  // A 404 (and an old file of the same name) leaves nothing behind.
  EXPECT_FALSE(DownloadToFile(python.base() + "/missing.jpg", target));
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_TRUE(QDir(dir.filePath("new/folder")).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // A scheme-less address with "\" separators.
  const QString backslashed = (python.base() + "/html_text_test.cpp").mid(7).replace('/', '\\');
  EXPECT_TRUE(DownloadToFile(backslashed, target));
}

TEST_F(WebHelpers, OnTheMainThreadTheWindowKeepsWorkingDuringATransfer) {
  ScriptedHttpServer slow([](const ScriptedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return HttpReply(200, "text/plain", "late");
  });
  bool timerRan = false;
  QTimer::singleShot(20, [&] { timerRan = true; });
  QString text;
  EXPECT_TRUE(HttpGetText(At(slow, "/"), text));
  EXPECT_EQ(text, "late");
  EXPECT_TRUE(timerRan);
}

TEST_F(WebHelpers, AbortRequestedAndAStopRequestCancelAStalledTransfer) {
  ScriptedHttpServer stalled([](const ScriptedRequest&) {
    ScriptedReply reply;
    reply.head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9999";
    reply.stall = true;
    return reply;
  });
  // On the main thread: the user's abort (as the Escape handler sets it) ends the wait.
  QTimer::singleShot(200, [] { AbortRequested = true; });
  QString text;
  EXPECT_FALSE(HttpGetText(At(stalled, "/"), text));
  EXPECT_EQ(text, "xxxx");
  AbortRequested = false;

  // On a worker: its owner asking it to stop ends the transfer.
  bool result = true;
  QThread* worker = QThread::create([&] { result = HttpGetText(At(stalled, "/"), text); });
  worker->start();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  worker->requestInterruption();
  worker->wait();  // without the cancel, only the 30 s stall timeout would end it
  delete worker;
  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace core
