#include "ui/main/radio/station_addresses.h"

#include "platform/net/fetch_address.h"
#include "ui/operations/album_art/search_addresses.h"

namespace ui {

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

// The album-art search builds the service's addresses; the station search shares them.
QUrl StationImageSearchUrl(const QString& name) { return album_art::StationImageSearchUrl(name); }

}  // namespace ui
