#pragma once
// The newest audio an output played, kept for the visualisation: the output
// thread pushes without locking, any thread reads the latest frames, and a
// reader racing the writer sees an older or newer sample, never a torn one.
// It keeps enough to read what is heard now from an output that buffers
// ahead (the frames pushed last are still on their way to the speaker).

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::audio {

class OutputHistory {
 public:
  static constexpr int kFrames = 4096;  // the most one read gives
  static constexpr int kChannels = 2;
  // Frames kept: a read can reach this far back (3 s at 44.1 kHz).
  static constexpr std::int64_t kCapacity = std::int64_t(1) << 17;

  OutputHistory();
  // Output thread: Frames stereo frames just played.
  void push(const float* frames, int count);
  // Any thread: Frames frames (oldest first) into Out, ending Behind frames
  // before the newest (what is heard now when Behind are still buffered);
  // frames not yet played are zeros. Frames is at most kFrames.
  void latest(float* out, int frames, std::int64_t behind = 0) const;
  void clear();

 private:
  std::unique_ptr<std::atomic<float>[]> data_;
  std::atomic<std::int64_t> written_{0};
};

// 256 magnitudes of a 512-point real FFT of the newest audio (the mean of
// the two channels, Hann window); a full-scale sine gives about 0.5 in its bin.
class Spectrum512 {
 public:
  Spectrum512();
  ~Spectrum512();
  Spectrum512(const Spectrum512&) = delete;
  Spectrum512& operator=(const Spectrum512&) = delete;
  // Stereo: 512 interleaved stereo frames. False when FFmpeg has no transform.
  bool compute(const float* stereo, float magnitudes[256]);

 private:
  struct Impl;
  Impl* impl_;
};

// Peak level of stereo frames: left 0..32768 in the low word, right in the high word.
std::uint32_t PeakLevel(const float* stereo, int frames);

}  // namespace platform::audio
