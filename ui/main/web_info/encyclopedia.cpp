// The encyclopedia buttons of the album, player and station views: a left
// click looks the artist or album up through the web search and opens the
// encyclopedia page it finds (the search page itself when it finds none); a
// right click opens the search page. The queue page's "Show menu".

#include <QMenu>
#include <QMouseEvent>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/value_helpers.h"
#include "core/web_helpers.h"
#include "platform/web/web_pane.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace ui {

namespace {

const QString kWikipedia = QStringLiteral("wikipedia");

QString Field(const platform::db::Table& table, const char* name) {
  return table.Active() && !table.IsEmpty() ? table.AsString(QString::fromLatin1(name)) : QString();
}

bool RightButton(const QMouseEvent* event) { return event && event->button() == Qt::RightButton; }

}  // namespace

void TForm1::ConnectWebInfo() {
  ConnectWebPanes();
  const auto left = [this](TSpeedButton* button, void (TForm1::*handler)()) {
    QObject::connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  const auto right = [this](TSpeedButton* button, void (TForm1::*handler)(QMouseEvent*)) {
    button->OnMouseDown = [this, handler](TSpeedButton*, QMouseEvent* event) { (this->*handler)(event); };
  };
  left(MainAlbumViewAlbumWiki, &TForm1::MainAlbumViewAlbumWikiClick);
  right(MainAlbumViewAlbumWiki, &TForm1::MainAlbumViewAlbumWikiMouseDown);
  left(MainAlbumViewArtistWiki, &TForm1::MainAlbumViewArtistWikiClick);
  right(MainAlbumViewArtistWiki, &TForm1::MainAlbumViewArtistWikiMouseDown);
  left(MainPlayerViewAlbumWiki, &TForm1::MainPlayerViewAlbumWikiClick);
  right(MainPlayerViewAlbumWiki, &TForm1::MainPlayerViewAlbumWikiMouseDown);
  left(MainPlayerViewArtistWiki, &TForm1::MainPlayerViewArtistWikiClick);
  right(MainPlayerViewArtistWiki, &TForm1::MainPlayerViewArtistWikiMouseDown);
  left(MainPlayerViewRadioArtist, &TForm1::MainPlayerViewRadioArtistClick);
  left(MainPlayerViewMenu, &TForm1::MainPlayerViewMenuClick);
}

bool TForm1::ShowEncyclopediaPage(platform::web::WebPane* pane, const QStringList& terms, bool lookUp, bool pumpAll) {
  if (!pane) return false;
  // A pane that may not start the engine shows why; nothing is fetched for it.
  if (!pane->Refusal().isEmpty()) return true;
  pane->GoAboutBlank();
  core::ProcessPendingMessages(pumpAll);
  const QString search = EncyclopediaSearchAddress(terms);
  if (!lookUp) return pane->Go(search);
  // The wait cursor lets Escape stop the fetches (the input gate sets AbortRequested).
  core::AbortRequested = false;
  SetScreenCursor(Qt::WaitCursor);
  QString page;
  QString address;
  core::HttpGetText(search, page);
  if (!core::AbortRequested) PickWikiLink(page, address);
  const bool stopped = core::AbortRequested.exchange(false);
  SetScreenCursor(Qt::ArrowCursor);
  if (stopped) return false;
  // Nothing found: the search's own results are the next best page.
  return pane->Go(address.isEmpty() ? search : address);
}

// ---- the album view: the current album row ------------------------------------------------------------

void TForm1::MainAlbumViewAlbumWikiClick() {
  const platform::db::Table& albums = Data.ACRTable1;
  if (ShowEncyclopediaPage(PanelAlbumBrowser, {kWikipedia, Field(albums, "artist"), Field(albums, "album")}, true))
    ShowAlbumBrowser(true);
}

void TForm1::MainAlbumViewAlbumWikiMouseDown(QMouseEvent* event) {
  if (!RightButton(event)) return;
  const platform::db::Table& albums = Data.ACRTable1;
  if (ShowEncyclopediaPage(PanelAlbumBrowser, {Field(albums, "artist"), Field(albums, "album")}, false))
    ShowAlbumBrowser(true);
}

void TForm1::MainAlbumViewArtistWikiClick() {
  if (ShowEncyclopediaPage(PanelAlbumBrowser, {kWikipedia, Field(Data.ACRTable1, "artist")}, true))
    ShowAlbumBrowser(true);
}

void TForm1::MainAlbumViewArtistWikiMouseDown(QMouseEvent* event) {
  if (!RightButton(event)) return;
  if (ShowEncyclopediaPage(PanelAlbumBrowser, {Field(Data.ACRTable1, "artist")}, false)) ShowAlbumBrowser(true);
}

// ---- the player view: the current queue row -----------------------------------------------------------

void TForm1::ShowPlaylistBrowser() {
  PanelPlaylistPanelBrowser->show();
  PanelPlaylistPanelBrowser->raise();
}

void TForm1::MainPlayerViewAlbumWikiClick() {
  if (core::IsEmptyValue(PlayingFilename())) return;
  const platform::db::Table& queue = Data.ACRTable3;
  if (ShowEncyclopediaPage(PanelPlaylistBrowser, {kWikipedia, Field(queue, "artist"), Field(queue, "album")}, true))
    ShowPlaylistBrowser();
}

void TForm1::MainPlayerViewAlbumWikiMouseDown(QMouseEvent* event) {
  if (!RightButton(event)) return;
  const platform::db::Table& queue = Data.ACRTable3;
  if (ShowEncyclopediaPage(PanelPlaylistBrowser, {Field(queue, "artist"), Field(queue, "album")}, false))
    ShowPlaylistBrowser();
}

void TForm1::MainPlayerViewArtistWikiClick() {
  if (core::IsEmptyValue(PlayingFilename())) return;
  if (ShowEncyclopediaPage(PanelPlaylistBrowser, {kWikipedia, Field(Data.ACRTable3, "artist")}, true))
    ShowPlaylistBrowser();
}

void TForm1::MainPlayerViewArtistWikiMouseDown(QMouseEvent* event) {
  if (!RightButton(event)) return;
  if (ShowEncyclopediaPage(PanelPlaylistBrowser, {Field(Data.ACRTable3, "artist")}, false)) ShowPlaylistBrowser();
}

// ---- the station view: the header's "Artist - Title" ---------------------------------------------------

// The page shows in the pane below the station's header, the one in view: the
// station list's pane lies on another page.

void TForm1::MainPlayerViewRadioArtistClick() {
  ShowEncyclopediaPage(PanelPlayRadioPanelBrowser, StationEncyclopediaTerms(HeaderSongInfo->text()), true, true);
  core::ProcessPendingMessages(false);
}

// ---- "Show menu" of the queue page ---------------------------------------------------------------------

void TForm1::MainPlayerViewMenuClick() {
  PanelPlaylistPopupMenu->popup(
      PanelPlaylistBackground->mapToGlobal(QPoint(MainPlayerViewMenu->x(), MainPlayerViewMenu->y() + 32)));
}

}  // namespace ui
