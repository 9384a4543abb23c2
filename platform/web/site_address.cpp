/*
 * Builds https addresses on a given host, or an empty QUrl when the host is blank; the
 * one-argument form uses kSiteHost.
 */
#include "platform/web/site_address.h"

namespace platform::web {

QUrl SitePageUrl(QStringView host, const QString& path) {
  if (host.trimmed().isEmpty()) return {};
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(host.trimmed().toString());
  url.setPath(path);
  return url;
}

QUrl SitePageUrl(const QString& path) { return SitePageUrl(QStringView(kSiteHost), path); }

}  // namespace platform::web
