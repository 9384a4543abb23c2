#pragma once
// Output driver 0: a PulseAudio playback stream (PipeWire desktops serve the
// same protocol). The stream's write requests, on PulseAudio's own thread,
// pull from the render callback. The server holds a long queue of our audio
// (so a busy machine that keeps this thread waiting is not heard) and the
// sink a short one (so Pause, Stop and a flush are heard at once).

#include "platform/audio/audio_output.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace platform::audio {

struct PulseSinks {
  bool serverAnswered = false;
  QList<QByteArray> names;   // the sinks' names, for opening
  QStringList descriptions;  // what the user sees
  int defaultRate = 0;       // the server's default sample rate
};
// Asks the server (without starting one) for its sinks. A server that does
// not answer within 2 s counts as absent (serverAnswered false, no sinks);
// opening an output is bounded the same way.
PulseSinks ListPulseSinks();

class PulseOutput : public AudioOutput {
 public:
  // An empty sink name plays on the server's default sink.
  explicit PulseOutput(QByteArray sinkName = {});
  ~PulseOutput() override;
  bool open(OutputFormat& format, RenderCallback render) override;
  void start() override;
  void pause() override;
  void stop() override;
  void close() override;
  void flush(const std::function<void()>& dropped) override;
  std::int64_t framesDone() const override;
  int maxRate() const override { return maxRate_; }

 private:
  static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
  void fill(std::size_t bytes);
  void cork(bool hold, bool drop);
  void noteDelay(std::size_t queuedBytes);
  // What is heard, published by whoever holds the loop's lock for any thread:
  // of Given frames, the last is heard UnheardNs after AtNs, but no sooner
  // than LeastNs after it (the server may have stopped consuming since it
  // last asked for more); held, the wait stands still. A sequence count lets
  // a reader take them at once without ever making the loop's thread wait.
  struct Heard {
    std::int64_t given = 0;
    std::int64_t unheardNs = 0;
    std::int64_t leastNs = 0;
    std::int64_t atNs = 0;
    bool running = false;
  };
  void publish(std::int64_t unheardNs, bool running);
  Heard heard() const;
  std::int64_t unheardNsNow(const Heard& h) const;

  QByteArray sinkName_;
  RenderCallback render_;
  OutputFormat format_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::atomic<bool> running_{false};
  int maxRate_ = 192000;
  std::size_t queueBytes_ = 0;  // the server's queue target (tlength) as granted
  std::size_t floorBytes_ = 0;  // kept queued with silence when the render falls short
  std::int64_t requestNs_ = 0;  // played between two requests; the sink buffers as much
  std::size_t silenceSinceAudio_ = 0;  // bytes of silence written after the last audio
  std::int64_t givenFrames_ = 0;       // frames the render callback gave
  std::atomic<std::uint32_t> heardSeq_{0};
  std::atomic<std::int64_t> heardGiven_{0};
  std::atomic<std::int64_t> heardUnheardNs_{0};
  std::atomic<std::int64_t> heardLeastNs_{0};
  std::atomic<std::int64_t> heardAtNs_{0};
  std::atomic<bool> heardRunning_{false};
};

}  // namespace platform::audio
