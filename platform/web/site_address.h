#pragma once
// Addresses of the program's own web site (the radio index page and the like).
//
// The site's host is one constant. While it is empty the program has no site:
// every address built here is empty, and a pane sent to an empty address shows
// the blank page.

#include <QString>
#include <QStringView>
#include <QUrl>

namespace platform::web {

inline constexpr char16_t kSiteHost[] = u"";

// The path of the radio index page on the site.
inline constexpr char16_t kRadioIndexPath[] = u"/radio/index.html";
// The help page, opened from the help and about box.
inline constexpr char16_t kHelpPath[] = u"/help/";

// https://<host><path>, or an empty address when Host is empty. Path begins
// with "/".
QUrl SitePageUrl(QStringView host, const QString& path);
// The same on kSiteHost.
QUrl SitePageUrl(const QString& path);

}  // namespace platform::web
