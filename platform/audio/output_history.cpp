/*
 * Keeps the newest stereo output in a ring of atomic floats, indexed by a running count of frames
 * written, and turns read-out windows into a spectrum or peak levels.
 */
#include "platform/audio/output_history.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <cmath>

namespace platform::audio {

// The ring is allocated and zeroed here; clear also resets the count.
OutputHistory::OutputHistory() : data_(new std::atomic<float>[std::size_t(kCapacity * kChannels)]) { clear(); }

void OutputHistory::push(const float* frames, int count) {
  std::int64_t w = written_.load(std::memory_order_relaxed);
  // Only the last kCapacity frames of a push can survive, so earlier ones are skipped: pushing
  // 200000 frames starts at 200000 - 131072 = 68928.
  for (int i = int(std::max<std::int64_t>(0, count - kCapacity)); i < count; ++i) {
    const std::size_t at = std::size_t((w + i) % kCapacity) * kChannels;
    data_[at].store(frames[i * kChannels], std::memory_order_relaxed);
    data_[at + 1].store(frames[i * kChannels + 1], std::memory_order_relaxed);
  }
  // The release store publishes the samples before the new count that covers them.
  written_.store(w + count, std::memory_order_release);
}

void OutputHistory::latest(float* out, int frames, std::int64_t behind) const {
  frames = std::clamp(frames, 0, kFrames);
  // Behind is capped at kCapacity - kFrames (126976) so the whole window stays inside the ring.
  behind = std::clamp<std::int64_t>(behind, 0, kCapacity - kFrames);
  const std::int64_t w = written_.load(std::memory_order_acquire) - behind;
  for (int i = 0; i < frames; ++i) {
    // Positions before the first frame ever written read as zeros.
    const std::int64_t position = w - frames + i;
    for (int c = 0; c < kChannels; ++c) {
      out[i * kChannels + c] =
          position < 0 ? 0.0f : data_[std::size_t(position % kCapacity) * kChannels + std::size_t(c)].load(std::memory_order_relaxed);
    }
  }
}

void OutputHistory::clear() {
  for (std::size_t i = 0; i < std::size_t(kCapacity * kChannels); ++i) data_[i].store(0.0f, std::memory_order_relaxed);
  written_.store(0);
}

struct Spectrum512::Impl {
  AVTXContext* tx = nullptr;
  av_tx_fn fn = nullptr;
  float* in = nullptr;
  AVComplexFloat* out = nullptr;
  float window[512];
};

Spectrum512::Spectrum512() : impl_(new Impl) {
  float scale = 1.0f;
  // A scale of 1 leaves the transform unnormalised; on failure tx stays null and compute returns
  // false.
  if (av_tx_init(&impl_->tx, &impl_->fn, AV_TX_FLOAT_RDFT, 0, 512, &scale, 0) < 0) impl_->tx = nullptr;
  impl_->in = static_cast<float*>(av_malloc(512 * sizeof(float)));
  // A 512-point real transform yields 257 bins, 0 through the Nyquist bin.
  impl_->out = static_cast<AVComplexFloat*>(av_malloc(257 * sizeof(AVComplexFloat)));
  for (int i = 0; i < 512; ++i) impl_->window[i] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / 511.0));
}

Spectrum512::~Spectrum512() {
  av_tx_uninit(&impl_->tx);
  av_free(impl_->in);
  av_free(impl_->out);
  delete impl_;
}

bool Spectrum512::compute(const float* stereo, float magnitudes[256]) {
  if (!impl_->tx || !impl_->in || !impl_->out) return false;
  // Channels are averaged to mono before the window.
  for (int i = 0; i < 512; ++i) impl_->in[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) * impl_->window[i];
  impl_->fn(impl_->tx, impl_->out, impl_->in, sizeof(float));
  // Hann halves a sine's peak: |X| = A * N / 4, so 2 / N gives A / 2.
  for (int k = 0; k < 256; ++k) {
    // Bin 256, the Nyquist bin, is left out.
    magnitudes[k] = std::hypot(impl_->out[k].re, impl_->out[k].im) * (2.0f / 512.0f);
  }
  return true;
}

std::uint32_t PeakLevel(const float* stereo, int frames) {
  float left = 0, right = 0;
  for (int i = 0; i < frames; ++i) {
    left = std::max(left, std::fabs(stereo[2 * i]));
    right = std::max(right, std::fabs(stereo[2 * i + 1]));
  }
  // Levels above full scale are capped: 0.5 gives 16384, 1.0 and above give 32768.
  auto scale = [](float v) { return std::uint32_t(std::lround(std::min(v, 1.0f) * 32768.0f)); };
  return scale(left) | (scale(right) << 16);
}

}  // namespace platform::audio
