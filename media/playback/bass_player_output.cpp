#include "media/playback/bass_player.h"

#include "core/message_pump.h"
#include "media/playback/sample_rates.h"
#include "platform/audio/null_output.h"
#include "platform/audio/output_drivers.h"

#include <algorithm>

namespace media::playback {

namespace audio = platform::audio;

std::unique_ptr<audio::AudioOutput> TBassPlayer::makeOutput(int device) {
  if (factory_) return factory_(FPreferedDriver, device);
  return audio::CreateOutput(FPreferedDriver, device, !WasapiShared);
}

TBassPlayer::OutputChoice TBassPlayer::wantedOutput() const {
  return {FPreferedDriver, FDeviceIndex, FSamplesPerSec, FPreferedDriver == audio::kDriverAlsa && WasapiShared};
}

bool TBassPlayer::OutputChangePending() const { return wantedOutput() != builtOutput_; }

void TBassPlayer::DoInitialize() {
  // Until an output is open (making one may throw) nothing counts as built.
  builtOutput_ = {};
  outputFellBack_ = false;
  const int fallback = FPreferedDriver == audio::kDriverPulse ? -1 : 0;
  if (!engine_.openOutput(makeOutput(FDeviceIndex), FSamplesPerSec)) {
    outputFellBack_ = FDeviceIndex != fallback;
    // A device that is gone (unplugged, its sink unloaded): the driver's default
    // device; without that (no sound server or device) the player plays on at
    // the pace of a sound card, unheard.
    if (!outputFellBack_ || !engine_.openOutput(makeOutput(fallback), FSamplesPerSec))
      engine_.openOutput(std::make_unique<audio::NullOutput>(true), FSamplesPerSec);
  }
  // What was asked for, even when another device plays: the next Reset
  // rebuilds only when the settings change again.
  builtOutput_ = wantedOutput();
}

void TBassPlayer::UnInitialize() {
  engine_.closeOutput();
  Duration = 0;
}

void TBassPlayer::Reset(bool value) {
  if (OutputChangePending()) {
    rebuildOutput();
  } else if (value) {
    core::WaitPumping(100, true);
  }
  FChangeReset = false;
  core::ProcessPendingMessages();
}

void TBassPlayer::rebuildOutput() {
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  const TdaStatus status = Status;
  const TdaType type = PlayType;
  const QString link = Filename();
  const std::uint32_t duration = Duration;
  const int oldRate = engine_.rate();
  const std::int64_t heard = engine_.heardFrames();
  Updater.SetEnabled(false);
  UnInitialize();
  DoInitialize();
  const int rate = engine_.rate();
  auto atNewRate = [&](std::int64_t frames) { return oldRate > 0 ? frames * rate / oldRate : frames; };
  Duration = duration;
  if (status == daEdit) {
    // The file is let go of for a tag write: StartPlaying reopens it at its place.
    FEditPosition = atNewRate(FEditPosition);
    return;
  }
  if (status == daStopped || type == daNone) {
    Duration = 0;
    return;
  }
  if (type == daFile && resumeFileAt(link, atNewRate(heard), status)) return;
  if (type == daUrl) {
    // A station has no place to go back to: it starts again.
    if (Play(link) && status == daPaused) Pause();
    return;
  }
  // The song could not be opened again: stopped as a failed Play stops.
  Stop();
}

int TBassPlayer::deviceMaxRate() {
  if (factory_) return engine_.outputMaxRate();
  // The output open on the driver knows best (an exclusive ALSA device cannot
  // be opened twice to ask); the server's rate for PulseAudio.
  if (FPreferedDriver != audio::kDriverPulse && builtOutput_.driver == FPreferedDriver && engine_.hasOutput())
    return engine_.outputMaxRate();
  return audio::DriverMaxRate(FPreferedDriver, FDeviceIndex);
}

void TBassPlayer::SetSamplesPerSec(int index) {
  // Only "automatic" asks the device.
  const bool fixed = index >= 0 && index < 6;
  const int rate = SampleRateOfIndex(index, fixed ? 0 : deviceMaxRate());
  if (rate == FSamplesPerSec) return;
  FSamplesPerSec = rate;
  FChangeReset = true;
}

void TBassPlayer::SetPreferedDriver(int value) {
  // An absent driver (no ALSA device, no JACK server) falls back to driver 0.
  const int used = audio::UsableDriver(value);
  if (used == FPreferedDriver) return;
  FPreferedDriver = used;
  FChangeReset = true;
  buildDeviceList();
  FDeviceIndex = used == audio::kDriverPulse ? -1 : 0;
}

void TBassPlayer::SetDeviceIndex(int value) {
  if (value == FDeviceIndex) return;
  value = std::min(value, FDevicesCount - 1);
  if (FPreferedDriver == audio::kDriverPulse && value < 1) value = -1;
  if (FPreferedDriver != audio::kDriverPulse) value = std::max(value, 0);
  FDeviceIndex = value;
  FChangeReset = true;
}

void TBassPlayer::buildDeviceList() {
  Devices.clear();
  if (FPreferedDriver == audio::kDriverPulse) Devices.append(QStringLiteral("Default sound device"));
  Devices.append(audio::DriverDevices(FPreferedDriver));
  FDevicesCount = int(Devices.size());
}

}  // namespace media::playback
