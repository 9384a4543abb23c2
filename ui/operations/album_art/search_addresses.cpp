/*
 * Builds the image-search addresses from one service base shared across threads. A mutex guards
 * the chosen base, and an empty choice falls back to the built-in service. Each address is the
 * base, a fixed query path and the URL-encoded words.
 */
#include "ui/operations/album_art/search_addresses.h"

#include <QMutex>
#include <QMutexLocker>

#include "core/html_text.h"

namespace ui::album_art {

namespace {

const QString kRealService = QStringLiteral("https://www.google.com");
// What the browser picker and the station search send besides the words.
const QString kBrowserQuery = QStringLiteral("/search?tbm=isch&hl=nl&source=hp&biw=1693&bih=969&q=");
const QString kResultPageQuery = QStringLiteral("/search?tbm=isch&q=");

int portOf(const QUrl& url) { return url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80); }

QMutex serviceMutex;
QString chosenService;

}  // namespace

QString ImageSearchService() {
  QMutexLocker lock(&serviceMutex);
  return chosenService.isEmpty() ? kRealService : chosenService;
}

void SetImageSearchService(const QString& base) {
  QMutexLocker lock(&serviceMutex);
  chosenService = base;
  while (chosenService.endsWith(u'/')) chosenService.chop(1);
}

QUrl ResultPageUrl(const QString& artist, const QString& album) {
  return QUrl(ImageSearchService() + kResultPageQuery + core::UrlEncodeText(artist + u' ' + album));
}

QUrl BrowserSearchUrl(const QString& album, const QString& artist) {
  return QUrl(ImageSearchService() + kBrowserQuery + core::UrlEncodeText(album) + QStringLiteral("%20") +
              core::UrlEncodeText(artist));
}

QUrl StationImageSearchUrl(const QString& name) {
  return QUrl(ImageSearchService() + kBrowserQuery + core::UrlEncodeText(name));
}

bool IsResultLink(const QUrl& url) {
  const QUrl service(ImageSearchService());
  // The host is compared ignoring case against whatever base is current when this is called.
  return url.isValid() && !url.host().isEmpty() && url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
         portOf(url) == portOf(service) && url.path().startsWith(QLatin1String("/imgres"));
}

}  // namespace ui::album_art
