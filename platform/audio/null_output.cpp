/*
 * Renders audio with no device behind it, on the thread inherited from ThreadedOutput, which open
 * starts and close ends. Each playBlock call renders one fixed-size block and adds the frames
 * rendered to a running count. In real time the block is then paced against a wall clock restarted
 * by beginPlaying; otherwise the loop only naps when the render callback has nothing.
 */
#include "platform/audio/null_output.h"

#include <chrono>

namespace platform::audio {

namespace {
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

NullOutput::NullOutput(bool realTime) : realTime_(realTime) {}

NullOutput::~NullOutput() { close(); }

bool NullOutput::open(OutputFormat& format, RenderCallback render) {
  close();
  format_ = format;
  render_ = std::move(render);
  // Real time: 10 ms blocks, as a sound card would ask.
  const int frames = realTime_ ? std::max(format.rate / 100, 64) : 4096;
  block_.assign(std::size_t(frames * format.channels), 0.0f);
  startThread();
  return true;
}

void NullOutput::close() {
  stop();
  endThread();
}

void NullOutput::beginPlaying() {
  // Pacing restarts from zero, so the time spent before playing is not owed as a catch-up burst.
  pacedFrames_ = 0;
  pacingStartNs_ = nowNs();
}

void NullOutput::playBlock() {
  const int frames = int(block_.size()) / format_.channels;
  const int got = render_ ? render_(block_.data(), frames) : 0;
  taken_ += got;
  if (realTime_) {
    pacedFrames_ += frames;
    // The due time is counted from one fixed start, so sleep overshoots do not add up: at 48000 Hz
    // with 480-frame blocks, the third block is due 1440 frames, or 30 ms, after the start.
    std::int64_t due = pacingStartNs_ + pacedFrames_ * 1000000000LL / format_.rate;
    std::int64_t wait = due - nowNs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  } else if (got == 0) {
    // A 1 ms nap when nothing came keeps the fast mode from spinning on an empty callback.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace platform::audio
