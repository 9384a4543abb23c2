#include "ui/main/radio/station_addresses.h"

#include "core/html_text.h"
#include "platform/net/fetch_address.h"

namespace ui {

namespace {

const QString kImageSearch =
    QStringLiteral("https://www.google.com/search?tbm=isch&hl=nl&source=hp&biw=1693&bih=969&q=");

}  // namespace

QUrl StationPageUrl(const QString& stored) {
  const QString address = platform::net::FetchableAddress(stored);
  if (address.isEmpty()) return QUrl();
  const QUrl url(address, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  // The parse must agree with the check: what it reads as another scheme is refused too.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
    return QUrl();
  return url;
}

QUrl StationImageSearchUrl(const QString& name) { return QUrl(kImageSearch + core::UrlEncodeText(name)); }

}  // namespace ui
