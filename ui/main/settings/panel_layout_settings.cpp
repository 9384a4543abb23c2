// Section "Album" of the settings file: the headers of the album, play-queue
// and station views and the song panels below them. Loading and saving walk
// the pages' entries in their order; applying sizes the headers, places
// their strips of view buttons and sets the margins of the panes around them.

#include <QSplitter>

#include "platform/web/web_pane.h"
#include "ui/main/settings/panel_layout.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kSection = QStringLiteral("Album");
// The song-panel page's entries follow the top-panel page's in the section.
const QString kSongPrefix = QStringLiteral("SettingsLibrarySong");

int Value(const char* control) { return SettingsValues::Instance().Integer(QString::fromLatin1(control)); }
bool Checked(const char* control) { return SettingsValues::Instance().Boolean(QString::fromLatin1(control)); }
QColor HeaderColour() { return SettingsValues::Instance().Colour(QStringLiteral("SettingsLibraryTopColor1")); }

std::vector<const SettingsValues::Entry*> PageEntries(bool songs) {
  std::vector<const SettingsValues::Entry*> out;
  for (const SettingsValues::Entry* e : SettingsValues::Instance().Section(kSection))
    if (e->control.startsWith(kSongPrefix) == songs) out.push_back(e);
  return out;
}

void SetColour(TPanel* panel, const QColor& colour) {
  if (panel) panel->SetColor(colour);
}

// A header as high as a panel row of Grid (less the panels' bottom border),
// or of the fixed height; never less than nothing.
int HeaderHeight(const TPanel* control, const TDBCtrlGrid* grid) {
  int height = Value("SettingsLibraryTopFixedHeight");
  if (!Checked("SettingsLibraryTopFixedHeigth") && control && grid)
    height = control->height() / std::max(1, grid->RowCount()) - Value("SettingsLibraryPanelBorderHeight");
  return std::max(0, height);
}

void SizeHeader(TPanel* header, const TPanel* control, const TDBCtrlGrid* grid) {
  if (header) header->setFixedHeight(HeaderHeight(control, grid));
}

// The strip is wide enough for its lyrics button while that shows.
void SizeStrip(TPanel* strip, const TSpeedButton* lyrics) {
  if (!strip) return;
  const int width = lyrics && !lyrics->isHidden() ? kStripWidthWithLyrics : kStripWidth;
  strip->setFixedSize(width, std::max(1, strip->sizeHint().height()));
}

void SetLyricsButton(TSpeedButton* button, bool visible) {
  if (button) button->setVisible(visible);
}

int B1() { return Value("SettingsLibrarySongBorder1"); }
int B2() { return Value("SettingsLibrarySongBorder2"); }

void BrowserMargins(QWidget* pane) {
  if (pane) pane->setContentsMargins(B2(), B1(), B2(), B1());
}

// The picture pane beside the songs, the songs and the handle between them.
void SongPaneMargins(TPanel* information, TPanel* tracks, QSplitter* splitter) {
  if (information) information->setContentsMargins(B2(), B1(), 0, B1());
  if (tracks) tracks->setContentsMargins(0, B1(), B2(), B1());
  if (splitter) splitter->setHandleWidth(std::max(0, B2()));
}

}  // namespace

// ---- load and save ---------------------------------------------------------------------------------

void TForm1::LoadAlbumTopSettings() {
  SettingsValues& s = SettingsValues::Instance();
  for (const SettingsValues::Entry* e : PageEntries(false)) settings_io::ReadEntry(LMDIniCtrl1, s, *e);
  ApplyAlbumPanelLayout();
  ApplyRadioPanelLayout();
  ApplyPlaylistPanelLayout();
}

// Each page in one rewrite of the file.
void TForm1::SaveAlbumTopSettings() { settings_io::WriteSection(LMDIniCtrl1, kSection, PageEntries(false)); }

void TForm1::LoadAlbumSongSettings() {
  SettingsValues& s = SettingsValues::Instance();
  for (const SettingsValues::Entry* e : PageEntries(true)) settings_io::ReadEntry(LMDIniCtrl1, s, *e);
  ApplyRadioBrowserLayout();
}

