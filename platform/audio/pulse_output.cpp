#include "platform/audio/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform::audio {

namespace {

// How much of our audio the server keeps queued. Each request for more is
// answered by this process's PulseAudio thread, which a loaded machine can
// keep from running for a tenth of a second and more (a queue of 95 ms ran
// dry that way); the queue outlasts such a wait several times over.
constexpr pa_usec_t kQueueUsec = 400 * PA_USEC_PER_MSEC;
// The server asks for more each time this much has played. With early
// requests it is also all the sink buffers of its own: what still plays
// after a Pause, a Stop or a flush on a sink that cannot take back what it
// buffered (most can: their pause is immediate).
constexpr pa_usec_t kRequestUsec = 25 * PA_USEC_PER_MSEC;
// The stream plays (and plays on after a flush) once this much is queued.
// When the render callback has less (a song just opened, the queue's end),
// silence makes it up, so the stream never stops to wait for audio.
constexpr pa_usec_t kFloorUsec = 2 * kRequestUsec;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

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
    attr.tlength = std::uint32_t(pa_usec_to_bytes(kQueueUsec, &sampleFormat));
    attr.prebuf = std::uint32_t(pa_usec_to_bytes(kFloorUsec, &sampleFormat));
    attr.minreq = std::uint32_t(pa_usec_to_bytes(kRequestUsec, &sampleFormat));
    attr.fragsize = std::uint32_t(-1);
    // Early requests: the queue is ours and the sink's own buffer stays at one
    // request, where adjusting the latency would split the queue with the sink.
    auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
    ok = pa_stream_connect_playback(stream_, sinkName_.isEmpty() ? nullptr : sinkName_.constData(), &attr, flags,
                                    nullptr, nullptr) >= 0;
    while (ok) {
      pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state) || c.timedOut()) ok = false;
      else pa_threaded_mainloop_wait(loop_);
    }
  }
  if (ok) {
    // What the server granted (it may round or raise what was asked).
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    const std::size_t frameBytes = std::size_t(format.channels) * sizeof(float);
    queueBytes_ = granted ? granted->tlength : pa_usec_to_bytes(kQueueUsec, &sampleFormat);
    floorBytes_ = granted ? std::max<std::size_t>(granted->prebuf, 2 * std::size_t(granted->minreq))
                          : pa_usec_to_bytes(kFloorUsec, &sampleFormat);
    floorBytes_ -= floorBytes_ % frameBytes;
    requestNs_ = std::int64_t(pa_bytes_to_usec(granted ? granted->minreq : pa_usec_to_bytes(kRequestUsec, &sampleFormat),
                                               &sampleFormat)) * 1000;
    silenceSinceAudio_ = 0;
    givenFrames_ = 0;
    publish(0, false);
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
  // The render callback's audio, as much as it has of what the server asked for.
  while (bytes >= frameBytes) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data || size < frameBytes) break;
    const int frames = int(size / frameBytes);
    const int got = render_ ? std::clamp(render_(static_cast<float*>(data), frames), 0, frames) : 0;
    if (got == 0) {
      pa_stream_cancel_write(stream_);
      break;
    }
    pa_stream_write(stream_, data, std::size_t(got) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    givenFrames_ += got;
    silenceSinceAudio_ = 0;
    bytes -= std::size_t(got) * frameBytes;
    if (got < frames) break;
  }
  // A short render leaves the rest asked for to the next request while the
  // server holds plenty; only a queue about to run dry is topped up with
  // silence.
  const std::size_t writable = pa_stream_writable_size(stream_);
  std::size_t queued = writable == std::size_t(-1) || writable >= queueBytes_ ? 0 : queueBytes_ - writable;
  std::size_t pad = queued < floorBytes_ ? std::min(floorBytes_ - queued, writable) : 0;
  pad -= pad % frameBytes;
  while (pad >= frameBytes) {
    void* data = nullptr;
    std::size_t size = pad;
    if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data || size < frameBytes) break;
    size -= size % frameBytes;
    std::memset(data, 0, size);
    pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE);
    silenceSinceAudio_ += size;
    queued += size;
    pad -= size;
  }
  noteDelay(queued);
}

