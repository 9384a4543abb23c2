// Start-up of the main form: the shared objects, the station and queue
// databases, the library file to open, the hooks and the settings. The
// constructor builds the components; the program calls FormCreate once after
// it. The library itself is opened once the window is on the screen
// (FormShow arms Timer1, form_open.cpp).

#include <QShowEvent>

#include "core/file_kinds.h"
#include "core/folders.h"
#include "core/mp4_library.h"
#include "core/native_names.h"
#include "core/picture_files.h"
#include "core/program_flags.h"
#include "media/cddb/cddb_info.h"
#include "media/playback/bass_player.h"
#include "media/tags/album_key.h"
#include "media/tags/tag_facade.h"
#include "platform/image/image_codec.h"
#include "platform/web/site_address.h"
#include "platform/web/web_pane.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/update/update_site.h"
#include "ui/main/window/guarded_step.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

void TForm1::FormCreate() {
  if (formCreated_) return;
  formCreated_ = true;
  SetScreenCursor(Qt::BusyCursor);
  core::Busy = true;
  // The window has no frame of the window system already (constructor).

  LMDIniCtrl1.SetFileName(core::DataFolder + core::ExeBaseName + QStringLiteral(".ini"));

  Timer1.setSingleShot(true);
  Timer1.setInterval(1000);
  QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // The caption names the library file whichever database connects.
  for (platform::db::Connection* c : {&Data.ACRDatabase1, &Data.ACRDatabase2, &Data.ACRDatabase3, &Data.ACRDatabase4}) {
    c->BeforeConnect = [this](platform::db::Connection& sender) { ACRDatabaseBeforeConnect(sender); };
  }

  // The shared objects, each on its own: a player that cannot start leaves
  // the tag readers and the temp folder to be made all the same.
  GuardedStep("audio player",
              [this] { AudioPlayer = std::make_unique<media::playback::TBassPlayer>(AudioOutputFactory); });
  // A picture file counts only when it decodes; the core cannot decode it itself.
  core::SetPictureDecodeCheck(
      [](const QString& path) { return !platform::image::DecodeImageFile(core::EncodeFileName(path)).isNull(); });
  GuardedStep("MP4 library", [] {
    // MP4-family files count as audio only while the plug-in is loaded.
    core::SetMp4LibraryProbe(core::LoadMp4ReadLibrary);
    core::LoadMp4ReadLibrary();
  });
  GuardedStep("player info", [this] { CreateAudioPlayInfo(); });
  GuardedStep("spectrum", [this] { CreateSpectrumPanel(); });
  GuardedStep("CD database", [this] { CreateCddbInfo(); });
  GuardedStep("tag readers", [this] {
    TAGInfo = std::make_unique<media::tags::TVELQTag>();
    PLAYInfo = std::make_unique<media::tags::TVELQTag>();
  });
  GuardedStep("temp folder", [] { core::GetTempFolder(); });

  GuardedStep("volume", [this] { HeaderPlayerVolumeChange(); });

  GuardedStep("stations", [this] {
    bool empty = false;
    const OpenResult result = Data.OpenRadio(&empty);
    if (result != OpenResult::Failed && result != OpenResult::InUse && empty) FillDefaultStations();
  });
  if (DBCtrlGrid4) DBCtrlGrid4->MultiSelect = false;
  GuardedStep("queue", [this] { Data.OpenQueue(); });

  // The library file to open; nothing is connected yet.
  GuardedStep("library file", [this] {
    const QString last =
        LMDIniCtrl1.ReadValue(QStringLiteral("Settings"), QStringLiteral("Last database")).value_or(QString());
    Data.SetLibraryFile(last.trimmed().isEmpty() ? core::DatabasesFolder + QStringLiteral("database1.adb") : last);
  });

  UpdateUrl = update::UpdateSiteUrl();
  DownloadUrl = update::UpdateDownloadUrl();

  GuardedStep("ripper menu", [this] { ShowRipperMenuItems(); });
  GuardedStep("burner", [this] { ProbeBurner(); });

  // The album pane shows the program's home page when the program has a web
  // site. Without one it keeps its blank background, and the web engine
  // (slow to start, refused as root) is not started for nothing.
  GuardedStep("album pane", [this] {
    const QUrl home = platform::web::SitePageUrl(QStringLiteral("/"));
    if (PanelAlbumBrowser && !home.isEmpty()) PanelAlbumBrowser->Go(home);
  });

  InstallApplicationHooks();
  InstallCddbClipboardHook();

  if (DBCtrlGrid3) DBCtrlGrid3->setVisible(true);
  SetScreenCursor(Qt::BusyCursor);
  if (PanelAlbums) PanelAlbums->raise();
  if (PanelRadios) PanelRadios->raise();

  media::tags::IndexWithoutDirectory = false;

  GuardedStep("settings", [this] { LoadAllSettings(); });
  GuardedStep("spectrum look", [this] { FillSpectrumPanel(); });
}

void TForm1::FormShow() {
  if (!formCreated_ || formShown_) return;
  formShown_ = true;
  if (!Data.ACRDatabase1.Connected()) Timer1.start();
  GuardedStep("header pictures", [this] { CreateHeaderBitmaps(); });
  GuardedStep("player bars", [this] { CreateBitmaps(); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormResize();  // a rectangle stored for another screen is fitted to this one
  FormShow();
}

void TForm1::Timer1Timer() {
  Timer1.stop();
  static const int kStartUp = 1;
  OpenApplication(&kStartUp);
}

// ---- steps of parts still to come ------------------------------------------------------------

void TForm1::CreateHeaderBitmaps() {}

// The client of the CDDB look-up, named as the settings' e-mail address says
// (ApplyGeneralSettings gives it the stored one).
void TForm1::CreateCddbInfo() {
  MMCDDB = std::make_unique<cddb::TCDDBInfo>();
  MMCDDB->SetEmail(SettingsValues::Instance().Text(QStringLiteral("SettingsGeneralCddbEmail")));
  MMCDDB->SetApplicationName(QStringLiteral("orbelanto"));
  MMCDDB->SetApplicationVersion(QStringLiteral("v2012"));
}

void TForm1::CreateAudioPlayInfo() { AudioPlayInfo = std::make_unique<TPlayerInfo>(*this); }

}  // namespace ui
