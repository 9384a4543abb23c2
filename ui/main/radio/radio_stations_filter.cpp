// The station order and filter: the sort items, the filter dialog, Reset and
// Filter, Clear, and the value lists the dialog offers, gathered as the
// station table is read. Filters are structured (field, value), never text.

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <vector>

#include "core/program_flags.h"
#include "platform/db/field_values.h"
#include "ui/main/library/active_settings.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/filter_radio_dialog.h"

namespace ui {

using platform::db::Filter;
using platform::db::Table;

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kLastFilter = QStringLiteral("Last radio filter");

// Page 1..6 of the dialog: its list and the station field it tests.
struct ValuePage {
  TValueList TActiveSettings::*list;
  const char* field;
};
const ValuePage kPages[] = {
    {&TActiveSettings::RadioDataName, "Name"},       {&TActiveSettings::RadioDataGenre, "Genre"},
    {&TActiveSettings::RadioDataGroup, "Group"},     {&TActiveSettings::RadioDataMood, "Mood"},
    {&TActiveSettings::RadioDataCountry, "Country"}, {&TActiveSettings::RadioDataRating, "Rating"},
};

// The sort items by their Tag (1..3), whatever their translated captions say.
const char* const kOrders[] = {"Name", "Genre", "Country"};

QString OrderOf(const QAction* item) {
  const int tag = item ? item->data().toInt() : 0;
  return tag >= 1 && tag <= int(std::size(kOrders)) ? QString::fromLatin1(kOrders[tag - 1]) : QString();
}

void RepaintStationGrid(TForm1& form) {
  form.DBCtrlGrid4->setUpdatesEnabled(true);
  form.DBCtrlGrid4->update();
  form.DBCtrlGrid4->FullInvalidate();
}

}  // namespace

// ---- order -----------------------------------------------------------------------------------------

void TForm1::MainToolbarMenuPopupRadioSortClick(QAction* item) {
  const QString order = OrderOf(item);
  if (order.isEmpty()) return;
  IgnoringErrors([&] {
    Data.ACRTable4.SetIndexName(order);
    settings_io::PutText(LMDIniCtrl1, kSection, QStringLiteral("Radio Order"), Data.ACRTable4.IndexName());
  });
  for (QAction* other : RadioSortItems()) other->setChecked(other == item);
}

// The item of the order in force is checked; loading writes nothing.
void TForm1::ClickStoredRadioSortItem() {
  const QString order = Data.ACRTable4.IndexName();
  for (QAction* item : RadioSortItems())
    item->setChecked(!order.isEmpty() && OrderOf(item).compare(order, Qt::CaseInsensitive) == 0);
}

// ---- the value lists ---------------------------------------------------------------------------------

void TForm1::ACRTable4FilterRecord(Table& table, bool& accept) {
  accept = true;
  // Runs for every station row read: the fields are found by name once.
  static const std::vector<int> fields = [&table] {
    std::vector<int> indexes;
    for (const ValuePage& page : kPages)
      indexes.push_back(table.Definition().FieldIndex(QString::fromLatin1(page.field)));
    return indexes;
  }();
  for (size_t i = 0; i < std::size(kPages); ++i) {
    if (fields[i] < 0) continue;
    (ActiveSettings.*kPages[i].list).Add(platform::db::ValueAsString(table.Value(fields[i])));
  }
}

void TForm1::ACRTable4AfterOpen() {
  Table& stations = Data.ACRTable4;
  if (stations.IsEmpty()) return;
  stations.First();
  if (DBCtrlGrid4->MiddleItem == -1) DBCtrlGrid4->AddSelectedItem(stations.RecNo());
}

// ---- filters ------------------------------------------------------------------------------------------

void TForm1::MainMenuRadiosFilterFilterClick() {
  if (CurrentView() != 4) return;
  RunRadioFilterDialog();
}

// The filter in force stays while the user chooses: the value lists hold
// every station read this run, filtered or not.
void TForm1::MainMenuRadiosFilterResetClick() {
  if (CurrentView() != 4) return;
  RunRadioFilterDialog();
  DBCtrlGrid4->FullInvalidate();
}

void TForm1::RunRadioFilterDialog() {
  Table& stations = Data.ACRTable4;
  IgnoringErrors([&] {
    TFilterRadio1 dialog(this, &stations, stations.Definition());
    for (int page = 1; page <= int(std::size(kPages)); ++page)
      dialog.ListBoxOfPage(page)->addItems((ActiveSettings.*kPages[page - 1].list).Items());
    dialog.PageControl1->setCurrentIndex(LMDIniCtrl1.ReadInteger(kSection, kLastFilter, 1));
    if (ExecFilterDialog(dialog) == 1) {  // "Select" or "Clear"
      if (dialog.Tag != 1) {
        const int page = dialog.PageControl1->currentIndex();
        Filter filter;
        IgnoringErrors([&] {
          if (page == 0) {
            filter = dialog.CustomFilter();
          } else if (page <= int(std::size(kPages))) {
            filter = Filter::Equal(QString::fromLatin1(kPages[page - 1].field), dialog.SelectedValue());
          }
        });
        // A filter the table refuses leaves none.
        if (!IgnoringErrors([&] { stations.SetFilter(filter); })) IgnoringErrors([&] { stations.SetFilter(Filter()); });
      }
      IgnoringErrors([&] {
        stations.SetFiltered(true);
        if (!stations.Active()) stations.Open();
      });
      // Record numbers changed with the rows: the selection starts again at the first.
      DBCtrlGrid4->ClearSelectedItems();
      if (!stations.IsEmpty()) DBCtrlGrid4->AddSelectedItem(stations.RecNo());
    }
    IgnoringErrors(
        [&] { settings_io::PutInteger(LMDIniCtrl1, kSection, kLastFilter, dialog.PageControl1->currentIndex()); });
  });
}

void TForm1::MainMenuRadiosFilterClearClick() {
  if (CurrentView() != 4) return;
  Table& stations = Data.ACRTable4;
  IgnoringErrors([&] {
    if (stations.FilterExpression().IsEmpty()) return;
    DBCtrlGrid4->setUpdatesEnabled(false);
    stations.Close();
    IgnoringErrors([&] { stations.SetFilter(Filter()); });
    stations.Open();
  });
  RepaintStationGrid(*this);
}

}  // namespace ui
