/*
 * Maps a driver number to its presence, device names, highest rate and an unopened output, falling
 * back to driver 0 where a driver is absent.
 */
#include "platform/audio/output_drivers.h"

#include "platform/audio/alsa_output.h"
#include "platform/audio/jack_output.h"
#include "platform/audio/pulse_output.h"

namespace platform::audio {

bool DriverPresent(int driver) {
  switch (driver) {
    case kDriverPulse:
      return true;
    case kDriverAlsa:
      return !ListAlsaDevices().isEmpty();
    case kDriverJack:
      return JackServerAnswers();
  }
  // Unknown driver numbers count as absent.
  return false;
}

int UsableDriver(int driver) { return DriverPresent(driver) ? driver : kDriverPulse; }

QStringList DriverDevices(int driver) {
  QStringList names;
  switch (driver) {
    case kDriverPulse:
      return ListPulseSinks().descriptions;
    case kDriverAlsa:
      for (const AlsaDevice& d : ListAlsaDevices()) names.append(d.name);
      return names;
    case kDriverJack:
      return ListJackDevices();
  }
  return names;
}

int DriverMaxRate(int driver, int device) {
  // The Pulse rate comes from the server info alone, without opening a stream.
  if (driver == kDriverPulse) return ListPulseSinks().defaultRate;
  std::unique_ptr<AudioOutput> output = CreateOutput(driver, device, false);
  if (!output) return 0;
  OutputFormat format;
  // A default format and an empty render callback are enough to open; open may rewrite the format
  // it is given.
  if (!output->open(format, {})) return 0;
  // For JACK the rate comes from the format that open filled in, not from maxRate.
  int rate = driver == kDriverJack ? format.rate : output->maxRate();
  output->close();
  return rate;
}

std::unique_ptr<AudioOutput> CreateOutput(int driver, int device, bool exclusive) {
  switch (driver) {
    case kDriverPulse: {
      QByteArray sink;
      if (device >= 1) {
        PulseSinks sinks = ListPulseSinks();
        // A sink number past the list leaves the name empty, so the default sink plays.
        if (device - 1 < sinks.names.size()) sink = sinks.names[device - 1];
      }
      return std::make_unique<PulseOutput>(sink);
    }
    case kDriverAlsa: {
      QList<AlsaDevice> devices = ListAlsaDevices();
      if (devices.isEmpty()) return nullptr;
      // The index is clamped into the list: -1 gives the first device, 99 of three gives the last.
      return std::make_unique<AlsaOutput>(AlsaDeviceName(devices[std::clamp<int>(device, 0, int(devices.size()) - 1)],
                                                         exclusive));
    }
    case kDriverJack:
      return std::make_unique<JackOutput>(std::max(device, 0));
  }
  return nullptr;
}

}  // namespace platform::audio
