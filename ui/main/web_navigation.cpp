/*
 * Forwards the form's back, forward, radio-index and focus commands to a web pane and ignores null
 * panes. Without the web-pane header, every call does nothing.
 */
#include "ui/main/web_navigation.h"

#if __has_include("platform/web/web_pane.h")
#include "platform/web/site_address.h"
#include "platform/web/web_pane.h"
// This is set only when the web-pane header exists, and it selects the working bodies below.
#define ORBELANTO_HAVE_WEB_PANES 1
#endif

namespace ui {

#ifdef ORBELANTO_HAVE_WEB_PANES

void PaneGoBack(platform::web::WebPane* pane) {
  if (pane) pane->GoBack();
}

void PaneGoForward(platform::web::WebPane* pane) {
  if (pane) pane->GoForward();
}

void PaneGoRadioIndex(platform::web::WebPane* pane) {
  if (!pane) return;
  const QUrl url = platform::web::SitePageUrl(QString::fromUtf16(platform::web::kRadioIndexPath));
  // An empty URL means the site address is unknown, so the blank page is shown instead.
  if (url.isEmpty()) {
    pane->GoAboutBlank();
  } else {
    pane->Go(url);
  }
}

void PaneFocus(platform::web::WebPane* pane) {
  if (pane) pane->setFocus();
}

#else

// Without the web layer no pane is ever made: every pointer is null.
void PaneGoBack(platform::web::WebPane*) {}
void PaneGoForward(platform::web::WebPane*) {}
void PaneGoRadioIndex(platform::web::WebPane*) {}
void PaneFocus(platform::web::WebPane*) {}

#endif

}  // namespace ui
