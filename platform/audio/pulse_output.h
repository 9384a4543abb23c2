#pragma once
// Output driver 0: a PulseAudio playback stream (PipeWire desktops serve the
// same protocol). The stream's write requests, on PulseAudio's own thread,
// pull from the render callback.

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
  int maxRate() const override { return maxRate_; }

 private:
  static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
  void fill(std::size_t bytes);
  void cork(bool hold, bool drop);

  QByteArray sinkName_;
  RenderCallback render_;
  OutputFormat format_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::atomic<bool> running_{false};
  int maxRate_ = 192000;
};

}  // namespace platform::audio
