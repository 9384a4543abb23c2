/*
 * Runs an engine thread that keeps a sample ring full from the current DecodeStream, in chunks of
 * 1024 stereo float frames. The output's callback, render, empties the ring, scales the frames by
 * the gain and records them in the history. mutex_ guards the source, its generation and the song
 * marks; render never takes it and reaches the other side only through the atomics flushTo_,
 * given_, givenOffset_ and gain_. Each set, drop, stop or end of a source bumps sourceGeneration_.
 * Heard positions come from the output's frames-done count, mapped to the ring through
 * givenOffset_ and then to song frames through songStart_ and songBase_.
 */
#include "media/playback/playback_engine.h"

#include "platform/audio/audio_config.h"

#include <algorithm>
#include <chrono>

namespace media::playback {

using platform::audio::AudioOutput;
using platform::audio::DecodeStream;

namespace {
// Frames the engine thread decodes per read; it also waits until the ring has room for this many.
constexpr int kChunkFrames = 1024;
// Bytes per interleaved stereo frame, 2 × 4 = 8: a source length of 8000 bytes is 1000 frames.
constexpr int kFrameBytes = PlaybackEngine::kChannels * int(sizeof(float));
}  // namespace

PlaybackEngine::PlaybackEngine() {
  chunk_.assign(std::size_t(kChunkFrames * kChannels), 0.0f);
  // The ring holds the configured buffer in milliseconds at the default rate: a setting of 500
  // gives 500 × 44100 / 1000 = 22050 frames. openOutput sizes it again for the real rate.
  ring_.allocate(std::int64_t(platform::audio::GetConfig(platform::audio::kConfigBuffer)) * rate_ / 1000, kChannels);
  // The thread waits for the lock, so it never sees threadId_ unset.
  std::lock_guard<std::mutex> lock(mutex_);
  thread_ = std::thread([this] { run(); });
  threadId_ = thread_.get_id();
}

// The output is closed first so its callback stops reading the ring; quit_ is set under the lock
// so run cannot miss it between its check and its wait.
PlaybackEngine::~PlaybackEngine() {
  closeOutput();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// The output may change the format in open; a result that is not stereo or has no positive rate is
// closed and refused, leaving the engine without an output.
bool PlaybackEngine::openOutput(std::unique_ptr<AudioOutput> output, int rate) {
  closeOutput();
  if (!output) return false;
  platform::audio::OutputFormat format{rate, kChannels};
  if (!output->open(format, [this](float* out, int frames) { return render(out, frames); }) ||
      format.channels != kChannels || format.rate <= 0) {
    output->close();
    return false;
  }
  // The source is dropped because it decodes at the old rate, and position bookkeeping restarts:
  // with given_ at 0 and givenOffset_ at the read position, 0 frames done maps to the current read
  // position.
  std::lock_guard<std::mutex> lock(mutex_);
  source_.reset();
  rate_ = format.rate;
  // No consumer runs yet: the ring can be rebuilt for the rate.
  ring_.allocate(std::int64_t(platform::audio::GetConfig(platform::audio::kConfigBuffer)) * rate_ / 1000, kChannels);
  flushTo_ = -1;
  given_ = 0;
  givenOffset_ = ring_.readPosition();
  songStart_ = songBase_ = 0;
  history_.clear();
  output_ = std::move(output);
  return true;
}

void PlaybackEngine::closeOutput() {
  if (!output_) return;
  output_->stop();
  output_->close();
  std::lock_guard<std::mutex> lock(mutex_);
  output_.reset();
  source_.reset();
}

// ---- sources ---------------------------------------------------------------

void PlaybackEngine::markSongStart(std::int64_t base) {
  // Frames already queued before this write position still belong to the previous song;
  // heardFrames clamps to 0 until the first new frame is heard.
  songStart_ = ring_.writePosition();
  songBase_ = base;
}

void PlaybackEngine::dropQueued() {
  // The output drops its queue and, before it can render again, the ring
  // drops everything written so far.
  auto dropRing = [this] { flushTo_ = ring_.writePosition(); };
  // flushTo_ is taken by render, so the ring is cut on the callback's side, never under mutex_.
  if (output_) output_->flush(dropRing);
  else dropRing();
}

void PlaybackEngine::setSource(std::unique_ptr<DecodeStream> source) {
  // old is released only when the function returns, after the lock, so a slow close of the old
  // stream holds up neither run nor the caller's lock.
  std::unique_ptr<DecodeStream> old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = std::move(source_);
    source_ = std::move(source);
    // The bump tells run, if it is inside OnSourceEnded, that the source it is about to drop is no
    // longer the ended one.
    ++sourceGeneration_;
    // From the engine thread the old song has just ended: keep its tail.
    if (!onEngineThread()) dropQueued();
    markSongStart(0);
  }
  wake_.notify_all();
}

void PlaybackEngine::dropSource() {
  // old is declared before the lock guard, so it is destroyed after the lock is released.
  std::unique_ptr<DecodeStream> old;
  std::lock_guard<std::mutex> lock(mutex_);
  old = std::move(source_);
  ++sourceGeneration_;
  dropQueued();
  markSongStart(0);
}

bool PlaybackEngine::isCurrentSource(std::uint64_t generation) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sourceGeneration_ == generation;
}

bool PlaybackEngine::hasSource() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return source_ != nullptr;
}

// ---- transport ---------------------------------------------------------------

