// A station's logo chosen from the web's pictures, and its web page in a
// browser, through the window's art dialogs (StationArt). Pictures are read
// by their content, whatever their file is called; pages open only when they
// are web pages.

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "platform/image/image_codec.h"
#include "ui/main/radio/station_addresses.h"
#include "ui/main/radio/station_art_dialogs.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

using platform::db::Bookmark;
using platform::db::Table;

namespace {

// The picture in File as the station's logo: a square JPEG of Size pixels in
// "RealImage" of the station at Station. False (nothing changed) when the
// file holds no picture or the station is gone.
bool StoreChosenLogo(Table& stations, Bookmark station, const QString& file, int size) {
  const QImage picture = platform::image::DecodeImageFile(file);
  if (picture.isNull()) {
    qWarning("Station logo not taken: \"%s\" holds no picture", qPrintable(file));
    return false;
  }
  const QByteArray jpeg = platform::image::EncodeJpeg(platform::image::ResampleLanczos3(picture, QSize(size, size)));
  if (jpeg.isEmpty() || !stations.GotoBookmark(station)) return false;
  try {
    stations.Edit();
    stations.SetValue(QStringLiteral("RealImage"), jpeg);
    stations.Post();
  } catch (const std::exception& e) {
    IgnoringErrors([&] { stations.Cancel(); });
    qWarning("Station logo not stored: %s", e.what());
    return false;
  }
  return true;
}

}  // namespace

void TForm1::MainMenuRadiosBrowseClick() {
  Table& stations = Data.ACRTable4;
  if (!stations.Active() || stations.IsEmpty()) return;
  const bool locked = core::LockWindowUpdateNested(MainRadioTab);
  IgnoringErrors([&] {
    const Bookmark station = stations.GetBookmark();
    const QString name = stations.AsString(QStringLiteral("Name"));
    StationArtDialogs::Choice choice =
        StationArt->PickPicture(this, name, stations.AsString(QStringLiteral("Country")));
    SetScreenCursor(Qt::WaitCursor);
    if (choice.result == StationArtDialogs::kWiderSearch) {
      SetScreenCursor(Qt::ArrowCursor);
      choice = StationArt->SearchPicture(this, StationImageSearchUrl(name));
      SetScreenCursor(Qt::WaitCursor);
    }
    if (choice.result == 1 && !choice.file.isEmpty() && QFileInfo(choice.file).isFile()) {
      IgnoringErrors([&] {
        if (StoreChosenLogo(stations, station, choice.file, DBCtrlGrid4->PanelHeight())) PanelRadioRadioPaint->update();
      });
      QFile::remove(choice.file);
    } else if (choice.result == 1 && !choice.why.isEmpty()) {
      SetScreenCursor(Qt::ArrowCursor);
      core::ShowPlainMessage(QStringLiteral("No logo was stored: ") + choice.why + u'.');
    }
  });
  SetScreenCursor(Qt::ArrowCursor);
  if (locked) core::LockWindowUpdateNested(nullptr);
}

// With Ctrl the desktop's browser, else the program's own.
void TForm1::MainMenuRadiosOpenClick() {
  QString stored;
  IgnoringErrors([&] {
    if (Data.ACRTable4.Active()) stored = Data.ACRTable4.AsString(QStringLiteral("UrlWebpage"));
  });
  const bool desktop = core::KeyIsDown(Qt::Key_Control);
  const QUrl page = StationPageUrl(stored);
  if (page.isEmpty()) {
    if (!stored.trimmed().isEmpty()) qWarning("Station page not opened: \"%s\" is no web address", qPrintable(stored));
    return;
  }
  if (desktop) {
    QDesktopServices::openUrl(page);
  } else {
    StationArt->Browse(this, page);
  }
}

}  // namespace ui
