/*
 * Fetches each http or https logo address once per run and reports the decoded picture, or a null
 * image, through OnFetched. Request records the address and queues Start for the next event-loop
 * turn; Start downloads into a temporary file under a byte cap, and Finish balances the running
 * count and calls back.
 */
#include "ui/main/logo_fetcher.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

#include "platform/image/image_codec.h"

namespace ui {

namespace {

// A logo is small; its decoded pixels may take no more than this.
constexpr int kLogoPixelLimitMb = 64;

}  // namespace

LogoFetcher::LogoFetcher(QObject* parent) : QObject(parent) {}

LogoFetcher::~LogoFetcher() {
  // Cleared first so nothing is reported while the fetcher is taken apart.
  OnFetched = nullptr;
  if (!manager_) return;
  // Replies still running end here without calling back.
  for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>()) {
    reply->disconnect(this);
    reply->abort();
  }
  delete manager_;
}

bool LogoFetcher::Fetchable(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

bool LogoFetcher::Request(const QString& address) {
  // The address is recorded before the check, so an unfetchable one is refused again without
  // rechecking.
  if (asked_.contains(address)) return false;
  asked_.insert(address);
  if (!Fetchable(address)) return false;
  // Counted before Start runs, so Running includes fetches queued but not yet begun; Finish takes
  // it back.
  ++running_;
  QMetaObject::invokeMethod(
      this, [this, address] { Start(address); }, Qt::QueuedConnection);
  return true;
}

void LogoFetcher::Start(const QString& address) {
  auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/orbelanto-logo-XXXXXX"));
  // Without a temporary file the fetch ends at once with a null image.
  if (!file->open()) {
    Finish(address, {});
    return;
  }
  if (!manager_) manager_ = new QNetworkAccessManager(this);
  QNetworkRequest request{QUrl(address)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(kTimeoutMs);
  QNetworkReply* reply = manager_->get(request);
  // Shared by all three handlers: once set, later chunks are dropped and finished reports a null
  // image.
  auto refused = std::make_shared<bool>(false);

  // More than the cap, announced or received, ends the fetch.
  // Aborted once, and not from inside the reply's own signal.
  const auto refuse = [reply, refused] {
    if (*refused) return;
    *refused = true;
    QMetaObject::invokeMethod(
        reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
  };
  const auto overCap = [refuse](qint64 size) {
    // Exactly kMaxLogoBytes passes; one byte more refuses.
    if (size <= kMaxLogoBytes) return false;
    refuse();
    return true;
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, [reply, overCap] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) overCap(length.toLongLong());
  });
  connect(reply, &QNetworkReply::readyRead, this, [reply, file, refused, overCap, refuse] {
    const QByteArray chunk = reply->readAll();
    // Checked against bytes already written, so a server that sends no length is still stopped; 4
    // MiB on disk plus a one-byte chunk refuses.
    if (*refused || overCap(file->size() + chunk.size())) return;
    if (file->write(chunk) != chunk.size()) refuse();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, file, refused, address] {
    reply->deleteLater();
    QImage picture;
    if (!*refused && reply->error() == QNetworkReply::NoError) {
      const QByteArray rest = reply->readAll();
      // Bytes left unread at the end fall under the same cap and are flushed before decoding by
      // file name.
      if (file->size() + rest.size() <= kMaxLogoBytes && file->write(rest) == rest.size() && file->flush()) {
        picture = platform::image::DecodeImageFile(file->fileName(), kLogoPixelLimitMb);
      }
    }
    file->close();
    // The temporary file goes whether the fetch succeeded or not.
    file->remove();
    Finish(address, picture);
  });
}

void LogoFetcher::Finish(const QString& address, const QImage& picture) {
  --running_;
  if (OnFetched) OnFetched(address, picture);
}

}  // namespace ui
