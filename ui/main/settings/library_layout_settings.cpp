// Section "Library" of the settings file: the album and station grid panels.
// Loading and saving walk the page's entries in their order; applying lays
// out both grids from the panel size or the fixed counts. The painters read
// the other values straight from the settings values when they paint.

#include <QLayout>

#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kSection = QStringLiteral("Library");
const QString kFixed = QStringLiteral("SettingsLibraryFixedColumns");
const QString kColumns = QStringLiteral("SettingsLibraryPanelColumns");
const QString kRows = QStringLiteral("SettingsLibraryPanelRows");
const QString kWidth = QStringLiteral("SettingsLibraryPanelWidth");
const QString kHeight = QStringLiteral("SettingsLibraryPanelHeight");

// Sets the counts that differ; true when the grid changed.
bool SetCounts(TDBCtrlGrid* grid, int cols, int rows) {
  if (!grid) return false;
  bool changed = false;
  // The grid shows at least one column and one row, whatever the page says.
  cols = std::max(1, cols);
  rows = std::max(1, rows);
  if (grid->ColCount() != cols) {
    grid->SetColCount(cols);
    changed = true;
  }
  if (grid->RowCount() != rows) {
    grid->SetRowCount(rows);
    changed = true;
  }
  return changed;
}

}  // namespace

void TForm1::LoadLibrarySettings() {
  SettingsValues& s = SettingsValues::Instance();
  for (const SettingsValues::Entry* e : s.Section(kSection)) settings_io::ReadEntry(LMDIniCtrl1, s, *e);
  // A panel of no width or height would leave the grids nothing to divide by:
  // such a value counts as damaged and gives the built-in size.
  for (const QString& control : {kWidth, kHeight})
    if (s.Integer(control) < 1) s.SetInteger(control, s.Get(control).defaults.integer);
  // The page's change handler sets the margins; the stored ones show from the start.
  ApplyLibraryMargins();
  ApplyLibraryGridLayout();
}

void TForm1::ApplyLibraryMargins() {
  const SettingsValues& s = SettingsValues::Instance();
  const int left = s.Integer(QStringLiteral("SettingsLibraryPanelBorderWidth"));
  const int top = s.Integer(QStringLiteral("SettingsLibraryPanelBorderHeight"));
  if (SettingsLibraryLibraryExample) SettingsLibraryLibraryExample->setContentsMargins(left, top, 0, 0);
  // The grid fills its pane but for this gap at its right.
  if (DBCtrlGrid1 && DBCtrlGrid1->parentWidget() && DBCtrlGrid1->parentWidget()->layout())
    DBCtrlGrid1->parentWidget()->layout()->setContentsMargins(0, 0, left, 0);
}

void TForm1::SaveLibrarySettings() {
  // The section in one rewrite of the file.
  settings_io::WriteSection(LMDIniCtrl1, kSection, SettingsValues::Instance().Section(kSection));
}

void TForm1::ApplyLibraryGridLayout() {
  SettingsValues& s = SettingsValues::Instance();
  const int height = std::max(1, s.Integer(kHeight));
  // A panel is at least twice as wide as it is high; the page shows it so.
  if (s.Integer(kWidth) < 2 * height) s.SetInteger(kWidth, 2 * height);
  const int width = std::max(1, s.Integer(kWidth));
  bool changed = false;
  try {
    for (TDBCtrlGrid* grid : {DBCtrlGrid1, DBCtrlGrid4}) {
      if (s.Boolean(kFixed)) {
        changed = SetCounts(grid, s.Integer(kColumns), s.Integer(kRows)) || changed;
      } else if (MainPageControl) {
        changed = SetCounts(grid, MainPageControl->width() / width, MainPageControl->height() / height) || changed;
      }
    }
  } catch (...) {
    // The grids keep the counts they had.
  }
  // Both grids show their new pages together, each with its current record
  // on the page and its selection as it was.
  if (!changed) return;
  for (TDBCtrlGrid* grid : {DBCtrlGrid1, DBCtrlGrid4})
    if (grid && !grid->Locked() && grid->isVisible()) grid->repaint();
}

}  // namespace ui
