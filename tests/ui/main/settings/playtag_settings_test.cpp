// The player and tag settings on the started window, its output made by the
// test (WAV files, no device) so that every rebuild of the output is counted:
// the first start's choices, stored wishes for a driver or device that is
// missing, a save without edits, look changes that leave the song alone,
// output changes that rebuild once and go on from the song's place, the end
// when no sound card can be used, and what the tag facade TAGInfo is given.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <atomic>
#include <stdexcept>

#include "core/program_flags.h"
#include "media/tags/tag_facade.h"
#include "platform/audio/audio_config.h"
#include "tests/ui/main/player/player_form.h"
#include "ui/main/settings/playtag_patterns.h"
#include "ui/main/settings/settings_values.h"

namespace {

using media::playback::daPlaying;
using media::playback::daStopped;
using test_support::PlayerFormTest;
using ui::SettingsValues;

QByteArray Sha256(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

class PlayTagSettingsTest : public PlayerFormTest {
 protected:
  void TearDown() override {
    core::ProgramExitCode = 0;
    core::ApplyingPlayTag = false;
    PlayerFormTest::TearDown();
  }

  SettingsValues& values() { return SettingsValues::Instance(); }
  // A change the user made on the page, then the page's change handler.
  void UserSets(const char* control, int value) {
    const QString name = QString::fromLatin1(control);
    // As the settings page does: the mark first, then the value, whose page
    // handler applies the settings on the shown window.
    // (A pick of the item already shown changes no value; the apply then runs here.)
    const bool changes = values().Integer(name) != value;
    values().MarkEdited(name);
    values().SetInteger(name, value);
    if (!changes || !form->isVisible()) form->ApplyPlayTagSettings();
  }
  // The outputs made for the player (each one a build of the output).
  Factory Counted(Factory inner) {
    return [this, inner](int driver, int device) {
      ++builds;
      if (failing) throw std::runtime_error("no sound card");
      return inner(driver, device);
    };
  }
  // Started over one album of one song of Seconds.
  void Start(Factory factory, double seconds = 1.0) { StartWith(Counted(std::move(factory)), {{seconds}}); }
  int Value(const char* control) { return values().Integer(QString::fromLatin1(control)); }

  std::atomic<int> builds{0};
  std::atomic<bool> failing{false};
};

TEST(PlayTagPatterns, PatternsFromTheBoxes) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, bool>> boxes;
    const char* kinds;
    const char* shown;
  };
  const Case cases[] = {
      {"the built-in boxes", {}, "0011-0011-0011-0101", "00010000001010"},
      {"ID3 v1.1 of the MP3 group alone", {{"SettingsPlayTagTagMp3v11", true}}, "0011-0011-0011-1101",
       "00010000001010"},
      {"the Ogg group's ID3 box and no delete", {{"SettingsPlayTagTagOggv23", true}, {"SettingsPlayTagTagOggDEL", false}},
       "0011-0011-0110-0101", "00010000001010"},
      {"nothing shown, lyrics and art removed",
       {{"SettingsPlayTAGGroup", false}, {"SettingsPlayTAGLyrics", true}, {"SettingsPlayTAGArt", true}},
       "0011-0011-0011-0101", "00000000001010"},
      {"every field shown and kept",
       {{"SettingsPlayTAGConductor", true},
        {"SettingsPlayTAGComposer", true},
        {"SettingsPlayTAGPerformer", true},
        {"SettingsPlayTAGMood", true},
        {"SettingsPlayTAGArchive", true},
        {"SettingsPlayTAGBpm", true},
        {"SettingsPlayTAGReleased", true},
        {"SettingsPlayTAGLyrics", false},
        {"SettingsPlayTAGVolume", true},
        {"SettingsPlayTAGPlaycount", true},
        {"SettingsPlayTAGArt", false}},
       "0011-0011-0011-0101", "11111111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsValues values;
    for (const auto& [box, on] : c.boxes) values.SetBoolean(QString::fromLatin1(box), on);
    EXPECT_EQ(ui::TagKindPattern(values), QString::fromLatin1(c.kinds));
    EXPECT_EQ(ui::ShownFieldPattern(values), QString::fromLatin1(c.shown));
  }
  EXPECT_EQ(ui::TagKindBoxCaption(QStringLiteral("SettingsPlayTagTagMp3v23"), false), u"Save as ID3 v2.3 tag");
  EXPECT_EQ(ui::TagKindBoxCaption(QStringLiteral("SettingsPlayTagTagMp3v23"), true), u"Save as ID3 v2.4 tag");
  EXPECT_EQ(ui::TagKindBoxCaption(QStringLiteral("SettingsPlayTagTagMp3v11"), true), u"Save as ID3 v1.1 tag");
}

TEST_F(PlayTagSettingsTest, AFirstStartTakesTheBuiltInChoicesAndASaveWithoutEditsChangesNothing) {
  WriteSetting(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTAGLyric"), QStringLiteral("1"));
  Start(NoDevice());
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerSelectDriver")), u"DirectX");
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerSamplerate")), u"  44100 bps");
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerDevices")), u"Default sound device");
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerSpectrum")), u"Spectrum");
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerVuMeter")), u"Large");
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerWebPercentage")), u"50");
  EXPECT_EQ(platform::audio::GetConfig(platform::audio::kConfigNetPreBuffer), 50);
  EXPECT_TRUE(values().Boolean(QStringLiteral("SettingsPlayTAGLyric"))) << "\"Show lyrics\" is kept";
  EXPECT_EQ(player().PreferedDriver(), 0);
  EXPECT_EQ(player().SamplesPerSec(), 44100);
  EXPECT_EQ(player().DeviceIndex(), -1);
  EXPECT_EQ(builds, 1) << "loading the settings does not rebuild the output the player started with";
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_FALSE(core::SettingsChanged) << "loading is no change";

  // The tag facade of the library operations takes the page; the playing song's keeps its defaults.
  EXPECT_EQ(form->TAGInfo->TagVersions(), u"0011-0011-0011-0101");
  EXPECT_EQ(form->TAGInfo->TagVersions2(), u"00010000001010");
  EXPECT_EQ(form->TAGInfo->VersionNumber(), 3);
  EXPECT_TRUE(form->TAGInfo->RemoveLYRICS() && form->TAGInfo->RemoveUnUsed() && form->TAGInfo->RemovePICT());
  EXPECT_EQ(form->PLAYInfo->VersionNumber(), 0);
  EXPECT_FALSE(form->MainMenuSongsLyrics->isVisible());

  const QByteArray before = Sha256(SettingsFile());
  form->SavePlayTagSettings();
  EXPECT_EQ(Sha256(SettingsFile()), before) << "a save without edits wrote the settings file";
}

TEST_F(PlayTagSettingsTest, AMissingDriverOrDevicePlaysOnTheDefaultAndStaysTheWish) {
  // JACK (2) is not running here, and the library has no sound device 5.
  WriteSetting(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTagPlayerSelectDriver"), QStringLiteral("2"));
  WriteSetting(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTagPlayerDevices"), QStringLiteral("5"));
  Start(NoDevice());
  if (player().HasASIO) GTEST_SKIP() << "a JACK server answers on this machine";
  EXPECT_EQ(player().PreferedDriver(), 0);
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsPlayTagPlayerSelectDriver")), u"DirectX");
  EXPECT_EQ(values().ItemIndex(QStringLiteral("SettingsPlayTagPlayerDevices")), 0);
  EXPECT_EQ(player().DeviceIndex(), -1) << "the default device plays";
  ASSERT_EQ(messages.size(), 1) << "one notice a run: " << messages.join(u'\n').toStdString();
  EXPECT_TRUE(messages[0].contains(u"not available")) << messages[0].toStdString();

  // Another apply says nothing again; a save keeps both wishes.
  form->ApplyPlayTagSettings();
  EXPECT_EQ(messages.size(), 1);
  form->SavePlayTagSettings();
  const auto read = test_support::RunTool(
      QStringLiteral("/usr/bin/python3"),
      {"-c",
       "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.read(sys.argv[1])\n"
       "print(c['PlayTag']['SettingsPlayTagPlayerSelectDriver'], c['PlayTag']['SettingsPlayTagPlayerDevices'])",
       SettingsFile()});
  EXPECT_EQ(read.out.trimmed(), u"2 5") << read.err.toStdString();

  // The user picks the first device: that is the wish from now on.
  UserSets("SettingsPlayTagPlayerDevices", 0);
  form->SavePlayTagSettings();
  EXPECT_EQ(ReadSetting(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTagPlayerDevices")), u"0");
  EXPECT_EQ(ReadSetting(QStringLiteral("PlayTag"), QStringLiteral("SettingsPlayTagPlayerSelectDriver")), u"2");
}

TEST_F(PlayTagSettingsTest, DamagedValuesLoadAsBuiltIn) {
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"SettingsPlayTagPlayerSelectDriver", "7"},
           {"SettingsPlayTagPlayerSamplerate", "x"},
           {"SettingsPlayTagPlayerSpectrumWidth", "99"},
           {"SettingsPlayTagPlayerSpectrum", "-4"},
           {"SettingsPlayTagTagv24", "maybe"}})
    WriteSetting(QStringLiteral("PlayTag"), QString::fromLatin1(key), QString::fromLatin1(value));
  Start(NoDevice());
  EXPECT_EQ(player().PreferedDriver(), 0);
  EXPECT_EQ(Value("SettingsPlayTagPlayerDriverWanted"), 0);
  EXPECT_EQ(player().SamplesPerSec(), 44100);
  EXPECT_EQ(Value("SettingsPlayTagPlayerSpectrumWidth"), 8) << "the spin edit keeps its limit";
  EXPECT_EQ(form->SpectrumPanel.SpectrumWidth, 8);
  EXPECT_EQ(form->TAGInfo->VersionNumber(), 3);
}

// A song into the WAV output while the header and spectrum look changes and a
// size is stepped: the output is never rebuilt and the file holds the song
// exactly, as sox decodes it.
TEST_F(PlayTagSettingsTest, LookChangesWhilePlayingLeaveTheSongAlone) {
  const QString out = dir.filePath(QStringLiteral("out.wav"));
  // Long enough to outlast the applies on a loaded machine (each restyles the window).
  Start(WavInto(out), 5.0);
  // At full volume the samples are the song's own.
  form->HeaderPlayerVolume->Tag = 100;
  form->HeaderPlayerVolumeChange();
  ASSERT_TRUE(player().Play(songFiles[0]));
  ASSERT_TRUE(WaitFor([this] { return player().Position() > 200; }));
  const int buildsBefore = builds;
  form->SpectrumPanel.UpdateSpectrum = false;
  values().SetColour(QStringLiteral("SettingsFormHeaderGradientStartColor"), 0x00FF00);
  form->ApplyPlayTagSettings();
  EXPECT_TRUE(form->SpectrumPanel.UpdateSpectrum) << "the images are made again";
  EXPECT_EQ(form->SpectrumPanel.GradientStartColor, QColor(0, 0xFF, 0));
  QTest::qWait(100);
  values().SetColour(QStringLiteral("SettingsFormHeaderSpectrumEndColor"), 0x0000FF);
  UserSets("SettingsPlayTagPlayerSpectrumSize", 3);
  EXPECT_EQ(form->SpectrumPanel.SpectrumSize, 3);
  UserSets("SettingsPlayTagPlayerSpectrumWidth", 2);
  UserSets("SettingsPlayTagPlayerSpectrum", 1);  // the wave
  EXPECT_EQ(form->SpectrumPanel.SpectrumType, 1);
  EXPECT_FALSE(values().IsEdited(QStringLiteral("SettingsPlayTagPlayerSpectrumWidth"))) << "the apply clears the marks";
  // A button colour is no part of the visualisation: nothing to make again.
  form->SpectrumPanel.UpdateSpectrum = false;
  values().SetColour(QStringLiteral("SettingsFormButtonHooverColor"), 0x123456);
  form->ApplyPlayTagSettings();
  EXPECT_FALSE(form->SpectrumPanel.UpdateSpectrum);
  EXPECT_EQ(builds, buildsBefore) << "a look change rebuilt the output";
  EXPECT_EQ(player().Status, daPlaying);

  ASSERT_TRUE(WaitFor([this] { return player().Status == daStopped; }));
  player().UnInitialize();  // closes the file
  const QString decoded = dir.filePath(QStringLiteral("decoded.wav"));
  ASSERT_TRUE(playback_test::Sox({songFiles[0], "-b", "16", decoded}));
  const QByteArray expected = playback_test::WavData(decoded);
  const QByteArray played = playback_test::WavData(out);
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(played.size(), expected.size());
  qsizetype differs = 0;
  while (differs < std::min(played.size(), expected.size()) && played[differs] == expected[differs]) ++differs;
  EXPECT_TRUE(played == expected) << "the song in the output differs from sox's from frame " << differs / 4 << ": "
                                  << played.mid(differs, 16).toHex().toStdString() << " vs "
                                  << expected.mid(differs, 16).toHex().toStdString();
}

TEST_F(PlayTagSettingsTest, AnOutputChangeRebuildsOnceAndTheSongGoesOnFromItsPlace) {
  Start(NoDevice(), 6.0);
  ASSERT_TRUE(player().Play(songFiles[0]));
  ASSERT_TRUE(WaitFor([this] { return player().Position() > 1000; }));
  const int buildsBefore = builds;
  const std::int64_t before = player().Position();
  UserSets("SettingsPlayTagPlayerSamplerate", 1);
  EXPECT_EQ(builds, buildsBefore + 1);
  EXPECT_EQ(player().SamplesPerSec(), 48000);
  EXPECT_EQ(player().Status, daPlaying) << "the song stopped";
  EXPECT_EQ(player().Filename(), songFiles[0]);
  EXPECT_GE(player().Position(), before - 50);
  EXPECT_LT(player().Position(), before + 1500) << "the song started again instead of going on";
  EXPECT_NEAR(double(player().Duration), 6000, 2);

  // The same rate again, the mode list or the look: no rebuild.
  UserSets("SettingsPlayTagPlayerSamplerate", 1);
  UserSets("SettingsPlayTagPlayerWasapiMode", 1);  // only ALSA's output has a mode
  form->ApplyPlayTagSettings();
  EXPECT_EQ(builds, buildsBefore + 1);
  player().Stop();
}

TEST_F(PlayTagSettingsTest, ASoundCardThatCannotBeUsedEndsTheProgramThroughTheOrdinaryClose) {
  Start(NoDevice());
  failing = true;
  answer = core::kResultNo;  // "011": the changed settings are not saved
  UserSets("SettingsPlayTagPlayerSamplerate", 2);
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.first(), u"Error accessing soundcard, application will be terminated!");
  EXPECT_EQ(core::ProgramExitCode, 1);
  EXPECT_TRUE(WaitFor([this] { return form->isHidden(); }, 5000)) << "the window did not close";
  EXPECT_TRUE(asked.size() >= 2 && asked[1].contains(u"settings")) << "the close asks about the changed settings: " << asked.join(u'|').toStdString();
  EXPECT_EQ(form->AudioPlayer, nullptr) << "the close freed the player";
}

TEST_F(PlayTagSettingsTest, TheTagFacadeAndThePageFollowTheTagBoxes) {
  Start(NoDevice());
  // Boxes the settings pages will hold; the apply finds them by name.
  auto* box = new QCheckBox(form->MainSettingsTab);
  box->setObjectName(QStringLiteral("SettingsPlayTagTagOggv23"));
  auto* meter = new QCheckBox(form->MainSettingsTab);
  meter->setObjectName(QStringLiteral("SettingsPlayTagPlayerVuMeter"));
  values().SetBoolean(QStringLiteral("SettingsPlayTagTagv24"), true);
  values().SetBoolean(QStringLiteral("SettingsPlayTagTagMp3v11"), true);
  values().SetBoolean(QStringLiteral("SettingsPlayTAGLyrics"), false);
  values().SetBoolean(QStringLiteral("SettingsPlayTAGComposer"), true);
  values().SetItemIndex(QStringLiteral("SettingsPlayTagPlayerSpectrum"), 2);
  form->ApplyPlayTagSettings();
  EXPECT_TRUE(core::SettingsChanged);
  EXPECT_EQ(form->TAGInfo->VersionNumber(), 4);
  EXPECT_EQ(form->TAGInfo->TagVersions(), u"0011-0011-0011-1101");
  EXPECT_EQ(form->TAGInfo->TagVersions2(), u"01010000101010");
  EXPECT_FALSE(form->TAGInfo->RemoveLYRICS());
  EXPECT_TRUE(form->MainMenuSongsLyrics->isVisible());
  EXPECT_EQ(box->text(), u"Save as ID3 v2.4 tag");
  EXPECT_FALSE(meter->isHidden()) << "the meter list shows for the level meter";
  ASSERT_TRUE(player().Play(songFiles[0]));
  QTest::qWait(300);
  Grab(QStringLiteral("playtag_header_meter.png"), form->MainPanelHeader);
  const int lineWidth = form->HeaderSongInfo->width();
  values().SetItemIndex(QStringLiteral("SettingsPlayTagPlayerSpectrum"), 0);
  values().SetBoolean(QStringLiteral("SettingsPlayTagTagv24"), false);
  form->ApplyPlayTagSettings();
  EXPECT_EQ(box->text(), u"Save as ID3 v2.3 tag");
  EXPECT_TRUE(meter->isHidden());
  EXPECT_TRUE(form->HeaderSpectrum->isHidden()) << "no visualisation: no spectrum box";
  QTest::qWait(100);
  Grab(QStringLiteral("playtag_header_none.png"), form->MainPanelHeader);
  EXPECT_GE(form->HeaderSongInfo->width(), lineWidth + form->HeaderSpectrum->width())
      << "the song line does not take the box's room";
  EXPECT_EQ(form->HeaderSongInfoTime->geometry().right(), form->HeaderSongInfo->geometry().right());
  player().Stop();

  // While the apply runs, the status tick draws nothing and a nested apply does nothing.
  core::ApplyingPlayTag = true;
  values().SetBoolean(QStringLiteral("SettingsPlayTagTagv24"), true);
  form->ApplyPlayTagSettings();
  EXPECT_EQ(form->TAGInfo->VersionNumber(), 3);
  core::ApplyingPlayTag = false;
}

}  // namespace
