// The current station: it follows the selection's anchor and its web page
// shows in the station page; opening the page, the grid's keys, stepping from
// station to station and the station headers' handlers. Errors of table moves
// are ignored; the locks and redraw switches taken are released.

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/widgets/window_helpers.h"
#include "platform/web/web_pane.h"
#include "ui/main/radio/station_addresses.h"
#include "ui/main/views/web_navigation.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

using platform::db::Table;

namespace {

void SetRedraw(QWidget* w, bool on) {
  if (w) w->setUpdatesEnabled(on);
}

// The blank page first, so a page that does not load leaves no other
// station's page behind; a refused address leaves the blank page.
void ShowStationPage(TForm1& form, bool allMessages) {
  platform::web::WebPane* pane = form.PanelRadioBrowser;
  if (!pane) return;
  pane->GoAboutBlank();
  core::ProcessPendingMessages(allMessages);
  const QString stored = form.Data.ACRTable4.AsString(QStringLiteral("UrlWebpage"));
  const QUrl page = StationPageUrl(stored);
  if (page.isEmpty()) {
    if (!stored.trimmed().isEmpty()) qWarning("Station page not opened: \"%s\" is no web address", qPrintable(stored));
    return;
  }
  pane->Go(page);
}

}  // namespace

void TForm1::ConnectRadioStations() {
  Data.ACRTable4.AfterOpen = [this](Table&) { ACRTable4AfterOpen(); };
  Data.ACRTable4.OnFilterRecord = [this](Table& t, bool& accept) { ACRTable4FilterRecord(t, accept); };
  // Filtered with an empty filter from the start: every row read passes the
  // filter event, which gathers the values the station filter offers.
  IgnoringErrors([this] { Data.ACRTable4.SetFiltered(true); });

  DBCtrlGrid4->OnDblClick = [this](TDBCtrlGrid*) { DBCtrlGrid4DblClick(); };
  DBCtrlGrid4->OnKeyDown = [this](TDBCtrlGrid*, QKeyEvent* e) { DBCtrlGrid4KeyDown(e->key(), e->modifiers()); };
  PanelRadioRadioPaint->OnDblClick = [this](TPaintBox* box) { PanelRadioRadioPaintDblClick(box); };
  PanelRadioRadioPaint->OnMouseUp = [this](TPaintBox*, QMouseEvent* e) { PanelRadioRadioPaintMouseUp(e); };
  PanelPlayRadioPanelPaint->OnDblClick = [this](TPaintBox*) { PanelPlayRadioPanelPaintDblClick(); };
  connect(MainRadioViewRadio, &QToolButton::clicked, this, [this] { MainRadioViewRadioClick(); });
  connect(MainPlayerViewRadio, &QToolButton::clicked, this, [this] { MainRadioViewRadioClick(); });
  connect(MainRadioViewMenu, &QToolButton::clicked, this, [this] { MainRadioViewMenuClick(); });

  const auto wire = [this](QAction* item, auto handler) { connect(item, &QAction::triggered, this, handler); };
  wire(MainMenuRadiosNew, [this] { MainMenuRadiosNewClick(); });
  wire(MainMenuRadiosEdit, [this] { MainMenuRadiosEditClick(); });
  wire(MainMenuRadiosDelete, [this] { MainMenuRadiosDeleteClick(); });
  wire(MainMenuRadiosFilterFilter, [this] { MainMenuRadiosFilterFilterClick(); });
  wire(MainMenuRadiosFilterReset, [this] { MainMenuRadiosFilterResetClick(); });
  wire(MainMenuRadiosFilterClear, [this] { MainMenuRadiosFilterClearClick(); });
  wire(MainMenuRadioBrowse, [this] { MainMenuRadiosBrowseClick(); });
  wire(MainMenuRadioOpen, [this] { MainMenuRadiosOpenClick(); });
  wire(MainMenuRadioNext, [this] { MainMenuRadiosNextClick(); });
  wire(MainMenuRadioPrev, [this] { MainMenuRadiosPrevClick(); });
  for (QAction* item : RadioSortItems()) {
    item->setCheckable(true);
    wire(item, [this, item] { MainToolbarMenuPopupRadioSortClick(item); });
  }
}

// ---- the current station ---------------------------------------------------------------------

void TForm1::AfterScrollRadio(bool) {
  Table& stations = Data.ACRTable4;
  if (!stations.Active()) return;
  IgnoringErrors([&] {
    // The current station follows the selection's anchor, not a bare scroll.
    if (DBCtrlGrid4->SelectedItems().IndexOf(stations.RecNo()) >= 0) return;
    if (!core::UILocked()) SetRedraw(DBCtrlGrid4, false);
    const int anchor = DBCtrlGrid4->SelectedItem;
    IgnoringErrors([&] {
      if (stations.RecNo() != anchor && anchor != -1 && !core::Busy) stations.SetRecNo(anchor);
    });
    if (!core::UILocked()) SetRedraw(DBCtrlGrid4, true);
  });
  IgnoringErrors([&] { ShowStationPage(*this, false); });
}

void TForm1::DBCtrlGrid4DblClick() {
  SetScreenCursor(Qt::WaitCursor);
  ShowView(5);
  SetScreenCursor(Qt::ArrowCursor);
  PaneFocus(PanelRadioBrowser);
}

// In every view: the station grid may have the keys while another view shows.
bool TForm1::DBCtrlGrid4KeyDown(int key, Qt::KeyboardModifiers shift) {
  return OpenOrLetterJump(key, shift, [this] { DBCtrlGrid4DblClick(); });
}

// ---- moving between stations -------------------------------------------------------------------

// The station selection becomes the new current station before the page
// follows it: the anchor of the old selection would pull the step back.
void TForm1::StepRadioStation(int distance) {
  const bool locked = core::LockWindowUpdateNested(MainRadioTab);
  IgnoringErrors([&] {
    Table& stations = Data.ACRTable4;
    const int target = stations.RecNo() + distance;
    if (target < 1 || target > stations.RecordCount()) return;
    stations.SetRecNo(target);
    DBCtrlGrid4->DoKey(TDBCtrlGridKey::gkNull);
    DBCtrlGrid4->SetOneSelectedItem();
    AfterScrollRadio(true);
  });
  if (locked) core::LockWindowUpdateNested(nullptr);
}

void TForm1::MainMenuRadiosNextClick() { StepRadioStation(1); }
void TForm1::MainMenuRadiosPrevClick() { StepRadioStation(-1); }

// ---- the station headers -------------------------------------------------------------------------

void TForm1::MainRadioViewRadioClick() {
  IgnoringErrors([&] {
    if (Data.ACRTable4.Active()) ShowStationPage(*this, true);
  });
}

void TForm1::MainRadioViewMenuClick() {
  const QPoint at = MainRadioViewMenu->mapTo(PanelRadioBackground, QPoint(0, 32));
  PanelRadioPopupMenu->popup(PanelRadioBackground->mapToGlobal(at));
}

void TForm1::PanelRadioRadioPaintDblClick(QObject* sender) {
  ShowView(sender ? 4 : 5);
  repaint();
}

void TForm1::PanelRadioRadioPaintMouseUp(QMouseEvent* event) {
  if (event && event->button() == Qt::RightButton) PanelRadioPopupMenu->popup(QCursor::pos());
}

void TForm1::PanelPlayRadioPanelPaintDblClick() { MainPageControl->SetActivePageIndex(2); }

}  // namespace ui
