// The album filter: the filter dialog over the current or all albums, Clear,
// and the value lists the dialog offers, gathered while the album table is
// read. Filters are structured (field, value), never text.

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <vector>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "platform/db/field_values.h"
#include "ui/main/library/active_settings.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/filter_library_dialog.h"

namespace ui {

using platform::db::Filter;
using platform::db::Table;

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kLastFilter = QStringLiteral("Last filter");

// Page 1..9 of the dialog: its list and the album field it tests.
struct ValuePage {
  TValueList TActiveSettings::*list;
  const char* field;
};
const ValuePage kPages[] = {
    {&TActiveSettings::DataArtist, "artist"},       {&TActiveSettings::DataYear, "years"},
    {&TActiveSettings::DataGenre, "genre"},         {&TActiveSettings::DataGroup, "groups"},
    {&TActiveSettings::DataMood, "mood"},           {&TActiveSettings::DataRating, "rating"},
    {&TActiveSettings::DataConductor, "conductor"}, {&TActiveSettings::DataComposer, "composer"},
    {&TActiveSettings::DataPerformer, "performer"},
};

// The album table read again with Filter (Filtered on), which refills the lists.
void ReopenAlbums(TForm1& form, const Filter& filter) {
  Table& albums = form.Data.ACRTable1;
  form.DBCtrlGrid1->setUpdatesEnabled(false);
  albums.Close();
  IgnoringErrors([&] { albums.SetFilter(filter); });
  albums.SetFiltered(true);
  albums.Open();
}

void RepaintAlbumGrid(TForm1& form) {
  form.DBCtrlGrid1->setUpdatesEnabled(true);
  form.DBCtrlGrid1->update();
  form.DBCtrlGrid1->FullInvalidate();
}

}  // namespace

void TForm1::ACRQuery1FilterRecord(Table& table, bool& accept) {
  accept = true;
  // Runs for every album row read: the fields are found by name once.
  static const std::vector<int> fields = [&table] {
    std::vector<int> indexes;
    for (const ValuePage& page : kPages)
      indexes.push_back(table.Definition().FieldIndex(QString::fromLatin1(page.field)));
    return indexes;
  }();
  for (size_t i = 0; i < std::size(kPages); ++i) {
    (ActiveSettings.*kPages[i].list)
        .Add(fields[i] >= 0 ? platform::db::ValueAsString(table.Value(fields[i])) : QString());
  }
}

void TForm1::ACRTable1BeforeOpen() {
  if (!core::UILocked()) core::ProcessPendingMessages(true);
  ActiveSettings.ClearAlbumLists();
  if (FooterInfo1) FooterInfo1->clear();
}

void TForm1::ACRTable1AfterOpen() {
  Table& albums = Data.ACRTable1;
  if (albums.IsEmpty()) return;
  albums.First();
  if (DBCtrlGrid1->MiddleItem == -1) DBCtrlGrid1->AddSelectedItem(albums.RecNo());
}

void TForm1::ACRTable2AfterOpen() {
  AfterScrollDatabase(true);
  UpdateFooter(CurrentView(), 0);
  if (Data.ACRTable2.IsEmpty()) OfferLibraryAdd();
}

// Only once the window is up: a library opened before (or without) the
// window's start has nobody to ask.
void TForm1::OfferLibraryAdd() {
  if (formShown_) MainMenuLibraryAddClick();
}

void TForm1::ACRTableAfterScroll() {
  core::ProcessPendingMessages(false);
  core::ProcessPendingMessages(true);
}

int TForm1::ExecFilterDialog(QDialog& dialog) { return dialog.exec(); }

void TForm1::MainMenuAlbumFilterFilterClick() {
  if (CurrentView() != 6) {
    MainMenuRadiosFilterFilter->trigger();
    return;
  }
  RunAlbumFilterDialog(false);
}

void TForm1::MainMenuAlbumFilterResetClick() {
  if (CurrentView() != 6) return;
  RunAlbumFilterDialog(true);
  RepaintAlbumGrid(*this);
}

void TForm1::RunAlbumFilterDialog(bool reset) {
  Table& albums = Data.ACRTable1;
  IgnoringErrors([&] {
    // The lists are gathered only while the table is filtered: a table never
    // filtered yet is read once so the dialog has values to offer.
    if (albums.Active() && ((reset && !albums.FilterExpression().IsEmpty()) || !albums.Filtered()))
      ReopenAlbums(*this, reset ? Filter() : albums.FilterExpression());
  });
  IgnoringErrors([&] {
    Tfilterlibrary1 dialog(this, &albums, albums.Definition());
    for (int page = 1; page <= int(std::size(kPages)); ++page)
      dialog.ListBoxOfPage(page)->addItems((ActiveSettings.*kPages[page - 1].list).Items());
    dialog.PageControl1->setCurrentIndex(LMDIniCtrl1.ReadInteger(kSection, kLastFilter, 1));
    if (ExecFilterDialog(dialog) == 1) {  // "Select" or "Clear"
      Filter filter = albums.FilterExpression();
      if (dialog.Tag != 1) {
        const int page = dialog.PageControl1->currentIndex();
        filter = Filter();
        IgnoringErrors([&] {
          if (page == 0) {
            filter = dialog.CustomFilter();
          } else if (page <= int(std::size(kPages))) {
            filter = Filter::Equal(QString::fromLatin1(kPages[page - 1].field), dialog.SelectedValue());
          }
        });
      }
      ReopenAlbums(*this, filter);
    }
    IgnoringErrors(
        [&] { settings_io::PutInteger(LMDIniCtrl1, kSection, kLastFilter, dialog.PageControl1->currentIndex()); });
  });
  DBCtrlGrid1->setUpdatesEnabled(true);
}

void TForm1::MainMenuAlbumFilterClearClick() {
  if (CurrentView() != 6) return;
  IgnoringErrors([&] {
    if (!Data.ACRTable1.FilterExpression().IsEmpty()) ReopenAlbums(*this, Filter());
  });
  RepaintAlbumGrid(*this);
}

}  // namespace ui
