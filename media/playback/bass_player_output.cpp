#include "media/playback/bass_player.h"

#include "core/message_pump.h"
#include "media/playback/sample_rates.h"
#include "platform/audio/null_output.h"
#include "platform/audio/output_drivers.h"

#include <algorithm>

namespace media::playback {

namespace audio = platform::audio;

std::unique_ptr<audio::AudioOutput> TBassPlayer::makeOutput() {
  if (factory_) return factory_(FPreferedDriver, FDeviceIndex);
  return audio::CreateOutput(FPreferedDriver, FDeviceIndex, !WasapiShared);
}

void TBassPlayer::DoInitialize() {
  if (engine_.openOutput(makeOutput(), FSamplesPerSec)) return;
  // No sound server or device: play on at the pace of a sound card, unheard.
  engine_.openOutput(std::make_unique<audio::NullOutput>(true), FSamplesPerSec);
}

void TBassPlayer::UnInitialize() {
  engine_.closeOutput();
  Duration = 0;
}

void TBassPlayer::Reset(bool value) {
  if (FChangeReset) {
    Stop();
    UnInitialize();
    DoInitialize();
  } else if (value) {
    core::WaitPumping(100, true);
  }
  FChangeReset = false;
  core::ProcessPendingMessages();
}

int TBassPlayer::deviceMaxRate() {
  if (!factory_ && FPreferedDriver == audio::kDriverPulse) return audio::DriverMaxRate(audio::kDriverPulse, 0);
  return engine_.outputMaxRate();
}

void TBassPlayer::SetSamplesPerSec(int index) {
  FSamplesPerSec = SampleRateOfIndex(index, deviceMaxRate());
  FChangeReset = true;
}

void TBassPlayer::SetPreferedDriver(int value) {
  // An absent driver (no ALSA device, no JACK server) falls back to driver 0.
  const int used = audio::UsableDriver(value);
  if (used == FPreferedDriver) return;
  FPreferedDriver = used;
  FChangeReset = true;
  Reset(false);
  buildDeviceList();
  FDeviceIndex = 0;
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
