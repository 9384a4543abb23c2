/*
 * Builds the form's five web panes into their panels' box layouts and forwards the views' and
 * footer's navigation calls to them. CreateWebPanes stores each new pane in a form field, and the
 * views and footer later pass those fields to the Pane calls.
 */
#include "ui/main/views/web_navigation.h"

#include <QBoxLayout>

#include "platform/web/site_address.h"
#include "platform/web/web_pane.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The panel becomes the pane's parent. Its layout must be a QBoxLayout, since the cast is
// unchecked; an index of -1 appends, and stretch 1 gives the pane the spare room.
platform::web::WebPane* PaneIn(QWidget* panel, const char* name, int at = -1) {
  auto* pane = new platform::web::WebPane(panel);
  pane->setObjectName(QString::fromLatin1(name));
  auto* layout = static_cast<QBoxLayout*>(panel->layout());
  layout->insertWidget(at, pane, 1);
  return pane;
}

}  // namespace

void CreateWebPanes(TForm1& form) {
  form.PanelPlaylistBrowser = PaneIn(form.PanelPlaylistPanelBrowser, "PanelPlaylistBrowser");
  // Below the playing station's header, in place of the stretch that held its room.
  auto* radio = static_cast<QBoxLayout*>(form.PanelPlayRadio->layout());
  // takeAt hands the spacer back to the caller, hence the delete; with it gone, the pane appended
  // next takes its room.
  if (radio->count() > 1 && radio->itemAt(1)->spacerItem()) delete radio->takeAt(1);
  form.PanelPlayRadioPanelBrowser = PaneIn(form.PanelPlayRadio, "PanelPlayRadioPanelBrowser");
  form.PanelPlayWebBrowser = PaneIn(form.PanelPlayWeb, "PanelPlayWebBrowser");
  form.PanelRadioBrowser = PaneIn(form.PanelRadioPanelBrowser, "PanelRadioBrowser");
  form.PanelAlbumBrowser = PaneIn(form.PanelAlbumPanelBrowser, "PanelAlbumBrowser");
}

void PaneGoBack(platform::web::WebPane* pane) {
  if (pane) pane->GoBack();
}

void PaneGoForward(platform::web::WebPane* pane) {
  if (pane) pane->GoForward();
}

void PaneGoRadioIndex(platform::web::WebPane* pane) {
  if (!pane) return;
  const QUrl url = platform::web::SitePageUrl(QString::fromUtf16(platform::web::kRadioIndexPath));
  // An empty address means there is no site to load, so the pane shows the blank page instead.
  if (url.isEmpty()) {
    pane->GoAboutBlank();  // the program has no site yet
  } else {
    pane->Go(url);
  }
}

void PaneFocus(platform::web::WebPane* pane) {
  if (pane) pane->setFocus();
}

}  // namespace ui
