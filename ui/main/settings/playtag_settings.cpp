// The player and tag section of the settings file ("PlayTag"): output device,
// visualisation and tag kinds, loaded, saved and applied to the player, the
// header and the tag facade TAGInfo (the playing song's PLAYInfo keeps its
// defaults).
//
// Two values are stored as what the user asked for rather than as what the
// page shows: the device list's tag value (the wanted device index) and the
// wanted driver number. A device or driver that is missing today plays on
// the default device with a notice, and the wish stays in the file until the
// user picks another.

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMetaObject>

#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/audio/audio_config.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/playtag_patterns.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/visualisation/spectrum_settings.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

using media::playback::TBassPlayer;

const QString kSection = QStringLiteral("PlayTag");
const QString kDevices = QStringLiteral("SettingsPlayTagPlayerDevices");
const QString kDevicesTag = QStringLiteral("SettingsPlayTagPlayerDevicesTag");
const QString kDriver = QStringLiteral("SettingsPlayTagPlayerSelectDriver");
const QString kDriverWanted = QStringLiteral("SettingsPlayTagPlayerDriverWanted");
const QString kRate = QStringLiteral("SettingsPlayTagPlayerSamplerate");
const QString kWasapiMode = QStringLiteral("SettingsPlayTagPlayerWasapiMode");
const QString kSpectrumWidth = QStringLiteral("SettingsPlayTagPlayerSpectrumWidth");
const QString kSpectrumSize = QStringLiteral("SettingsPlayTagPlayerSpectrumSize");
const QString kSpectrum = QStringLiteral("SettingsPlayTagPlayerSpectrum");
const QString kVuMeter = QStringLiteral("SettingsPlayTagPlayerVuMeter");
const QString kScrolling = QStringLiteral("SettingsPlayTagPlayerScrolling");
const QString kReplayGain = QStringLiteral("SettingsPlayTagPlayerReplayGain");
const QString kDefaultGain = QStringLiteral("SettingsPlayTagPlayerDefaultGain");
const QString kWebPercentage = QStringLiteral("SettingsPlayTagPlayerWebPercentage");
const QString kVersion24 = QStringLiteral("SettingsPlayTagTagv24");
const QString kRemoveLyrics = QStringLiteral("SettingsPlayTAGLyrics");
const QString kRemoveOther = QStringLiteral("SettingsPlayTAGOther");
const QString kRemoveArt = QStringLiteral("SettingsPlayTAGArt");

// The marks of user edits the apply acts on (and clears).
const QString kEditMarked[] = {kDevices, kRate, kDriver, kSpectrumWidth, kSpectrumSize};

SettingsValues& Values() { return SettingsValues::Instance(); }

// A control of the settings pages, when the pages have made it.
template <class Widget = QWidget>
Widget* PageControl(TForm1& form, const QString& name) {
  return form.findChild<Widget*>(name);
}
void ShowPageControl(TForm1& form, const QString& name, bool visible) {
  if (QWidget* w = PageControl(form, name)) w->setVisible(visible);
}

// The item of the driver list that stands for Driver; -1 when the list lacks it.
int ItemIndexOfDriver(int driver) { return int(Values().Items(kDriver).indexOf(ItemOfDriver(driver))); }

