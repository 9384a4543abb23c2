// The page "Play and tag settings": the player's output, radio buffering,
// the visualisation and the song line, and the song fields in use on the
// left; the tag kinds written per format and the file options on the right.

#include <QHBoxLayout>

#include "ui/main/settings/playtag_patterns.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/settings_pages/settings_page_parts.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace settings_pages;

namespace {

// Turns a Latin-1 literal into a QString; every object name and caption on this page is plain
// ASCII.
QString S(const char* text) { return QString::fromLatin1(text); }

// One box of the "Usable tags" group. Hidden boxes are still made through the binding, so their
// settings are bound, but they take no cell in the grid.
struct Box {
  const char* control;
  const char* caption;
  bool hidden;  // hidden as built
};

// The song fields shown in the tag editor, and what the tag writes remove.
const Box kUsableTags[] = {
    {"SettingsPlayTAGConductor", "Show conductor", false},  {"SettingsPlayTAGComposer", "Show composer", false},
    {"SettingsPlayTAGPerformer", "Show performer", false},  {"SettingsPlayTAGGroup", "Show group", false},
    {"SettingsPlayTAGMood", "Show mood", false},            {"SettingsPlayTAGReleased", "Show release date", false},
    {"SettingsPlayTAGLyric", "Show lyrics", false},         {"SettingsPlayTAGArchive", "Show archive", true},
    {"SettingsPlayTAGBpm", "Show bpm", true},               {"SettingsPlayTAGVolume", "Show replaygain", true},
    {"SettingsPlayTAGPlaycount", "Show playcount", true},   {"SettingsPlayTAGLyrics", "Remove lyrics", false},
    {"SettingsPlayTAGOther", "Remove other tags", false},   {"SettingsPlayTAGArt", "Remove album art", false},
};

// One format's group of four boxes, named prefix plus "v11", "v23", ownKey and "DEL". For example,
// "SettingsPlayTagTagApe" plus "APE" gives "SettingsPlayTagTagApeAPE". The mp3 group also has
// "APE" as its own key, so its third box is "SettingsPlayTagTagMp3APE".
struct TagGroup {
  const char* caption;
  const char* prefix;  // "SettingsPlayTagTagApe"
  const char* ownKey;  // "APE"
};

// In the order the page shows them: two above, two below.
const TagGroup kTagGroups[] = {
    {"Ape files", "SettingsPlayTagTagApe", "APE"},
    {"Flac files", "SettingsPlayTagTagFlac", "FLA"},
    {"Ogg files", "SettingsPlayTagTagOgg", "OGG"},
    {"Aac/mp3 files", "SettingsPlayTagTagMp3", "APE"},
};

}  // namespace

