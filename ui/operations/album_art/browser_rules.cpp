/*
 * The decision checks, in order: a repeated address, a stream, a search result link, then a
 * picture. Only addresses with an http or https scheme and a host ever become a pictureAddress.
 */
#include "ui/operations/album_art/browser_rules.h"

#include <QUrl>

#include "core/file_kinds.h"
#include "ui/operations/album_art/search_addresses.h"

namespace ui::album_art {

namespace {

bool isWebAddress(const QString& address) {
  // A host is required, so an address like "http:foo" counts as no web address.
  const QUrl url(address, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

// The value of "imgurl=" in Address up to the next "&".
QString imgurlOf(const QString& address) {
  static const QLatin1StringView key("imgurl=");
  const qsizetype at = address.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype start = at + key.size();
  const qsizetype end = address.indexOf(u'&', start);
  QString value = address.mid(start, end < 0 ? -1 : end - start);
  // An engine may hand the link over with the picture address encoded as a query value.
  if (!value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
      !value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    value = QUrl::fromPercentEncoding(value.toUtf8());
  return value;
}

}  // namespace

NavigationDecision DecideNavigation(const QString& address, const QString& lastHandled) {
  // The address is compared exactly, before anything else.
  if (address == lastHandled) return {NavigationStep::AlreadyHandled, {}};
  if (core::IsStreamAddress(address)) return {NavigationStep::RefuseStream, {}};
  const QUrl url(address, QUrl::TolerantMode);
  if (IsResultLink(url)) {
    const QString picture = imgurlOf(address);
    if (isWebAddress(picture)) return {NavigationStep::FetchResultPicture, picture};
    // A result link without a usable picture goes on like any page.
    return {NavigationStep::Proceed, {}};
  }
  // ".jpg" counts anywhere in the address, even in its query; other extensions count only at the
  // end of the path.
  const bool picture = address.contains(QLatin1String(".jpg"), Qt::CaseInsensitive) || core::IsImageFile(url.path());
  if (picture && isWebAddress(address)) return {NavigationStep::DownloadPicture, address};
  return {NavigationStep::Proceed, {}};
}

}  // namespace ui::album_art
