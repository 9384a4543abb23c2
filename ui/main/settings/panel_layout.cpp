// Laying out the library grids and the header strips from the panel
// settings. The grids fill their panes: their column and row counts come
// from the panel size, and each panel then takes its share of the pane
// (record_grid.cpp), so no column or row is ever cut off.

#include "ui/main/settings/panel_layout.h"

#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

int Value(const char* control) { return SettingsValues::Instance().Integer(QString::fromLatin1(control)); }

void SetCounts(TDBCtrlGrid* grid, int cols, int rows) {
  if (!grid) return;
  if (grid->ColCount() != cols) grid->SetColCount(cols);
  if (grid->RowCount() != rows) grid->SetRowCount(rows);
}

void StripColour(TPanel* strip) {
  if (strip) strip->SetColor(SettingsValues::Instance().Colour(QStringLiteral("SettingsLibraryTopColor1")));
}

}  // namespace

void PlaceHeaderStrip(TPanel* header, TPanel* strip) {
  if (!header || !strip) return;
  const QSize size = strip->sizeHint().expandedTo(QSize(1, 1));
  const int left =
      header->width() - Value("SettingsLibraryTopBorder1") - 3 - size.width() - Value("SettingsLibraryTopCorner1") / 3;
  const int top = header->height() - Value("SettingsLibraryTopBorder2") - 2 - size.height() -
                  Value("SettingsLibraryTopCorner2") / 3;
  strip->setGeometry(left, top, size.width(), size.height());
  strip->raise();
}

void TForm1::ApplyLibraryGridLayout() {
  SettingsValues& s = SettingsValues::Instance();
  const QString widthControl = QStringLiteral("SettingsLibraryPanelWidth");
  const int height = std::max(1, Value("SettingsLibraryPanelHeight"));
  if (s.Integer(widthControl) < 2 * height) s.SetInteger(widthControl, 2 * height);
  const int width = std::max(1, s.Integer(widthControl));
  try {
    for (TDBCtrlGrid* grid : {DBCtrlGrid1, DBCtrlGrid4}) {
      if (s.Boolean(QStringLiteral("SettingsLibraryFixedColumns"))) {
        SetCounts(grid, Value("SettingsLibraryPanelColumns"), Value("SettingsLibraryPanelRows"));
      } else if (MainPageControl) {
        SetCounts(grid, MainPageControl->width() / width, MainPageControl->height() / height);
      }
    }
  } catch (...) {
    // The grids keep the counts they had.
  }
}

void TForm1::ApplyAlbumPanelLayout() {
  StripColour(PanelAlbumBackground);
  if (PanelAlbumPanel)
    PanelAlbumPanel->SetColor(SettingsValues::Instance().Colour(QStringLiteral("SettingsLibraryTopColor1")));
  PlaceHeaderStrip(PanelAlbumPanel, PanelAlbumBackground);
}

void TForm1::ApplyRadioPanelLayout() {
  StripColour(PanelRadioBackground);
  PlaceHeaderStrip(PanelRadioPanel, PanelRadioBackground);
}

void TForm1::ApplyPlaylistPanelLayout() {
  StripColour(PanelPlaylistBackground);
  StripColour(PanelPlayRadioBackground);
  PlaceHeaderStrip(PanelPlaylistPanel, PanelPlaylistBackground);
  PlaceHeaderStrip(PanelPlayRadioPanel, PanelPlayRadioBackground);
}

}  // namespace ui
