#pragma once
// Output driver 2: a JACK client with two ports, connected to a pair of the
// server's physical playback ports. Offered only while a server answers; the
// server imposes its sample rate.

#include "platform/audio/audio_output.h"

#include <QStringList>

#include <atomic>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace platform::audio {

// True while a JACK server answers (none is started for the question).
bool JackServerAnswers();
// One entry per pair of physical playback ports ("system:playback_1 + 2").
QStringList ListJackDevices();

class JackOutput : public AudioOutput {
 public:
  // Device: the index of the port pair in ListJackDevices().
  explicit JackOutput(int device);
  ~JackOutput() override;
  bool open(OutputFormat& format, RenderCallback render) override;
  void start() override;
  void pause() override;
  void stop() override;
  void close() override;
  int maxRate() const override { return rate_; }

 private:
  static int process(unsigned frames, void* self);
  void hold();

  int device_;
  RenderCallback render_;
  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {nullptr, nullptr};
  std::vector<float> interleaved_;
  std::atomic<bool> running_{false};
  std::atomic<bool> inProcess_{false};
  int rate_ = 48000;
};

}  // namespace platform::audio
