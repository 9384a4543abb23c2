// The footer's buttons: page and column steps, web history or the previous
// and next item, the reset-and-filter dialog, and the letter filters and
// jumps. Buttons are known by their captions. Data-set errors are ignored;
// whatever happens, the target grid's hold is released and it repaints.

#include <QMouseEvent>
#include <algorithm>

#include "core/message_pump.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "platform/db/collation.h"
#include "platform/db/filter.h"
#include "platform/db/table_def.h"
#include "ui/main/views/web_navigation.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"

namespace ui {

using platform::db::Filter;
using platform::db::Table;

namespace {

bool Shown(const QWidget* w) { return w && !w->isHidden(); }

bool IsAsciiLetter(const QString& caption) {
  if (caption.size() != 1) return false;
  const char16_t c = caption.front().unicode();
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

const QString kClear = QStringLiteral("\u2261");
const QString kDigits = QStringLiteral("#");

void StepHistory(platform::web::WebPane* pane, bool forward) {
  if (forward) {
    PaneGoForward(pane);
  } else {
    PaneGoBack(pane);
  }
}

// The previous or next station, as the station menu's items move.
void StepStation(TForm1& form, int distance) {
  if (distance < 0) {
    form.MainMenuRadiosPrevClick();
  } else {
    form.MainMenuRadiosNextClick();
  }
}

// The previous or next album, as the album menu's items move.
void StepAlbum(TForm1& form, int distance) {
  if (distance < 0) {
    form.MainMenuAlbumPrevClick();
  } else {
    form.MainMenuAlbumNextClick();
  }
}

// "9" and ":": the view's web pane goes back or forward, or the previous or
// next station or album when the view shows no pane.
void ItemStep(TForm1& form, TMainView view, bool forward) {
  switch (view) {
    case 1:
      StepHistory(form.PanelPlaylistBrowser, forward);
      break;
    case 2:
      StepHistory(form.PanelPlayRadioPanelBrowser, forward);
      break;
    case 3:
      StepHistory(form.PanelPlayWebBrowser, forward);
      break;
    case 5:
      if (Shown(form.PanelPlayWeb)) {
        StepHistory(form.PanelPlayWebBrowser, forward);
      } else {
        StepStation(form, forward ? 1 : -1);
      }
      break;
    case 7:
      if (Shown(form.PanelAlbumPanelBrowser)) {
        StepHistory(form.PanelAlbumBrowser, forward);
      } else {
        StepAlbum(form, forward ? 1 : -1);
      }
      break;
    default:
      break;
  }
}

// A plain click on "≡", "#" or a letter: the rows of the order's first field
// that start with the letter (either case), that sort before "A", or all.
// Record numbers change with the filter, so the selection goes: it would
// name other rows.
void FilterBy(TDBCtrlGrid& grid, Table& table, const QString& caption) {
  const QString field = TForm1::CurrentIndexField(table);
  Filter filter;
  if (caption == kDigits) {
    filter = Filter::Compare(field, Filter::Op::Less, QStringLiteral("A"));
  } else if (IsAsciiLetter(caption)) {
    filter = Filter::Like(field, caption.toLower() + QLatin1Char('%')) ||
             Filter::Like(field, caption.toUpper() + QLatin1Char('%'));
  } else if (caption != kClear) {
    return;
  }
  table.SetFilter(filter);  // an order without such a field throws here, changing nothing
  if (!filter.IsEmpty() && !table.Filtered()) table.SetFiltered(true);
  grid.ClearSelectedItems();
}

// Whether the rows stand sorted by Field under the no-case collation: the
// order's first field is Field, and Field is a text compared without case.
bool SortedNoCaseBy(const Table& table, const QString& field) {
  const platform::db::TableDef& def = table.Definition();
  const int index = def.IndexIndex(table.IndexName());
  if (index < 0 || def.indexes[size_t(index)].fields.isEmpty()) return false;
  if (def.indexes[size_t(index)].fields.front().compare(field, Qt::CaseInsensitive) != 0) return false;
  const int f = def.FieldIndex(field);
  return f >= 0 && !platform::db::ComparesExactly(def.fields[size_t(f)].type);
}

// The first record number from Start on whose Field sorts at or after Key;
// past the last row when there is none. Rows are read without moving the
// cursor. Over rows sorted by Field that is a binary search, else a walk.
int FirstAtOrAfter(Table& table, const QString& field, const QString& key, int start) {
  const auto before = [&](int recNo) {
    Table::DisplayRow row(table, recNo);
    return platform::db::CompareNoCase(table.AsString(field), key) < 0;
  };
  int low = std::max(start, 1);
  int high = table.RecordCount() + 1;
  if (!SortedNoCaseBy(table, field)) {
    while (low < high && before(low)) ++low;
    return low;
  }
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (before(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// A Ctrl or right click: "≡" goes to the first row; "#" or a letter to the
// first row whose field sorts at or after it. The rows stand in the table's
// collation order, so the search compares with that same collation; it
// reads rows without moving the cursor, which moves once, to the row found.
void JumpTo(TDBCtrlGrid& grid, Table& table, const QString& caption) {
  if (caption != kClear && caption != kDigits && !IsAsciiLetter(caption)) return;
  table.DisableControls();
  IgnoringErrors([&] {
    if (caption == kClear) {
      table.First();
      return;
    }
    const QString field = TForm1::CurrentIndexField(table);
    const QString key = caption.toLower();
    const QString value = table.AsString(field);  // an order without such a field throws here
    const int count = table.RecordCount();
    const int start = platform::db::CompareNoCase(value, key) > 0 ? 1 : table.RecNo() + 1;
    const int recNo = FirstAtOrAfter(table, field, key, start);
    if (recNo > count) return;  // nothing found: the cursor never left its row
    // A jump centres the page on the row (see record_grid_link.h), so the
    // row found is in view without any nudge of the page; moving the link's
    // active cell afterwards would make another row current.
    table.SetRecNo(recNo);
  });
  table.EnableControls();
  grid.ClearSelectedItems();
  grid.DoKey(TDBCtrlGridKey::gkNull);
}

}  // namespace

QString TForm1::CurrentIndexField(const Table& table) {
  const QString index = table.IndexName();
  const qsizetype comma = index.indexOf(QLatin1Char(','));
  return comma < 0 ? index : index.left(comma);
}

void TForm1::LibrarySpeedButtonMouseDown(TSpeedButton* button, QMouseEvent* event) {
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier) || core::KeyIsDown(Qt::Key_Control);
  FooterNavigate(ctrl || event->button() == Qt::RightButton, button);
}

void TForm1::FooterNavigate(bool jump, TSpeedButton* button) {
  if (!button) return;
  const TMainView view = CurrentView();
  TDBCtrlGrid* grid = nullptr;
  Table* table = nullptr;
  int rowStep = 1;
  switch (view) {
    case 1:
    case 2:
    case 3:
      grid = DBCtrlGrid3;
      table = &Data.ACRTable3;
      break;
    case 4:
    case 5:
      grid = DBCtrlGrid4;
      table = &Data.ACRTable4;
      rowStep = grid->RowCount();
      break;
    case 6:
      grid = DBCtrlGrid1;
      table = &Data.ACRTable1;
      rowStep = grid->RowCount();
      break;
    case 7:
      grid = DBCtrlGrid2;
      table = &Data.ACRTable2;
      break;
    default:
      return;
  }

  // Held: the grid shows its last picture while the table moves.
  grid->MiddleItem = 0;
  const QString caption = button->Caption();
  IgnoringErrors([&] {
    const int panels = grid->PanelCount();
    if (caption == QLatin1String("7")) {
      grid->SetActiveIndex(0);
      table->MoveBy(-panels);
    } else if (caption == QLatin1String("3")) {
      grid->SetActiveIndex(0);
      table->MoveBy(-rowStep);
    } else if (caption == QLatin1String("4")) {
      grid->SetActiveIndex(panels - 1);
      table->MoveBy(rowStep);
    } else if (caption == QLatin1String("8")) {
      grid->SetActiveIndex(panels - 1);
      table->MoveBy(panels);
    } else if (caption == QLatin1String("9") || caption == QLatin1String(":")) {
      ItemStep(*this, view, caption == QLatin1String(":"));
    } else if (caption == QLatin1String("?")) {
      core::LockWindowUpdateNested(nullptr);
      if (view == 4) MainMenuRadiosFilterResetClick();
      if (view == 6) MainMenuAlbumFilterResetClick();
    } else if (jump) {
      JumpTo(*grid, *table, caption);
    } else {
      FilterBy(*grid, *table, caption);
    }
  });
  grid->MiddleItem = -1;
  grid->FullInvalidate();
}

bool TForm1::OpenOrLetterJump(int key, Qt::KeyboardModifiers shift, const std::function<void()>& open) {
  const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && held == Qt::NoModifier) {
    open();
    return true;
  }
  if (held & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    FooterHidden->SetCaption(QString(QChar(u'a' + (key - Qt::Key_A))));
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    FooterHidden->SetCaption(QStringLiteral("#"));
  } else {
    return false;
  }
  FooterNavigate(true, FooterHidden);
  return true;
}

}  // namespace ui
