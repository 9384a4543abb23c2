#pragma once
// How the core's web helpers run a transfer. On the main thread it runs on a
// wait thread while the window keeps painting; on any other thread (the art
// picker's workers) it blocks. Either way it stops when the program quits, the
// user aborts (AbortRequested) or the wait (or worker) thread is asked to stop.

#include <QString>

#include "platform/net/http_transfer.h"

namespace core {

// True when the transfer running on this thread should give up.
bool WebTransferCancelled();

platform::net::HttpResponse WebGet(const QString& url, platform::net::TransferOptions options);
platform::net::HttpResponse WebDownload(const QString& url, const QString& fileName,
                                        platform::net::TransferOptions options);

// The body handed to Sink (on the transferring thread) as it arrives.
platform::net::HttpResponse WebDownloadTo(const QString& url, const platform::net::BodySink& sink,
                                          platform::net::TransferOptions options);

// A CA bundle every later transfer verifies against instead of the system's
// store (tests with their own CA); empty restores the system's store.
void SetWebCaFile(const QString& caFile);

}  // namespace core
