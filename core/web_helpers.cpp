/*
 * Turns the core's web requests into yes/no answers, files and page text. Each public routine
 * first passes the address through FetchableAddress and gives up at once when that yields an empty
 * address. It then fills TransferOptions for its purpose and hands the transfer to WebGet or
 * WebDownload, which choose the thread it runs on. Responses are judged by transferred() or ok()
 * together with the status, and failures are logged through Warn with the address, result name,
 * status and error.
 */
#include "core/web_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QThread>
#include <QtDebug>
#include <atomic>
#include <mutex>

#include "core/ansi_codec.h"
#include "core/file_operations.h"
#include "core/path_text.h"
#include "core/web_transfer.h"
#include "platform/net/fetch_address.h"

namespace core {

namespace {

using platform::net::HttpResponse;
using platform::net::TransferOptions;

// Placed in the caller's Text before any fetch, so every early return and every empty or "-" body
// leaves exactly this text there.
const QString kNoAnswer = QStringLiteral("xxxx");

// 302 and 401 count as well as 200: each still shows that a server answered the address.
bool ReachableStatus(long status) { return status == 200 || status == 302 || status == 401; }

void Warn(const char* what, const QString& url, const HttpResponse& r) {
  qWarning("%s %s: %s (status %ld) %s", what, qUtf8Printable(url), platform::net::TransferResultName(r.result),
           r.status, qUtf8Printable(r.error));
}

}  // namespace

bool UrlIsReachable(const QString& url) {
  const QString address = platform::net::FetchableAddress(url);
  if (address.isEmpty()) return false;
  TransferOptions options;
  // Only the status matters here, so only the headers are requested.
  options.headersOnly = true;
  const HttpResponse r = WebGet(address, options);
  // A status counts only when the transfer itself went through.
  return r.transferred() && ReachableStatus(r.status);
}

bool DownloadToFile(const QString& url, const QString& fileName) {
  if (fileName.isEmpty()) return false;
  const QString folder = ExtractCleanPath(fileName);
  if (!folder.isEmpty()) QDir().mkpath(folder);
  // The old file goes first so that a failed download can never leave a stale file for the final
  // isFile check to take as success; isSymLink catches a dangling link, which exists() reports as
  // absent because it follows the link.
  if (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink()) RemoveFile(fileName);
  QString source = url.trimmed();
  // Only a scheme-less address is changed, e.g. "host\dir\a.jpg" becomes "host/dir/a.jpg"; an
  // address with a scheme stays as given.
  if (platform::net::AddressScheme(source).isEmpty()) source.replace(u'\\', u'/');
  const QString address = platform::net::FetchableAddress(source);
  if (address.isEmpty()) return false;
  TransferOptions options;
  options.maxBytes = platform::net::kFileCap;
  const HttpResponse r = WebDownload(address, fileName, options);
  if (!r.ok()) Warn("download of", address, r);
  // Both tests are needed: a transfer reported ok without a regular file at the path still returns
  // false.
  return r.ok() && QFileInfo(fileName).isFile();
}

bool HttpGetText(const QString& url, QString& text) { return HttpGetText(url, text, nullptr); }

bool HttpGetText(const QString& url, QString& text, QString* why) {
  text = kNoAnswer;
  const QString address = platform::net::FetchableAddress(url);
  if (address.isEmpty()) {
    if (why) *why = QStringLiteral("only http and https addresses are fetched");
    return false;
  }
  TransferOptions options;
  options.maxBytes = platform::net::kPageCap;
  // An answer that turns out to be a stream ends the read instead of running on up to kPageCap.
  options.stopAtStream = true;
  const HttpResponse r = WebGet(address, options);
  if (!r.transferred() || !ReachableStatus(r.status)) {
    // A transfer that completed but brought a status outside the accepted ones is not logged; only
    // transfers that did not complete are.
    if (r.result != platform::net::TransferResult::Complete) Warn("page", address, r);
    if (why) {
      *why = platform::net::TransferFailureText(r);
      // A whole answer of a status no page comes with (204, 206) is no failure of the transfer.
      if (why->isEmpty()) *why = QStringLiteral("the site answered %1").arg(r.status);
    }
    return false;
  }
  // Only a complete read with a real body replaces the placeholder; a read stopped early, at a
  // stream say, returns true with the placeholder still in Text.
  if (r.result == platform::net::TransferResult::Complete && !r.body.isEmpty() && r.body != "-") {
    text = AnsiToText(r.body);
  }
  return true;
}

void TouchUrl(const QString& url) {
  QString ignored;
  // Both the result and the text are dropped; only the request itself matters.
  HttpGetText(url, ignored);
}

bool IsInternetConnected() {
  // The system's network information is an object of the main thread: it is
  // loaded there on first use; before that, other threads cannot tell.
  static std::atomic<bool> loaded{false};
  const QCoreApplication* app = QCoreApplication::instance();
  // The backend is loaded only on the main thread and only once; another thread that asks before
  // then finds loaded false and is answered true.
  if (!loaded && app && QThread::currentThread() == app->thread()) {
    static std::once_flag once;
    // A failed load leaves loaded false, and call_once never tries again, so the answer stays true
    // from then on.
    std::call_once(once, [] { loaded = QNetworkInformation::loadDefaultBackend(); });
  }
  const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
  if (!info) return true;
  // Every reachability except Disconnected, Unknown included, counts as connected.
  return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

}  // namespace core
