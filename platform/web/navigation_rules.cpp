/*
 * Decides which URLs a pane may open: http and https need a host, and otherwise only about:blank
 * passes, with case ignored.
 */
#include "platform/web/navigation_rules.h"

namespace platform::web {

bool IsBlankPage(const QUrl& url) {
  return url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0 &&
         url.path().compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0;
}

bool IsNavigable(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  return IsBlankPage(url);
}

}  // namespace platform::web
