#include "media/cddb/cddb_transport.h"

#include <QDebug>

#include "core/program_flags.h"
#include "core/threads.h"
#include "platform/net/http_transfer.h"

namespace cddb {

namespace {

// The agent goes into a request header: control characters would end it.
QByteArray AgentHeader(const QString& agent) {
  QByteArray header = agent.toUtf8();
  header.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return header.isEmpty() ? QByteArray(platform::net::kUserAgent) : header;
}

struct Transfer {
  QString url;
  platform::net::TransferOptions options;
  platform::net::HttpResponse response;
};

}  // namespace

// The transfer runs on a wait thread, so on the main thread the window keeps
// painting meanwhile (elsewhere it simply blocks). Quitting, the user's abort
// or the end of the wait cancel it.
CddbFetchResult DefaultCddbFetch(const QString& url, const QString& agent) {
  Transfer transfer;
  transfer.url = url;
  transfer.options.maxBytes = platform::net::kPageCap;
  transfer.options.userAgent = AgentHeader(agent);
  transfer.options.cancelled = [] { return core::ThreadTerminated() || core::AbortRequested.load(); };
  core::TWaitThread* thread = nullptr;
  core::RunInWaitThread(
      thread,
      [](void* data) {
        auto* work = static_cast<Transfer*>(data);
        work->response = platform::net::GetToMemory(work->url, work->options);
      },
      &transfer);

  const platform::net::HttpResponse& response = transfer.response;
  if (response.result != platform::net::TransferResult::Complete) {
    qWarning("CDDB transfer of %s: %s %s", qUtf8Printable(url), platform::net::TransferResultName(response.result),
             qUtf8Printable(response.error));
  }
  CddbFetchResult result;
  result.ok = response.result == platform::net::TransferResult::Complete;
  result.status = static_cast<int>(response.status);
  result.body = response.body;
  result.error = platform::net::TransferFailureText(response);
  return result;
}

}  // namespace cddb
