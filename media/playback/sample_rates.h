#pragma once
// The player's sample-rate choices.

namespace media::playback {

// Index 0..5: 44100, 48000, 88200, 96000, 176400, 192000 Hz. Any other index
// ("automatic"): the largest of these below DeviceMaxRate (44100 at least).
int SampleRateOfIndex(int index, int deviceMaxRate);

}  // namespace media::playback
