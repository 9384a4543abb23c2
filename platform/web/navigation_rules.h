#pragma once
// Which addresses a web pane opens. Addresses come from stations, search pages
// and links on web pages (outside input), so a pane opens only web pages
// (http, https) and the blank page; file:, data:, javascript: and every other
// scheme is refused, whether asked for by the program or by a page.

#include <QUrl>

namespace platform::web {

bool IsBlankPage(const QUrl& url);
bool IsNavigable(const QUrl& url);

}  // namespace platform::web