void PlaybackEngine::start() {
  if (output_) output_->start();
  // Lets run start filling the ring now instead of after its idle wait.
  wake_.notify_all();
}

void PlaybackEngine::pause() {
  if (output_) output_->pause();
}

void PlaybackEngine::stop() {
  if (output_) output_->stop();  // the callback no longer runs
  std::unique_ptr<DecodeStream> old;
  std::lock_guard<std::mutex> lock(mutex_);
  old = std::move(source_);
  ++sourceGeneration_;
  flushTo_ = -1;
  // The ring is cleared directly because the callback has stopped; no flush mark is needed.
  ring_.clear();
  // Once the output has done all it was given, the heard position maps to the new read position.
  givenOffset_ = ring_.readPosition() - given_;
  markSongStart(0);
  history_.clear();
}

bool PlaybackEngine::drained() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The output may still be playing what it was given.
  return !source_ && ring_.readable() == 0 && unheardFrames() == 0;
}

// ---- positions -------------------------------------------------------------------

std::int64_t PlaybackEngine::heardFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Example: songStart_ 1000, songBase_ 500 after a seek to frame 500, heard position 1300: 300 +
  // 500 = 800 frames heard.
  std::int64_t heard = std::max<std::int64_t>(heardPosition() - songStart_, 0) + songBase_;
  if (source_) {
    std::int64_t length = source_->length();
    if (length >= 0) heard = std::min(heard, length / kFrameBytes);
  }
  return heard;
}

std::int64_t PlaybackEngine::lengthFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!source_) return -1;
  std::int64_t length = source_->length();
  return length < 0 ? -1 : length / kFrameBytes;
}

bool PlaybackEngine::seek(std::int64_t frame) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!source_) return false;
    std::int64_t length = source_->length();
    if (length < 0) return false;  // a stream: nothing to seek in
    // Example: a length of 8000 bytes is 1000 frames, so asking for 1500 seeks to 1000.
    frame = std::clamp<std::int64_t>(frame, 0, length / kFrameBytes);
    if (!source_->setPosition(frame * kFrameBytes)) return false;
    dropQueued();
    // The write position after the drop is where the frame at Frame will be written.
    markSongStart(frame);
  }
  wake_.notify_all();
  return true;
}

void PlaybackEngine::setSongBase(std::int64_t frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  songBase_ = frame;
}

std::int64_t PlaybackEngine::heardPosition() const {
  // Without a count from the output (-1), what the callback read counts as heard.
  const std::int64_t done = output_ ? output_->framesDone() : -1;
  return done < 0 ? ring_.readPosition() : givenOffset_ + done;
}

std::int64_t PlaybackEngine::unheardFrames() const {
  const std::int64_t done = output_ ? output_->framesDone() : -1;
  return done < 0 ? 0 : std::max<std::int64_t>(given_ - done, 0);
}

void PlaybackEngine::latestAudio(float* out, int frames) const { history_.latest(out, frames, unheardFrames()); }

// ---- the two threads -------------------------------------------------------------

int PlaybackEngine::render(float* out, int frames) {
  // Two flushes before one callback leave only the later mark, which covers the earlier one.
  std::int64_t flush = flushTo_.exchange(-1);
  if (flush >= 0) ring_.discardUntil(flush);
  // Before the frames count as given: a reader between the two stores maps
  // what the output has done through the new offset, which is still right.
  const std::int64_t given = given_.load(std::memory_order_relaxed);
  givenOffset_.store(ring_.readPosition() - given, std::memory_order_relaxed);
  // got may be fewer than frames when the ring runs low; only those frames are scaled, recorded
  // and counted.
  const int got = int(ring_.read(out, frames));
  const float gain = gain_.load(std::memory_order_relaxed);
  if (gain != 1.0f) {
    for (int i = 0; i < got * kChannels; ++i) out[i] *= gain;
  }
  history_.push(out, got);
  // The release store comes last, so a reader that sees the new given_ also sees the offset stored
  // before it.
  given_.store(given + got, std::memory_order_release);
  return got;
}

void PlaybackEngine::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Half the update period, at least 2 ms: a period of 25 gives 12 ms.
  const auto idle =
      std::chrono::milliseconds(std::max(platform::audio::GetConfig(platform::audio::kConfigUpdatePeriod) / 2, 2));
  while (!quit_) {
    if (!source_ || ring_.writable() < kChunkFrames) {
      wake_.wait_for(lock, idle);
      continue;
    }
    // The check above makes this always a full chunk.
    const std::int64_t want = std::min<std::int64_t>(kChunkFrames, ring_.writable());
    const std::int64_t bytes = source_->read(chunk_.data(), want * kFrameBytes);
    if (bytes > 0) {
      ring_.write(chunk_.data(), bytes / kFrameBytes);
      continue;
    }
    if (!source_->ended()) {  // a stream buffers
      wake_.wait_for(lock, idle);
      continue;
    }
    // The source ran out: ask for the next one, once, without holding the lock
    // (the handler's Play sets the new source).
    const std::uint64_t generation = sourceGeneration_;
    lock.unlock();
    if (OnSourceEnded) OnSourceEnded(generation);
    lock.lock();
    // The source is dropped only if the handler set nothing new; the bump keeps OnSourceEnded from
    // firing again for it.
    if (sourceGeneration_ == generation) {
      std::unique_ptr<DecodeStream> ended = std::move(source_);
      ++sourceGeneration_;
      lock.unlock();
      ended.reset();
      lock.lock();
    }
  }
}

}  // namespace media::playback
