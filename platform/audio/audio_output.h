#pragma once
// An audio output: a device, or a file or nothing for tests. The output pulls
// interleaved float frames through the render callback on its own thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::audio {

// Fills Out with up to Frames frames and returns how many it wrote. Runs on
// the output's thread: it must not lock, allocate, wait or do I/O. Devices
// play silence for the frames it did not give; file outputs wait for them.
using RenderCallback = std::function<int(float* out, int frames)>;

struct OutputFormat {
  int rate = 44100;
  int channels = 2;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Opens the device for Format, which receives the format in use (a JACK
  // server imposes its rate). The output starts held.
  virtual bool open(OutputFormat& format, RenderCallback render) = 0;
  // Plays; the render callback is called from now on.
  virtual void start() = 0;
  // Holds, keeping what the device has queued. The callback no longer runs
  // once this returns.
  virtual void pause() = 0;
  // Holds and drops what the device has queued; the callback no longer runs.
  virtual void stop() = 0;
  virtual void close() = 0;
  // Drops what the device queued and goes on playing (or stays held).
  // Dropped runs where no frame rendered before it can still reach the
  // device after it: a read position the caller moves there is where the
  // device's audio goes on from.
  virtual void flush(const std::function<void()>& dropped) { dropped(); }
  // Of the frames the render callback gave since the output opened, how many
  // it is done with: heard, or dropped by a flush or a stop. What is not done
  // is what a device that buffers ahead still holds. -1 for an output that is
  // done with each block as it takes it. Any thread.
  virtual std::int64_t framesDone() const { return -1; }
  // The device's highest sample rate (for the "automatic" rate).
  virtual int maxRate() const { return 192000; }
};

// Runs an output's blocks on a thread of its own with a start, pause and
// stop that wait until the thread is out of the render callback.
class ThreadedOutput : public AudioOutput {
 public:
  ~ThreadedOutput() override;
  void start() override;
  void pause() override;
  void stop() override;

 protected:
  // Moves one block to the device; runs on the output thread while playing.
  virtual void playBlock() = 0;
  // Drops what the device queued; on the output thread, after a stop.
  virtual void dropQueued() {}
  // Called when playing starts, on the output thread.
  virtual void beginPlaying() {}
  void startThread();
  void endThread();

 private:
  void run();
  void hold(bool drop);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool wantPlaying_ = false;
  bool playing_ = false;
  bool dropRequested_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace platform::audio
