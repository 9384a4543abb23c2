/*
 * Wraps each platform transfer so that it uses the shared CA bundle, gives up when the program or
 * the thread is stopping, and, on the main thread, runs inside a wait thread. The CA file is state
 * shared by all threads and guarded by one mutex: SetWebCaFile sets it, and Run reads it at the
 * start of each transfer.
 */
#include "core/web_transfer.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

#include "core/program_flags.h"
#include "core/threads.h"

namespace core {

namespace {

std::mutex& caMutex() {
  static std::mutex mutex;
  return mutex;
}

QString& caFile() {
  static QString file;
  return file;
}

bool OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

template <class Work>
platform::net::HttpResponse Run(platform::net::TransferOptions& options, Work work) {
  {
    std::lock_guard lock(caMutex());
    // A CA file already set on the options wins over the shared one.
    if (options.caFile.isEmpty()) options.caFile = caFile();
  }
  // The caller's own cancel test is copied out first, so the new test can call it without calling
  // itself.
  const std::function<bool()> own = options.cancelled;
  // Runs on the transferring thread: the wait thread's stop request is seen there.
  options.cancelled = [own] { return WebTransferCancelled() || (own && own()); };
  // Off the main thread the work runs right here and blocks the caller.
  if (!OnMainThread()) return work();
  platform::net::HttpResponse response;
  // Preset to Cancelled, which is what comes back if the work never assigns a response.
  response.result = platform::net::TransferResult::Cancelled;
  TWaitThread* thread = nullptr;
  RunInWaitThread(
      thread, [&](void*) { response = work(); }, nullptr);
  return response;
}

}  // namespace

bool WebTransferCancelled() { return AbortRequested.load() || ThreadTerminated() || QCoreApplication::closingDown(); }

platform::net::HttpResponse WebGet(const QString& url, platform::net::TransferOptions options) {
  // The lambda captures options by reference, so the transfer sees the CA file and cancel test
  // that Run placed into it.
  return Run(options, [&] { return platform::net::GetToMemory(url, options); });
}

platform::net::HttpResponse WebDownload(const QString& url, const QString& fileName,
                                        platform::net::TransferOptions options) {
  return Run(options, [&] { return platform::net::GetToFile(url, fileName, options); });
}

platform::net::HttpResponse WebDownloadTo(const QString& url, const platform::net::BodySink& sink,
                                          platform::net::TransferOptions options) {
  return Run(options, [&] { return platform::net::GetToSink(url, sink, options); });
}

void SetWebCaFile(const QString& file) {
  std::lock_guard lock(caMutex());
  caFile() = file;
}

}  // namespace core
