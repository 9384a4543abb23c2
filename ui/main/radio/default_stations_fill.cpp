// The default station list, written when the station table is empty at
// start-up, with the logos of its rows.

#include "core/message_pump.h"
#include "ui/main/painters/panel_painter_state.h"
#include "ui/main/radio/default_stations.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

constexpr QSize kDefaultLogoSize(60, 60);

}  // namespace

void TForm1::FillDefaultStations() {
  platform::db::Table& stations = Data.ACRTable4;
  StationLogos& logos = PanelPainters().logos;
  ++logos.busy;
  try {
    if (!stations.Active()) stations.Open();
    if (stations.IsEmpty()) {
      for (const DefaultStation& s : DefaultStations()) {
        stations.Append();
        stations.SetValue(QStringLiteral("Name"), s.name);
        stations.SetValue(QStringLiteral("Genre"), s.genre);
        stations.SetValue(QStringLiteral("Group"), s.group);
        stations.SetValue(QStringLiteral("Mood"), s.mood);
        stations.SetValue(QStringLiteral("Country"), s.country);
        stations.SetValue(QStringLiteral("City"), s.city);
        stations.SetValue(QStringLiteral("UrlPlay"), s.urlPlay);
        stations.SetValue(QStringLiteral("UrlWebpage"), s.urlWebpage);
        stations.SetValue(QStringLiteral("Description"), s.description);
        stations.SetValue(QStringLiteral("Rating"), s.rating);
        stations.SetValue(QStringLiteral("RealImage"), s.logoAddress.toUtf8());
        stations.Post();
        StoreStationLogo(s.logoAddress);
      }
    }
  } catch (const std::exception& e) {
    // The rows written so far stay.
    qWarning("default stations: %s", e.what());
    try {
      if (stations.Active() && stations.State() != platform::db::DataSetState::Browse) stations.Cancel();
    } catch (const std::exception&) {
    }
  }
  logos.DropFiles();
  --logos.busy;
  // Panels that asked for logos meanwhile get them now.
  QueueStationLogos();
}

bool TForm1::StoreStationLogo(const QString& url) {
  platform::db::Table& stations = Data.ACRTable4;
  try {
    if (!stations.Active() || stations.IsEmpty()) return false;
    const platform::db::Bookmark row = stations.GetBookmark();
    const QByteArray jpeg = PanelPainters().logos.Jpeg(url, kDefaultLogoSize);
    QueueStationLogos();  // panels that asked while it came
    if (jpeg.isEmpty()) return false;
    // The window was served while the logo came: the row is found again by
    // its bookmark, not by wherever the cursor stands now.
    if (!stations.Active() || stations.State() != platform::db::DataSetState::Browse) return false;
    if (stations.GetBookmark() != row && !stations.GotoBookmark(row)) return false;
    stations.Edit();
    stations.SetValue(QStringLiteral("RealImage"), jpeg);
    stations.Post();
    core::ProcessPendingMessages(false);
    return true;
  } catch (const std::exception& e) {
    qWarning("station logo %s: %s", qUtf8Printable(url), e.what());
    try {
      if (stations.Active() && stations.State() != platform::db::DataSetState::Browse) stations.Cancel();
    } catch (const std::exception&) {
    }
    return false;
  }
}

}  // namespace ui
