#pragma once
// The output drivers the player chooses between (PreferedDriver) and their
// devices.

#include "platform/audio/audio_output.h"

#include <QStringList>

#include <memory>

namespace platform::audio {

enum OutputDriver : int {
  kDriverPulse = 0,  // PulseAudio (or PipeWire's PulseAudio service)
  kDriverAlsa = 1,   // a direct ALSA device
  kDriverJack = 2,   // a JACK server
};

// Driver 0 is always offered (it falls back to the null output when no
// server answers); ALSA when a playback device exists; JACK while a server answers.
bool DriverPresent(int driver);
// Driver when it is present, else 0.
int UsableDriver(int driver);

// The driver's devices in the order their numbers count. Driver 0 lists the
// server's sinks (its number 0 is the default sink, see CreateOutput).
QStringList DriverDevices(int driver);
// The highest rate of the driver's device (0 when unknown).
int DriverMaxRate(int driver, int device);

// An output for Device of Driver, not yet open. For driver 0, device 0 or
// below is the server's default sink and device N its sink N - 1. Exclusive
// applies to ALSA only.
std::unique_ptr<AudioOutput> CreateOutput(int driver, int device, bool exclusive);

}  // namespace platform::audio
