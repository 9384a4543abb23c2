#pragma once
// The addresses of the web image search: the result page the picker reads,
// the page the browser picker opens, the station logo search, and what counts
// as one of the service's result links. Tests (and the program, from the
// variable below) point the service at a server of their own.

#include <QString>
#include <QUrl>

namespace ui::album_art {

// Scheme and host (and port) of the image-search service, no trailing "/":
// "https://www.google.com" unless another has been set.
QString ImageSearchService();
// Sets the service to Base ("http://127.0.0.1:8123"); an empty Base restores
// the real one. Safe to call while workers read the address.
void SetImageSearchService(const QString& base);
// The variable the program reads at start for SetImageSearchService: one
// address (the user's walk points it at a loopback server).
inline constexpr char kImageSearchVariable[] = "ORBELANTO_IMAGE_SEARCH";

// The result page the picker fetches: the query "q" is the artist, a blank
// and the album, URL-encoded as one text.
QUrl ResultPageUrl(const QString& artist, const QString& album);
// The page the browser picker opens ("More"): the album and the artist
// encoded one by one and joined by "%20".
QUrl BrowserSearchUrl(const QString& album, const QString& artist);
// The search for a station's logo by its name.
QUrl StationImageSearchUrl(const QString& name);

// Url is on the service's host and its path begins "/imgres": one of the
// result links of the service's pages.
bool IsResultLink(const QUrl& url);

}  // namespace ui::album_art