// Posts a notice once its window is shown, then goes.
class NoticeWhenShown : public QObject {
 public:
  NoticeWhenShown(QObject* window, QString text) : QObject(window), text_(std::move(text)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      QMetaObject::invokeMethod(parent(), [text = text_] { core::ShowPlainMessage(text); }, Qt::QueuedConnection);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QString text_;
};

// Once a run: the sound driver or device the settings ask for is missing, and
// the default device plays instead.
void TellOutputMissing(TForm1& form, const QString& what) {
  if (form.PlayTagOutputNoticeShown) return;
  form.PlayTagOutputNoticeShown = true;
  const QString text =
      QStringLiteral("The %1 chosen in the settings is not available: playing on the default sound device.").arg(what);
  // Said from the event loop once the window is up: the first apply runs
  // while the program starts, inside pumps of the start-up.
  if (form.isVisible()) {
    QMetaObject::invokeMethod(&form, [text] { core::ShowPlainMessage(text); }, Qt::QueuedConnection);
  } else {
    form.installEventFilter(new NoticeWhenShown(&form, text));
  }
}

// "120": the program cannot go on without a sound card. It ends the way the
// user's Exit ends it ("011" about unsaved settings first), from the event
// loop, with an exit code that says it failed.
void EndForSoundCard(TForm1& form) {
  core::DoConfirm(QStringLiteral("120"), core::kConfirmOk);
  core::ProgramExitCode = 1;
  QMetaObject::invokeMethod(&form, [&form] { form.close(); }, Qt::QueuedConnection);
}

// Steps 2 and 5 on the driver and the devices.
void ApplyDriverAndDevices(TForm1& form, TBassPlayer& player) {
  SettingsValues& s = Values();
  const bool driverEdited = s.IsEdited(kDriver);
  const bool devicesEdited = s.IsEdited(kDevices);
  const int chosen = DriverOfItem(s.ItemText(kDriver));
  // The user's pick is the new wish; otherwise the stored wish stands.
  if (driverEdited && chosen >= 0) s.SetInteger(kDriverWanted, chosen);
  const int wanted = s.Integer(kDriverWanted);
  player.SetPreferedDriver(chosen >= 0 ? chosen : 0);
  if (player.PreferedDriver() != wanted) TellOutputMissing(form, QStringLiteral("sound driver \"%1\"").arg(ItemOfDriver(wanted)));

  if (devicesEdited) s.SetInteger(kDevicesTag, s.ItemIndex(kDevices));
  if (devicesEdited || s.ItemIndex(kDriver) == -1 || driverEdited || s.ItemIndex(kDevices) < 0 ||
      s.Items(kDevices) != player.Devices) {
    s.SetItems(kDevices, player.Devices);
    const int tag = s.Integer(kDevicesTag);
    // A wanted device past the list is gone (today): the first item plays,
    // the wish stays for the day it is back.
    const bool gone = tag >= player.DevicesCount() && tag > 0;
    s.SetItemIndex(kDevices, gone ? 0 : tag);
    if (gone) TellOutputMissing(form, QStringLiteral("sound device"));
  }
  player.SetDeviceIndex(s.ItemIndex(kDevices));
}

// What the visualisation's images are made of.
bool SameLook(const TSpectrumPanel& a, const TSpectrumPanel& b) {
  return a.SpectrumWidth == b.SpectrumWidth && a.SpectrumSize == b.SpectrumSize && a.SpectrumLeft == b.SpectrumLeft &&
         a.SpectrumTop == b.SpectrumTop && a.Spectrum1 == b.Spectrum1 && a.Spectrum2 == b.Spectrum2 &&
         a.Spectrum3 == b.Spectrum3 && a.WaveRight == b.WaveRight && a.WaveLeft == b.WaveLeft &&
         a.FormLineBorderColor == b.FormLineBorderColor && a.GradientStartColor == b.GradientStartColor &&
         a.GradientEndColor == b.GradientEndColor;
}

// Steps 8 to 11: the visualisation's kind, look and place; the header around it.
void ApplyVisualisation(TForm1& form) {
  SettingsValues& s = Values();
  TSpectrumPanel& panel = form.SpectrumPanel;
  TSpectrumPanel wanted = panel;  // the images are shared, not copied
  FillSpectrumPanelFromSettings(wanted, s);
  // The box's place in the header picks the part of the header gradient
  // behind it; the layout places the box, so its place is read, not worked out.
  if (form.HeaderSpectrum) {
    wanted.SpectrumLeft = form.HeaderSpectrum->x();
    wanted.SpectrumTop = form.HeaderSpectrum->y();
  }
  // The images are made again (by the next frame, on the main thread) only
  // when something they are made of changed; the output is not touched.
  wanted.UpdateSpectrum = panel.UpdateSpectrum || s.IsEdited(kSpectrumWidth) || s.IsEdited(kSpectrumSize) ||
                          !SameLook(panel, wanted);
  panel = std::move(wanted);

  const int type = s.ItemIndex(kSpectrum);
  ShowPageControl(form, kVuMeter, type == 2);
  ShowPageControl(form, kSpectrumSize, type != 1);
  ShowPageControl(form, kSpectrumWidth, type == 3);
  // Without a visualisation the song line and its time take the box's room
  // (the header's layout gives it to them); the time stays right-aligned
  // under the line's right edge.
  if (form.HeaderSpectrum) form.HeaderSpectrum->setVisible(panel.SpectrumType != 0);
  if (form.HeaderSongInfoTime) form.HeaderSongInfoTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Steps 1 to 13. True when the output lists were edited by the user.
bool ApplyPlayerPart(TForm1& form, TBassPlayer& player) {
  SettingsValues& s = Values();
  const bool outputEdited = s.IsEdited(kDevices) || s.IsEdited(kRate) || s.IsEdited(kDriver);
  media::playback::WasapiShared = s.ItemIndex(kWasapiMode) != 0;
  player.SetSamplesPerSec(s.ItemIndex(kRate));
  ShowPageControl(form, kWasapiMode, s.ItemText(kDriver) == ItemOfDriver(platform::audio::kDriverAlsa));
  ApplyDriverAndDevices(form, player);

  if (TPlayerInfo* info = form.AudioPlayInfo.get()) {
    info->ScrollSongInfo = s.Boolean(kScrolling);
    if (player.Status == media::playback::daPlaying) info->SetLinesScrolling(info->ScrollSongInfo);
  }
  if (form.HeaderSongInfo) form.HeaderSongInfo->update();
  if (form.HeaderPlayerVolume && player.Volume() != form.HeaderPlayerVolume->Tag)
    player.SetVolume(form.HeaderPlayerVolume->Tag);

  ApplyVisualisation(form);

  if (QWidget* gain = PageControl(form, kDefaultGain)) gain->setEnabled(s.ItemIndex(kReplayGain) > 0);
  // The pre-buffer share of radio streams; a failure here changes nothing else.
  try {
    bool number = false;
    const int percent = s.ItemText(kWebPercentage).trimmed().toInt(&number);
    if (number) platform::audio::SetConfig(platform::audio::kConfigNetPreBuffer, percent);
  } catch (...) {
  }
  return outputEdited;
}

// Steps 14 and 15: the output is rebuilt only when its driver, device, rate
// or mode changed; what plays goes on from its place. A look change renews
// the visualisation's images alone.
void ResetOutput(TForm1& form, TBassPlayer& player, bool outputEdited) {
  if (outputEdited || player.OutputChangePending()) {
    player.StopDisplay = true;
    try {
      player.Reset(false);
    } catch (...) {
      // The device could not be used: the default device, and without that the end.
      try {
        Values().SetItemIndex(kDevices, 0);
        player.SetDeviceIndex(0);
        player.Reset(false);
      } catch (...) {
        player.StopDisplay = false;
        EndForSoundCard(form);
        return;
      }
    }
    if (player.OutputFellBack()) TellOutputMissing(form, QStringLiteral("sound device"));
  }
  player.StopDisplay = false;
}

// Steps 16 to 19.
void ApplyTagPart(TForm1& form) {
  SettingsValues& s = Values();
  const bool version24 = s.Boolean(kVersion24);
  if (media::tags::TVELQTag* tags = form.TAGInfo.get()) {
    tags->SetTagVersions(TagKindPattern(s));
    tags->SetTagVersions2(ShownFieldPattern(s));
    tags->SetVersionNumber(version24 ? 4 : 3);
    tags->SetRemoveLYRICS(s.Boolean(kRemoveLyrics));
    tags->SetRemoveUnUsed(s.Boolean(kRemoveOther));
    tags->SetRemovePICT(s.Boolean(kRemoveArt));
  }
  for (const char* box :
       {"SettingsPlayTagTagApev23", "SettingsPlayTagTagFlacv23", "SettingsPlayTagTagOggv23", "SettingsPlayTagTagMp3v23"}) {
    const QString name = QString::fromLatin1(box);
    if (auto* button = PageControl<QAbstractButton>(form, name)) button->setText(TagKindBoxCaption(name, version24));
  }
  if (form.MainMenuSongsLyrics) form.MainMenuSongsLyrics->setVisible(!s.Boolean(kRemoveLyrics));
}

}  // namespace

void TForm1::LoadPlayTagSettings() {
  SettingsValues& s = Values();
  for (const SettingsValues::Entry* e : s.Section(kSection)) {
    if (e->control == kDevices) {
      s.SetInteger(kDevicesTag, LMDIniCtrl1.ReadInteger(kSection, e->key, 0));
    } else if (e->control == kDriver) {
      // The driver number; one the program does not know counts as damaged.
      int driver = LMDIniCtrl1.ReadInteger(kSection, e->key, 0);
      if (driver < 0 || driver > 2) driver = 0;
      s.SetInteger(kDriverWanted, driver);
      const int item = ItemIndexOfDriver(driver);
      s.SetItemIndex(kDriver, item >= 0 ? item : 0);
    } else {
      settings_io::ReadEntry(LMDIniCtrl1, s, *e);
    }
  }
  ApplyPlayTagSettings();
}

void TForm1::SavePlayTagSettings() {
  const SettingsValues& s = Values();
  // The section in one rewrite of the file.
  settings_io::SectionWriter section(LMDIniCtrl1, kSection);
  auto putWish = [&](const SettingsValues::Entry& e, int value, int builtIn) {
    // As WriteEntryKeepingDefaults: a built-in value is not added to a file without the key.
    if (!LMDIniCtrl1.ValueExists(e.section, e.key) && value == builtIn) return;
    section.Integer(e.key, value);
  };
  for (const SettingsValues::Entry* e : s.Section(kSection)) {
    if (e->control == kDevices) {
      putWish(*e, s.Integer(kDevicesTag), s.Get(kDevicesTag).defaults.integer);
    } else if (e->control == kDriver) {
      putWish(*e, s.Integer(kDriverWanted), s.Get(kDriverWanted).defaults.integer);
    } else {
      section.EntryKeepingDefaults(*e);
    }
  }
  section.Commit();
}

void TForm1::ApplyPlayTagSettings() {
  // The apply's own changes of the page fire the page's handler, which comes back here.
  core::ApplyingGuard applying(core::ApplyingPlayTag);
  if (!applying.Active()) return;
  SettingsValues& s = Values();
  if (TBassPlayer* player = AudioPlayer.get()) {
    bool outputEdited = true;
    try {
      outputEdited = ApplyPlayerPart(*this, *player);
    } catch (...) {
      // The rest of the player part is skipped; the output is still put right.
    }
    ResetOutput(*this, *player, outputEdited);
    for (const QString& control : kEditMarked) s.ClearEdited(control);
  }
  try {
    ApplyTagPart(*this);
  } catch (...) {
  }
  core::SettingsChanged = true;
}

}  // namespace ui