void TForm1::SaveAlbumSongSettings() { settings_io::WriteSection(LMDIniCtrl1, kSection, PageEntries(true)); }

// ---- layout ----------------------------------------------------------------------------------------

void TForm1::ApplyAlbumPanelLayout() {
  SizeHeader(PanelAlbumPanel, MainPanelControl, DBCtrlGrid1);
  // While the tags' lyrics are removed ("Remove lyrics") there are none to
  // show. That option is read as the page holds it now, not as the file last
  // stored it: a first start and a start after a save look the same.
  SetLyricsButton(MainAlbumViewSongLyrics,
                  Checked("SettingsLibraryTopDetailLyrics") && !Checked("SettingsPlayTAGLyrics"));
  SizeStrip(PanelAlbumBackground, MainAlbumViewSongLyrics);
  PlaceHeaderStrip(PanelAlbumPanel, PanelAlbumBackground);
  SetColour(PanelAlbumBackground, HeaderColour());
  SetColour(PanelAlbumPanel, HeaderColour());
  BrowserMargins(PanelAlbumPanelBrowser);
  SongPaneMargins(PanelAlbumInformation, PanelAlbumTracks, PanelAlbumSplitter);
  // The settings page and the station and album views show no queue header:
  // it takes the album header's height for when it shows again.
  const TMainView view = CurrentView();
  if ((view == 0 || view > 3) && PanelPlaylistPanel && PanelAlbumPanel)
    PanelPlaylistPanel->setFixedHeight(PanelAlbumPanel->maximumHeight());
}

void TForm1::ApplyRadioPanelLayout() {
  SizeHeader(PanelRadioPanel, MainPanelControl, DBCtrlGrid4);
  SetLyricsButton(MainPlayerViewRadioLyrics, Checked("SettingsLibraryTopDetailLyrics"));
  SizeStrip(PanelRadioBackground, MainPlayerViewRadioLyrics);
  PlaceHeaderStrip(PanelRadioPanel, PanelRadioBackground);
  SetColour(PanelRadioBackground, HeaderColour());
}

void TForm1::ApplyPlaylistPanelLayout() {
  // As high as the album header. The page control's resize lays this header
  // out before that one: its height is taken from the same rule, so it does
  // not keep the album header's height from before the resize.
  SizeHeader(PanelPlaylistPanel, MainPanelControl, DBCtrlGrid1);
  SetLyricsButton(MainPlayerViewLyricsWiki, Checked("SettingsLibraryTopDetailLyrics"));
  SizeStrip(PanelPlaylistBackground, MainPlayerViewLyricsWiki);
  PlaceHeaderStrip(PanelPlaylistPanel, PanelPlaylistBackground);
  SetColour(PanelPlaylistBackground, HeaderColour());
  // The playing station's strip keeps its size; it only moves.
  PlaceHeaderStrip(PanelPlayRadioPanel, PanelPlayRadioBackground);
  SetColour(PanelPlayRadioBackground, HeaderColour());
  SetColour(PanelPlayRadioPanel, HeaderColour());
  SetColour(PanelPlaylistPanel, HeaderColour());
  for (QWidget* browser :
       {static_cast<QWidget*>(PanelPlayRadioPanelBrowser), static_cast<QWidget*>(PanelPlaylistPanelBrowser),
        static_cast<QWidget*>(PanelPlayWebBrowser)})
    BrowserMargins(browser);
  SongPaneMargins(PanelPlaylistInformation, PanelPlaylistTracks, PanelPlaylistSplitter);
}

void TForm1::ApplyRadioBrowserLayout() {
  BrowserMargins(PanelRadioPanelBrowser);
  const QColor end = SettingsValues::Instance().Colour(QStringLiteral("SettingsFormHeaderGradientEndColor"));
  for (TPanel* panel : {PanelRadioPanelBrowser, PanelRadioPanel, PanelRadio}) SetColour(panel, end);
}

void TForm1::PanelPlayListResize() {
  if (!PanelPlayList || !PanelPlaylistSplitter) return;
  FitInformationPane(PanelPlaylistSplitter, PanelPlaylistInformation, PanelPlaylistImage, PanelPlayList->width() / 2);
}

}  // namespace ui
