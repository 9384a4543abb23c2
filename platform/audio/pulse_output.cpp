#include "platform/audio/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <cstring>

namespace platform::audio {

namespace {

// How long a question to the server may take. A server that accepts the
// connection and then never answers (stopped, hung) would otherwise hold each
// libpulse call for its own 30 s timeout.
constexpr pa_usec_t kAnswerWithin = 2 * PA_USEC_PER_SEC;

// A connected context on a threaded main loop; the loop's lock is held
// between lock() and unlock() as PulseAudio requires. Every wait ends by the
// connection's deadline (timedOut() then tells).
struct Connection {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_time_event* deadline = nullptr;
  bool expired = false;

  static void onContextState(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  static void onDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* c = static_cast<Connection*>(self);
    c->expired = true;
    pa_threaded_mainloop_signal(c->loop, 0);
  }

  bool timedOut() const { return expired; }

  // With the loop locked on success.
  bool connect() {
    loop = pa_threaded_mainloop_new();
    if (!loop) return false;
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Orbelanto");
    if (!context) return false;
    pa_context_set_state_callback(context, &onContextState, loop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    pa_threaded_mainloop_lock(loop);
    deadline = pa_context_rttime_new(context, pa_rtclock_now() + kAnswerWithin, &onDeadline, this);
    if (pa_threaded_mainloop_start(loop) < 0) {
      pa_threaded_mainloop_unlock(loop);
      return false;
    }
    for (;;) {
      pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state) || expired) {
        pa_threaded_mainloop_unlock(loop);
        return false;
      }
      pa_threaded_mainloop_wait(loop);
    }
  }

  // Locked. False when the deadline passed first (the operation is cancelled).
  bool wait(pa_operation* op) {
    if (!op) return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && !expired) pa_threaded_mainloop_wait(loop);
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    if (!done) pa_operation_cancel(op);
    pa_operation_unref(op);
    return done;
  }

  // Locked: the connection is in use from now on without a deadline.
  void keep() {
    if (deadline) pa_threaded_mainloop_get_api(loop)->time_free(deadline);
    deadline = nullptr;
  }

  // Called unlocked.
  void release() {
    if (loop && deadline) {
      pa_threaded_mainloop_lock(loop);
      keep();
      pa_threaded_mainloop_unlock(loop);
    }
    if (loop) pa_threaded_mainloop_stop(loop);
    if (context) {
      pa_context_disconnect(context);
      pa_context_unref(context);
    }
    if (loop) pa_threaded_mainloop_free(loop);
    loop = nullptr;
    context = nullptr;
  }
};

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data) {
  auto* sinks = static_cast<std::pair<PulseSinks*, pa_threaded_mainloop*>*>(data);
  if (eol == 0 && info) {
    sinks->first->names.append(QByteArray(info->name));
    sinks->first->descriptions.append(QString::fromUtf8(info->description ? info->description : info->name));
  }
  pa_threaded_mainloop_signal(sinks->second, 0);
}

void onServerInfo(pa_context*, const pa_server_info* info, void* data) {
  auto* sinks = static_cast<std::pair<PulseSinks*, pa_threaded_mainloop*>*>(data);
  if (info) sinks->first->defaultRate = int(info->sample_spec.rate);
  pa_threaded_mainloop_signal(sinks->second, 0);
}

void onStreamState(pa_stream*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }
void onSuccess(pa_stream*, int, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

}  // namespace

PulseSinks ListPulseSinks() {
  PulseSinks sinks;
  Connection c;
  if (c.connect()) {
    std::pair<PulseSinks*, pa_threaded_mainloop*> data{&sinks, c.loop};
    const bool listed = c.wait(pa_context_get_sink_info_list(c.context, &onSinkInfo, &data)) &&
                        c.wait(pa_context_get_server_info(c.context, &onServerInfo, &data));
    // Half an answer is no answer: a list cut short would shift the device numbers.
    if (!listed) sinks = PulseSinks();
    sinks.serverAnswered = listed;
    pa_threaded_mainloop_unlock(c.loop);
  }
  c.release();
  return sinks;
}

PulseOutput::PulseOutput(QByteArray sinkName) : sinkName_(std::move(sinkName)) {}

PulseOutput::~PulseOutput() { close(); }

bool PulseOutput::open(OutputFormat& format, RenderCallback render) {
  close();
  format_ = format;
  render_ = std::move(render);
  Connection c;
  if (!c.connect()) {
    c.release();
    return false;
  }
  loop_ = c.loop;
  context_ = c.context;
  pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, std::uint32_t(format.rate), std::uint8_t(format.channels)};
  stream_ = pa_stream_new(context_, "Playback", &sampleFormat, nullptr);
  bool ok = stream_ != nullptr;
  if (ok) {
    pa_stream_set_state_callback(stream_, &onStreamState, loop_);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWrite, this);
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_usec_to_bytes(150 * 1000, &sampleFormat));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    ok = pa_stream_connect_playback(stream_, sinkName_.isEmpty() ? nullptr : sinkName_.constData(), &attr, flags,
                                    nullptr, nullptr) >= 0;
    while (ok) {
      pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state) || c.timedOut()) ok = false;
      else pa_threaded_mainloop_wait(loop_);
    }
  }
  // Playing from now on: no deadline any more.
  c.keep();
  pa_threaded_mainloop_unlock(loop_);
  if (!ok) {
    close();
    return false;
  }
  return true;
}

void PulseOutput::onWrite(pa_stream*, std::size_t bytes, void* self) {
  auto* out = static_cast<PulseOutput*>(self);
  if (out->running_) out->fill(bytes);
}

// On the main loop's thread, or with its lock held.
void PulseOutput::fill(std::size_t bytes) {
  const std::size_t frameBytes = std::size_t(format_.channels) * sizeof(float);
  while (bytes >= frameBytes) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data || size < frameBytes) return;
    const int frames = int(size / frameBytes);
    int got = render_ ? render_(static_cast<float*>(data), frames) : 0;
    if (got < 0) got = 0;
    std::memset(static_cast<float*>(data) + std::size_t(got) * format_.channels, 0,
                std::size_t(frames - got) * frameBytes);
    pa_stream_write(stream_, data, std::size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    bytes -= std::size_t(frames) * frameBytes;
  }
}

void PulseOutput::cork(bool hold, bool drop) {
  if (!stream_) return;
  pa_threaded_mainloop_lock(loop_);
  running_ = !hold;
  if (drop) {
    pa_operation* op = pa_stream_flush(stream_, &onSuccess, loop_);
    if (op) pa_operation_unref(op);
  }
  pa_operation* op = pa_stream_cork(stream_, hold ? 1 : 0, &onSuccess, loop_);
  if (op) pa_operation_unref(op);
  if (!hold) {
    std::size_t writable = pa_stream_writable_size(stream_);
    if (writable != std::size_t(-1)) fill(writable);
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::start() { cork(false, false); }
void PulseOutput::pause() { cork(true, false); }
void PulseOutput::stop() { cork(true, true); }

void PulseOutput::close() {
  if (!loop_) return;
  pa_threaded_mainloop_lock(loop_);
  running_ = false;
  if (stream_) {
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  pa_threaded_mainloop_unlock(loop_);
  Connection c{loop_, context_};
  c.release();
  loop_ = nullptr;
  context_ = nullptr;
}

}  // namespace platform::audio
