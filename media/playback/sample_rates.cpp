#include "media/playback/sample_rates.h"

namespace media::playback {

int SampleRateOfIndex(int index, int deviceMaxRate) {
  static constexpr int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
  if (index >= 0 && index < 6) return kRates[index];
  // Strictly below the maximum: a 48000 Hz device gets 44100.
  for (int i = 5; i > 0; --i) {
    if (deviceMaxRate > kRates[i]) return kRates[i];
  }
  return kRates[0];
}

}  // namespace media::playback
