/*
 * Plays stereo float audio through a JACK server. open registers a client with two output ports,
 * sets the process callback and connects the ports to a pair of physical playback ports. For each
 * period the JACK thread calls process, which pulls interleaved frames from the render callback,
 * splits them into the two port buffers and fills the rest with silence. start and hold switch
 * rendering on and off, and hold waits while a callback is in progress.
 */
#include "platform/audio/jack_output.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace platform::audio {

namespace {

constexpr int kChannels = 2;

void quiet(const char*) {}

// JackNoStartServer makes the open fail when no server is running, instead of starting one. The
// library's error and info output is silenced once per process.
jack_client_t* openClient(const char* name) {
  // Without a server the library reports every failed probe on stderr.
  static const bool silenced = [] {
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    return true;
  }();
  (void)silenced;
  jack_status_t status{};
  return jack_client_open(name, JackNoStartServer, &status);
}

// Lists the physical audio ports that take input, which are the ones that play sound. A null array
// gives an empty list; a non-null one is released with jack_free.
QList<QByteArray> physicalPlaybackPorts(jack_client_t* client) {
  QList<QByteArray> result;
  const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (!ports) return result;
  for (int i = 0; ports[i]; ++i) result.append(QByteArray(ports[i]));
  jack_free(ports);
  return result;
}

}  // namespace

bool JackServerAnswers() {
  jack_client_t* client = openClient("Orbelanto probe");
  if (!client) return false;
  jack_client_close(client);
  return true;
}

// Each device is a pair of consecutive ports, with any odd port last on its own. Five ports give
// three devices: two pairs and one single port.
QStringList ListJackDevices() {
  QStringList devices;
  jack_client_t* client = openClient("Orbelanto probe");
  if (!client) return devices;
  QList<QByteArray> ports = physicalPlaybackPorts(client);
  for (int i = 0; i + 1 < ports.size(); i += 2) {
    devices.append(QString::fromUtf8(ports[i]) + QStringLiteral(" + ") + QString::fromUtf8(ports[i + 1]));
  }
  if (ports.size() % 2 == 1) devices.append(QString::fromUtf8(ports.last()));
  jack_client_close(client);
  return devices;
}

JackOutput::JackOutput(int device) : device_(device) {}

JackOutput::~JackOutput() { close(); }

bool JackOutput::open(OutputFormat& format, RenderCallback render) {
  close();
  render_ = std::move(render);
  client_ = openClient("Orbelanto");
  if (!client_) return false;
  rate_ = int(jack_get_sample_rate(client_));
  // The interleaved buffer holds two channels of at least 4096 frames, or of the server's period
  // when that is larger. process renders in chunks of this size.
  interleaved_.assign(std::size_t(std::max<unsigned>(jack_get_buffer_size(client_), 4096) * kChannels), 0.0f);
  ports_[0] = jack_port_register(client_, "out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  ports_[1] = jack_port_register(client_, "out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  if (!ports_[0] || !ports_[1] || jack_set_process_callback(client_, &JackOutput::process, this) != 0 ||
      jack_activate(client_) != 0) {
    close();
    return false;
  }
  QList<QByteArray> targets = physicalPlaybackPorts(client_);
  // The device index picks the pair that starts at port 2 × device, clamped to the last whole
  // pair. Device 3 with five ports uses ports 2 and 3. With fewer than two ports, only the ports
  // present are connected, and failed connections are ignored.
  const int first = std::clamp(device_, 0, int(std::max<qsizetype>(targets.size() / 2 - 1, 0))) * 2;
  for (int c = 0; c < kChannels && first + c < targets.size(); ++c) {
    jack_connect(client_, jack_port_name(ports_[c]), targets[first + c].constData());
  }
  // The server dictates the format: its own rate and two channels, whatever was asked for.
  format.rate = rate_;
  format.channels = kChannels;
  return true;
}

// Runs on the JACK thread. Rendering stops early when the callback gives no frames or fewer than
// asked. Every frame not rendered is zeroed, so a held or starved output plays silence.
int JackOutput::process(unsigned frames, void* self) {
  auto* out = static_cast<JackOutput*>(self);
  out->inProcess_ = true;
  auto* left = static_cast<float*>(jack_port_get_buffer(out->ports_[0], frames));
  auto* right = static_cast<float*>(jack_port_get_buffer(out->ports_[1], frames));
  unsigned done = 0;
  if (out->running_ && out->render_) {
    const unsigned chunk = unsigned(out->interleaved_.size() / kChannels);
    while (done < frames) {
      const unsigned want = std::min(chunk, frames - done);
      int got = out->render_(out->interleaved_.data(), int(want));
      if (got <= 0) break;
      for (int i = 0; i < got; ++i) {
        left[done + unsigned(i)] = out->interleaved_[std::size_t(i) * 2];
        right[done + unsigned(i)] = out->interleaved_[std::size_t(i) * 2 + 1];
      }
      done += unsigned(got);
      if (unsigned(got) < want) break;
    }
  }
  std::memset(left + done, 0, (frames - done) * sizeof(float));
  std::memset(right + done, 0, (frames - done) * sizeof(float));
  out->inProcess_ = false;
  return 0;
}

void JackOutput::start() { running_ = true; }

void JackOutput::hold() {
  running_ = false;
  while (inProcess_) std::this_thread::yield();
}

void JackOutput::pause() { hold(); }
void JackOutput::stop() { hold(); }

// hold comes first so that no render is running while the client is deactivated and closed.
void JackOutput::close() {
  hold();
  if (!client_) return;
  jack_deactivate(client_);
  jack_client_close(client_);
  client_ = nullptr;
  ports_[0] = ports_[1] = nullptr;
}

}  // namespace platform::audio
