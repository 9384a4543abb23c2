/*
 * Adapts a TBassPlayer to SpectrumSource, and each call goes straight to the player's matching
 * output query. The player is held by reference, so it must outlive this source.
 */
#pragma once
// The player's output as the visualisation's data.

#include "media/playback/bass_player.h"
#include "ui/main/visualisation/spectrum_panel.h"

namespace ui {

class PlayerSpectrumSource : public SpectrumSource {
 public:
  explicit PlayerSpectrumSource(const media::playback::TBassPlayer& player) : player_(player) {}
  void OutputData(float* stereo, int frames) const override { player_.GetOutputData(stereo, frames); }
  bool OutputFFT(float magnitudes[256]) const override { return player_.GetOutputFFT(magnitudes); }
  std::uint32_t OutputLevel() const override { return player_.GetOutputLevel(); }

 private:
  const media::playback::TBassPlayer& player_;
};

}  // namespace ui