// Needs settingsPages_ and SettingsPlayTagTab to exist; CreateSettingsPages makes both before it
// calls this. The two halves get stretch 1 each, so they share the page's width equally.
void TForm1::CreateSettingsPlayTagPage() {
  SettingsPageBinding& b = *settingsPages_;
  QWidget* content = ScrolledContent(SettingsPlayTagTab);
  auto* halves = new QHBoxLayout(content);
  halves->setContentsMargins(0, 0, 0, 0);
  TPanel* left = Half("SettingsPlayTagPanel1", content);
  TPanel* right = Half("SettingsPlayTagPanel2", content);
  halves->addWidget(left, 1);
  halves->addWidget(right, 1);
  left->OnResize = [this](TPanel*) { SettingsPlayTagPanel1Resize(); };
  right->OnResize = [this](TPanel*) { SettingsPlayTagPanel2Resize(); };

  QGroupBox* player = Group(S("Player settings"), S("SettingsPlayTagPlayerGroup"), left);
  // The device list's kind is the player's to choose (an index, or a list of the devices).
  QWidget* devices = b.Make(S("SettingsPlayTagPlayerDevices"), player);
  // This row is made with no controls so the device widget can be placed by hand across columns 1
  // and 2; rowCount() - 1 is the row Row just added.
  Row(player, S("Soundcard for playback"), {});
  GridOf(player)->addWidget(devices, GridOf(player)->rowCount() - 1, 1, 1, 2);
  Row(player, S("Select sounddriver"),
      {b.List(S("SettingsPlayTagPlayerSelectDriver"), player), b.List(S("SettingsPlayTagPlayerSamplerate"), player)});
  // The empty caption and the blank placeholder in column 1 put the WASAPI list in column 2, under
  // the samplerate list.
  Row(player, {}, {new QWidget(player), b.List(S("SettingsPlayTagPlayerWasapiMode"), player)});
  // Replay gain is not offered yet: its lists stay hidden, as built.
  QWidget* replayGain = b.List(S("SettingsPlayTagPlayerReplayGain"), player);
  QWidget* defaultGain = b.List(S("SettingsPlayTagPlayerDefaultGain"), player);
  Row(player, S("Replaygain - defaultgain"), {replayGain, defaultGain});
  // The row is remembered so its caption label in column 0 can be found and hidden along with the
  // two lists.
  const int gainRow = GridOf(player)->rowCount() - 1;
  for (QWidget* w : {replayGain, defaultGain}) {
    w->setEnabled(false);
    w->hide();
  }
  // The cell may hold no item, or an item with no widget, so both are checked before hiding.
  if (QLayoutItem* label = GridOf(player)->itemAtPosition(gainRow, 0))
    if (label->widget()) label->widget()->hide();
  Row(player, S("Webradio buffer - %"),
      {b.List(S("SettingsPlayTagPlayerWebBuffer"), player), b.List(S("SettingsPlayTagPlayerWebPercentage"), player)});
  Row(player, S("Display spectrumtype"),
      {b.List(S("SettingsPlayTagPlayerSpectrum"), player), b.List(S("SettingsPlayTagPlayerVuMeter"), player)});
  Row(player, S("Spectrum size, width"),
      {b.SpinEdit(S("SettingsPlayTagPlayerSpectrumSize"), player),
       b.SpinEdit(S("SettingsPlayTagPlayerSpectrumWidth"), player)});
  // Columns 1 and 2 share any extra width equally, so paired lists grow together.
  GridOf(player)->setColumnStretch(1, 1);
  GridOf(player)->setColumnStretch(2, 1);
  // The template group is built inside the player group and then laid across a whole row of it.
  QGroupBox* playing = Group(S("Playing template"), S("SettingsPlayTagPlayingGroup"), player);
  WideRow(playing, b.CheckBox(S("SettingsPlayTagPlayerScrolling"), S("Playing template"), playing));
  WideRow(playing, b.Edit(S("SettingsPlayTagPlayerFields"), playing));
  WideRow(player, playing);
  ColumnOf(left)->addWidget(player);

  // Visible boxes are packed two per row, and hidden ones do not advance the count. The seven
  // visible "Show" boxes fill (0,0) to (3,0); "Remove lyrics" then takes shown = 7, which is
  // (3,1), and "Remove album art" takes 9, which is (4,1).
  QGroupBox* usable = Group(S("Usable tags"), S("SettingsPlayTagUsableTags"), left);
  int shown = 0;
  for (const Box& box : kUsableTags) {
    QWidget* check = b.CheckBox(S(box.control), S(box.caption), usable);
    if (box.hidden) {
      check->hide();
      continue;
    }
    GridOf(usable)->addWidget(check, shown / 2, shown % 2);
    ++shown;
  }
  ColumnOf(left)->addWidget(usable);
  // The stretch below the groups keeps them at the top of the half.
  ColumnOf(left)->addStretch(1);

  QGroupBox* tags = Group(S("Tag settings"), S("SettingsPlayTagTagGroup"), right);
  // g / 2 and g % 2 place the groups at (0,0), (0,1), (1,0) and (1,1), which leaves row 2 for the
  // file options.
  for (int g = 0; g < 4; ++g) {
    const TagGroup& t = kTagGroups[g];
    QGroupBox* group = Group(S(t.caption), S(t.prefix) + S("Group"), tags);
    const QString prefix = S(t.prefix);
    // The captions the apply gives the boxes, from the start.
    const bool version24 = SettingsValues::Instance().Boolean(S("SettingsPlayTagTagv24"));
    // The group's own key takes the third place, between "v23" and "DEL".
    for (const char* kind : {"v11", "v23", t.ownKey, "DEL"}) {
      const QString name = prefix + S(kind);
      WideRow(group, b.CheckBox(name, TagKindBoxCaption(name, version24), group));
    }
    GridOf(tags)->addWidget(group, g / 2, g % 2);
  }
  // The file options group has no caption.
  QGroupBox* files = Group({}, S("SettingsPlayTagFileGroup"), tags);
  WideRow(files, b.CheckBox(S("SettingsPlayTagTagv24"), S("Save ID3 tags in v2.4 format (not compliant with WMP!)"), files));
  WideRow(files, b.CheckBox(S("SettingsPlayTagLowercase"), S("Always save filename in lower case"), files));
  WideRow(files, b.CheckBox(S("SettingsPlayTagAlbumArtSmall"), S("Create albumartsmall image"), files));
  WideRow(files, b.CheckBox(S("SettingsPlayTagAlbumFolder"), S("Create folder image"), files));
  // Row 2, spanning both columns, sits below the four format groups.
  GridOf(tags)->addWidget(files, 2, 0, 1, 2);
  ColumnOf(right)->addWidget(tags);
  ColumnOf(right)->addStretch(1);
}

}  // namespace ui
