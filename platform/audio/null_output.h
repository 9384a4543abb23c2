#pragma once
// An output without a device: it takes the audio at the pace of a sound card
// (for machines without sound) or as fast as it comes (tests, benchmarks).

#include "platform/audio/audio_output.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::audio {

class NullOutput : public ThreadedOutput {
 public:
  explicit NullOutput(bool realTime);
  ~NullOutput() override;
  bool open(OutputFormat& format, RenderCallback render) override;
  void close() override;

  // Frames the output has taken.
  std::int64_t framesTaken() const { return taken_; }

 protected:
  void playBlock() override;
  void beginPlaying() override;

 private:
  bool realTime_;
  OutputFormat format_;
  RenderCallback render_;
  std::vector<float> block_;
  std::atomic<std::int64_t> taken_{0};
  std::int64_t pacedFrames_ = 0;
  std::int64_t pacingStartNs_ = 0;
};

}  // namespace platform::audio
