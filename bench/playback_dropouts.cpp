// The player side of bench/playback_dropouts.py (run that script, not this):
// plays the songs given, in a loop, as a gapless queue through TBassPlayer on
// the real output drivers (PulseAudio), as the window does: the next song is
// started from OnPlayNext on the engine thread, and a status tick reads the
// position and the spectrum every 25 ms. Every action is printed as
// "<event> <CLOCK_MONOTONIC seconds> [detail]" so the script can line the
// recording up with it.
//
//   orbelanto_playback_dropouts [--seconds S] [--switch-at S --switch-device N]
//                               [--transport] SONG...
//
// --seconds       how long to play (default 180)
// --switch-at     after S seconds, set DeviceIndex to --switch-device and Reset,
//                 as applying the player settings does: the output is rebuilt
//                 and the song goes on
// --transport     instead of playing on: five Pause/resume cycles, then three
//                 Stop/Play cycles, each call printed

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>

#include "media/playback/bass_player.h"

namespace {

using media::playback::TBassPlayer;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Event(const char* name, const QString& detail = {}) {
  std::printf("%s %.6f %s\n", name, Now(), qPrintable(detail));
  std::fflush(stdout);
}

// Runs Steps one after another, each after its delay in ms.
void RunSteps(QList<std::pair<int, std::function<void()>>> steps) {
  if (steps.isEmpty()) return;
  auto [delay, step] = steps.takeFirst();
  QTimer::singleShot(delay, [step = std::move(step), steps = std::move(steps)]() mutable {
    step();
    RunSteps(std::move(steps));
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  double seconds = 180, switchAt = -1;
  int switchDevice = 2;
  bool transport = false;
  QStringList songs;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    if (a == "--seconds" && !args.isEmpty()) seconds = args.takeFirst().toDouble();
    else if (a == "--switch-at" && !args.isEmpty()) switchAt = args.takeFirst().toDouble();
    else if (a == "--switch-device" && !args.isEmpty()) switchDevice = args.takeFirst().toInt();
    else if (a == "--transport") transport = true;
    else songs.append(a);
  }
  if (songs.isEmpty()) {
    std::fprintf(stderr, "usage: %s [--seconds S] [--switch-at S --switch-device N] [--transport] SONG...\n", argv[0]);
    return 2;
  }

  TBassPlayer player;
  std::printf("devices %.6f %s\n", Now(), qPrintable(player.Devices.join('|')));
  std::atomic<int> next{0};
  player.OnPlayNext = [&](TBassPlayer* sender) {
    const int index = next.load();
    next = (index + 1) % int(songs.size());
    Event("song", QString::number(index));
    sender->Play(songs[index]);
  };
  // What the header's tick reads.
  float magnitudes[256];
  player.OnPlayStatus = [&](TBassPlayer* sender) {
    (void)sender->Position();
    sender->GetOutputFFT(magnitudes);
    (void)sender->GetOutputLevel();
  };
  auto play = [&] {
    next = 1 % int(songs.size());
    Event("play", "0");
    if (!player.Play(songs[0])) {
      std::fprintf(stderr, "Play failed: %s\n", qPrintable(songs[0]));
      app.exit(1);
    }
  };
  auto finish = [&] {
    Event("stop");
    player.Stop();
    Event("end");
    app.quit();
  };

  QList<std::pair<int, std::function<void()>>> steps;
  steps.append({0, play});
  if (transport) {
    for (int i = 0; i < 5; ++i) {
      steps.append({3000, [&] { Event("pause"); player.Pause(); }});
      steps.append({1500, [&] { Event("resume"); player.Pause(); }});
    }
    for (int i = 0; i < 3; ++i) {
      steps.append({3000, [&] { Event("stop"); player.Stop(); }});
      steps.append({1500, play});
    }
    steps.append({3000, finish});
  } else {
    int elapsed = 0;
    if (switchAt >= 0) {
      elapsed = int(switchAt * 1000);
      steps.append({elapsed, [&] {
                      Event("switch", QString::number(switchDevice));
                      player.SetDeviceIndex(switchDevice);
                      player.Reset(false);
                      Event("switched", QString::number(player.DeviceIndex()));
                    }});
    }
    steps.append({std::max(0, int(seconds * 1000) - elapsed), finish});
  }
  RunSteps(std::move(steps));
  return app.exec();
}
