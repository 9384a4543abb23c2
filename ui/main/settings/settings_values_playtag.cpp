// The play-and-tag page: audio output, radio pre-buffering, the header
// visualisation and song text, the tag kinds written per format, the optional
// song fields and what is removed from tags. Lists keep their item index.

#include "ui/main/settings/settings_values_entries.h"

namespace ui::settings_entries {

namespace {

// "  -0.00db" ... "-20.00db": two blanks stand in for the missing digit so the
// numbers line up in the list's proportional font.
QStringList GainItems() {
  QStringList items;
  for (int db = 0; db <= 20; ++db)
    items.append(QStringLiteral("%1-%2.00db").arg(db < 10 ? QStringLiteral("  ") : QString()).arg(db));
  return items;
}

}  // namespace

std::vector<Entry> PlayTagEntries() {
  const QString s = QStringLiteral("PlayTag");
  return {
      // The device list: filled from the player at the first apply, stored as
      // the wanted device index (page state below), which may point past the
      // list or be -1.
      List(s, "SettingsPlayTagPlayerDevices", {}, -1),
      Boolean(s, "SettingsPlayTagPlayerScrolling", true),
      Text(s, "SettingsPlayTagPlayerFields", QStringLiteral("ARTIST  -  TITLE")),
      // Items of drivers the player lacks are removed at start; stored as the
      // driver number of the wanted driver (page state below), not the index.
      List(s, "SettingsPlayTagPlayerSelectDriver", {"DirectX", "Wasapi", "Asio"}, 0),
      List(s, "SettingsPlayTagPlayerSamplerate",
           {"  44100 bps", "  48000 bps", "  88200 bps", "  96000 bps", "176400 bps", "192000 bps", "automatic"}, 0),
      List(s, "SettingsPlayTagPlayerWasapiMode", {"Exclusive", "Shared"}, 0),
      List(s, "SettingsPlayTagPlayerReplayGain", {"No replaygain", "Track replaygain", "Album replaygain"}, 0),
      List(s, "SettingsPlayTagPlayerDefaultGain", GainItems(), 0),
      List(s, "SettingsPlayTagPlayerWebBuffer", {"20000", "15000", "10000", "8000", "5000", "3000"}, 3),
      List(s, "SettingsPlayTagPlayerWebPercentage", {"90", "80", "70", "60", "50", "40", "30", "20", "10"}, 4),
      Integer(s, "SettingsPlayTagPlayerSpectrumWidth", 5, 1, 8),
      Integer(s, "SettingsPlayTagPlayerSpectrumSize", 1, 0, 9),
      List(s, "SettingsPlayTagPlayerSpectrum", {"None", "Wave", "Volume", "Spectrum"}, 3),
      List(s, "SettingsPlayTagPlayerVuMeter", {"Small", "Large"}, 1),
      Boolean(s, "SettingsPlayTagAlbumArtSmall", true),
      Boolean(s, "SettingsPlayTagAlbumFolder", true),
      // per format: ID3 v1.1, ID3 v2.3, the format's own tag, delete unused tags
      Boolean(s, "SettingsPlayTagTagApev11", false),
      Boolean(s, "SettingsPlayTagTagApev23", false),
      Boolean(s, "SettingsPlayTagTagApeAPE", true),
      Boolean(s, "SettingsPlayTagTagApeDEL", true),
      Boolean(s, "SettingsPlayTagTagFlacv11", false),
      Boolean(s, "SettingsPlayTagTagFlacv23", false),
      Boolean(s, "SettingsPlayTagTagFlacFLA", true),
      Boolean(s, "SettingsPlayTagTagFlacDEL", true),
      Boolean(s, "SettingsPlayTagTagOggv11", false),
      Boolean(s, "SettingsPlayTagTagOggv23", false),
      Boolean(s, "SettingsPlayTagTagOggOGG", true),
      Boolean(s, "SettingsPlayTagTagOggDEL", true),
      Boolean(s, "SettingsPlayTagTagMp3v11", false),
      Boolean(s, "SettingsPlayTagTagMp3v23", true),
      Boolean(s, "SettingsPlayTagTagMp3APE", false),
      Boolean(s, "SettingsPlayTagTagMp3DEL", true),
      Boolean(s, "SettingsPlayTagLowercase", true),
      Boolean(s, "SettingsPlayTagTagv24", false),
      // the optional song fields, and what is removed from tags
      Boolean(s, "SettingsPlayTAGConductor", false),
      Boolean(s, "SettingsPlayTAGPerformer", false),
      Boolean(s, "SettingsPlayTAGPlaycount", false),
      Boolean(s, "SettingsPlayTAGComposer", false),
      Boolean(s, "SettingsPlayTAGReleased", false),
      Boolean(s, "SettingsPlayTAGArchive", false),
      Boolean(s, "SettingsPlayTAGLyric", false),
      Boolean(s, "SettingsPlayTAGVolume", false),
      Boolean(s, "SettingsPlayTAGLyrics", true),
      Boolean(s, "SettingsPlayTAGOther", true),
      Boolean(s, "SettingsPlayTAGGroup", true),
      Boolean(s, "SettingsPlayTAGMood", false),
      Keyed(Boolean(s, "SettingsPlayTAGBpm", false), QStringLiteral("SettingsPlayTAGBPM")),
      Boolean(s, "SettingsPlayTAGArt", true),
      // page state
      // The device list's tag value: the device index the settings ask for. It
      // stays while that device is missing, until the user picks another.
      PageState("SettingsPlayTagPlayerDevicesTag", SettingKind::Integer, 0),
      // The driver number the settings ask for (0 PulseAudio, 1 ALSA, 2 JACK);
      // it stays while that driver is absent, until the user picks another.
      PageState("SettingsPlayTagPlayerDriverWanted", SettingKind::Integer, 0, 0, 2),
  };
}

}  // namespace ui::settings_entries