// With the loop's lock held: when the last audio written will be heard. Each
// request says what the server consumed, so what it holds is known exactly
// as a request is answered; the sink buffers one request's worth more. (The
// server's own latency report interpolates from when the stream was started,
// and runs ahead of a server that has not begun to consume.)
void PulseOutput::noteDelay(std::size_t queuedBytes) {
  const std::size_t frameBytes = std::size_t(format_.channels) * sizeof(float);
  const std::int64_t audioBytes = std::int64_t(queuedBytes) - std::int64_t(silenceSinceAudio_);
  const std::int64_t audioNs = std::max<std::int64_t>(audioBytes, 0) / std::int64_t(frameBytes) * 1000000000 /
                               std::max(format_.rate, 1);
  publish(audioNs > 0 ? audioNs + requestNs_ : 0, true);
}

void PulseOutput::publish(std::int64_t unheardNs, bool running) {
  // Between two requests the server plays at most one request's worth and
  // the sink its own buffer: until the next, no more counts as heard.
  const std::int64_t leastNs = running ? std::max<std::int64_t>(unheardNs - 2 * requestNs_, 0) : unheardNs;
  heardSeq_.fetch_add(1, std::memory_order_relaxed);  // odd: being written
  std::atomic_thread_fence(std::memory_order_release);
  heardGiven_.store(givenFrames_, std::memory_order_relaxed);
  heardUnheardNs_.store(unheardNs, std::memory_order_relaxed);
  heardLeastNs_.store(leastNs, std::memory_order_relaxed);
  heardAtNs_.store(NowNs(), std::memory_order_relaxed);
  heardRunning_.store(running, std::memory_order_relaxed);
  heardSeq_.fetch_add(1, std::memory_order_release);
}

PulseOutput::Heard PulseOutput::heard() const {
  for (;;) {
    const std::uint32_t before = heardSeq_.load(std::memory_order_acquire);
    if (before & 1) {
      std::this_thread::yield();
      continue;
    }
    Heard h;
    h.given = heardGiven_.load(std::memory_order_relaxed);
    h.unheardNs = heardUnheardNs_.load(std::memory_order_relaxed);
    h.leastNs = heardLeastNs_.load(std::memory_order_relaxed);
    h.atNs = heardAtNs_.load(std::memory_order_relaxed);
    h.running = heardRunning_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (heardSeq_.load(std::memory_order_relaxed) == before) return h;
  }
}

std::int64_t PulseOutput::unheardNsNow(const Heard& h) const {
  if (!h.running) return h.unheardNs;
  return std::max(h.unheardNs - (NowNs() - h.atNs), h.leastNs);
}

std::int64_t PulseOutput::framesDone() const {
  const Heard h = heard();
  const std::int64_t unheard = unheardNsNow(h) * format_.rate / 1000000000;
  return std::clamp<std::int64_t>(h.given - unheard, 0, h.given);
}

void PulseOutput::cork(bool hold, bool drop) {
  if (!stream_) return;
  pa_threaded_mainloop_lock(loop_);
  running_ = !hold;
  // Held, the audio queued waits: what is left of it stands still.
  const std::int64_t unheardNs = drop ? 0 : unheardNsNow(heard());
  if (drop) {
    pa_operation* op = pa_stream_flush(stream_, &onSuccess, loop_);
    if (op) pa_operation_unref(op);
    silenceSinceAudio_ = 0;
  }
  pa_operation* op = pa_stream_cork(stream_, hold ? 1 : 0, &onSuccess, loop_);
  if (op) pa_operation_unref(op);
  publish(unheardNs, !hold);
  if (!hold) {
    std::size_t writable = pa_stream_writable_size(stream_);
    if (writable != std::size_t(-1)) fill(writable);
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::flush(const std::function<void()>& dropped) {
  if (!stream_) {
    dropped();
    return;
  }
  // The lock keeps the render callback out until Dropped has run: nothing
  // rendered before it is written after the flush.
  pa_threaded_mainloop_lock(loop_);
  pa_operation* op = pa_stream_flush(stream_, &onSuccess, loop_);
  if (op) pa_operation_unref(op);
  silenceSinceAudio_ = 0;
  publish(0, running_);
  dropped();
  // The server asks for the queue again; the next request fills it.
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
