#pragma once
// The main form started as the program starts it, over a library of real
// songs made by sox, with the player's output chosen by the test: a WAV file
// (paced, so each song is heard for a while), no device, or the real drivers.

#include <QTest>
#include <chrono>
#include <thread>

#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"
#include "platform/audio/wav_file_output.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/ui/main/window/form_startup.h"
#include "ui/main/player/player_info.h"

namespace test_support {

// Writes into a WAV file at about twice the pace of a sound card.
class PacedWavOutput : public platform::audio::WavFileOutput {
 public:
  using WavFileOutput::WavFileOutput;

 protected:
  void playBlock() override {
    WavFileOutput::playBlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(45));  // a block is 4096 frames, 93 ms
  }
};

// The form with the save command of the playlist watched.
class PlayerForm : public StartupForm {
 public:
  // The queue's file names each time the playlist save ran.
  QList<QStringList> saves;
  bool realSave = false;  // the window's own save (its dialog) instead of the note
  void MainMenuPlaylistSaveClick() override {
    if (realSave) {
      StartupForm::MainMenuPlaylistSaveClick();
      return;
    }
    QStringList files;
    platform::db::Table& queue = Data.ACRTable3;
    for (int recNo = 1; recNo <= queue.RecordCount(); ++recNo) {
      queue.SetRecNo(recNo);
      files << queue.AsString(QStringLiteral("filename"));
    }
    saves << files;
  }
};

class PlayerFormTest : public FormStartupTest {
 protected:
  using Factory = std::function<std::unique_ptr<platform::audio::AudioOutput>(int, int)>;

  static Factory WavInto(const QString& path) {
    return [path](int, int) { return std::make_unique<PacedWavOutput>(path); };
  }
  static Factory NoDevice() {
    return [](int, int) { return std::make_unique<platform::audio::NullOutput>(true); };
  }

  // Started over a library of one album per entry of Albums, each with its
  // songs (seconds of a sine each), shown and active. An empty factory takes
  // the real drivers.
  void StartWith(Factory factory, const QList<QList<double>>& albums) {
    const QString library = MakeLibrary(QStringLiteral("music"), int(albums.size()));
    WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), library);
    // At full volume the output holds the songs' own samples.
    WriteSetting(QStringLiteral("Settings"), QStringLiteral("Volume"), QStringLiteral("100"));
    playerForm = new PlayerForm();
    form.reset(playerForm);
    form->AudioOutputFactory = std::move(factory);
    form->FormCreate();
    InstallHandlers();
    form->Timer1Timer();
    ASSERT_TRUE(form->Data.ACRTable1.Active());
    ASSERT_NE(form->AudioPlayer, nullptr);
    ASSERT_NE(form->AudioPlayInfo, nullptr);
    platform::db::Table& songs = form->Data.ACRTable2;
    int hz = 330;
    for (int a = 0; a < albums.size(); ++a) {
      for (int t = 0; t < albums[a].size(); ++t) {
        const QString file = Folder(QStringLiteral("music/%1").arg(a + 1)) + QStringLiteral("%1.flac").arg(t + 1);
        const QString title = QStringLiteral("Song %1.%2").arg(a + 1).arg(t + 1);
        QString error;
        ASSERT_TRUE(playback_test::Sox({"-n", "-r", "44100", "-c", "2", "-b", "16", "--comment", "ARTIST=Sine Band",
                                        "--add-comment", "TITLE=" + title, file, "synth", QString::number(albums[a][t]),
                                        "sine", QString::number(hz += 110), "vol", "0.5"},
                                       &error))
            << error.toStdString();
        songFiles << file;
        songs.Append();
        songs.SetValue(QStringLiteral("albumindex"), QStringLiteral("%1").arg(a + 1, 8, 10, QLatin1Char('0')));
        songs.SetValue(QStringLiteral("filename"), file);
        songs.SetValue(QStringLiteral("title"), title);
        songs.SetValue(QStringLiteral("artist"), QStringLiteral("Sine Band"));
        songs.SetValue(QStringLiteral("track"), t + 1);
        songs.Post();
      }
    }
    form->Data.ACRTable1.First();
    form->AfterScrollDatabase(true);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
  }

  void Click(QWidget* widget, QPoint at = QPoint()) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  }
  void Key(int key) { QTest::keyClick(form.get(), Qt::Key(key)); }

  media::playback::TBassPlayer& player() { return *form->AudioPlayer; }
  ui::TPlayerInfo& info() { return *form->AudioPlayInfo; }
  QStringList QueueFiles() {
    QStringList files;
    platform::db::Table& queue = form->Data.ACRTable3;
    for (int recNo = 1; recNo <= queue.RecordCount(); ++recNo) {
      queue.SetRecNo(recNo);
      files << queue.AsString(QStringLiteral("filename"));
    }
    return files;
  }
  // Waits for the player to stop and the header to be reset.
  bool WaitForStop(int ms = 15000) {
    return WaitFor([this] { return player().Status == media::playback::daStopped && info().PlaylistIndex() == -1; },
                   ms);
  }

  PlayerForm* playerForm = nullptr;
  QStringList songFiles;
};

}  // namespace test_support
