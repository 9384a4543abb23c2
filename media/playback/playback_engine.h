#pragma once
// The engine under the player: one engine thread keeps a ring of decoded
// audio full from the current source; the output's callback only takes from
// the ring. When a source runs out, OnSourceEnded fires on the engine thread;
// a source set from there joins the ring right behind the last frame of the
// old one, so songs follow each other sample-exactly without touching the
// output. A source set from any other thread replaces what is queued, the
// output's own queue included. Positions and the visualisation follow what
// is heard, not what the output was given.

#include "platform/audio/audio_output.h"
#include "platform/audio/decode_stream.h"
#include "platform/audio/output_history.h"
#include "platform/audio/sample_ring.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace media::playback {

class PlaybackEngine {
 public:
  static constexpr int kChannels = 2;

  PlaybackEngine();
  ~PlaybackEngine();
  PlaybackEngine(const PlaybackEngine&) = delete;
  PlaybackEngine& operator=(const PlaybackEngine&) = delete;

  // ---- output -------------------------------------------------------------
  // Opens Output for stereo at Rate (the output may impose another rate,
  // see rate()). The output starts held. False when it cannot be opened.
  bool openOutput(std::unique_ptr<platform::audio::AudioOutput> output, int rate);
  void closeOutput();
  bool hasOutput() const { return output_ != nullptr; }
  int outputMaxRate() const { return output_ ? output_->maxRate() : 0; }
  // The rate every source must deliver.
  int rate() const { return rate_; }

  // ---- sources ------------------------------------------------------------
  void setSource(std::unique_ptr<platform::audio::DecodeStream> source);
  // Drops the source (its file is released) and what it queued.
  void dropSource();
  bool hasSource() const;
  bool onEngineThread() const { return std::this_thread::get_id() == threadId_; }
  // Fires on the engine thread once for each source that ran out, with the
  // generation of that source.
  std::function<void(std::uint64_t generation)> OnSourceEnded;
  // No source was set, dropped or stopped since the one of this generation.
  bool isCurrentSource(std::uint64_t generation) const;

  // ---- transport ----------------------------------------------------------
  void start();
  void pause();
  // Holds the output, drops what it and the ring queued, and the source.
  void stop();
  // The source ran out with nothing after it and everything queued was played.
  bool drained() const;

  // ---- positions in frames of the current song -------------------------------
  // What has been played of it (not what was decoded).
  std::int64_t heardFrames() const;
  // -1 when unknown (streams).
  std::int64_t lengthFrames() const;
  // Jumps to Frame (clamped to the song); false without a source of known length.
  bool seek(std::int64_t frame);
  // The song's heard frames start at Frame (a reopened file).
  void setSongBase(std::int64_t frame);

  // ---- volume and visualisation -------------------------------------------------
  void setGain(float gain) { gain_ = gain; }
  float gain() const { return gain_; }
  // The newest Frames stereo frames heard.
  void latestAudio(float* out, int frames) const;

 private:
  int render(float* out, int frames);
  void run();
  void markSongStart(std::int64_t base);
  // Drops what the ring and the output hold of the song; with mutex_ held.
  void dropQueued();
  // The ring position of the frame heard now, and how many given frames are
  // not heard yet.
  std::int64_t heardPosition() const;
  std::int64_t unheardFrames() const;

  std::unique_ptr<platform::audio::AudioOutput> output_;
  int rate_ = 44100;

  mutable std::mutex mutex_;  // source_ and the song's positions; never taken by render
  std::condition_variable wake_;
  std::unique_ptr<platform::audio::DecodeStream> source_;
  std::uint64_t sourceGeneration_ = 0;
  std::int64_t songStart_ = 0;  // ring position of the song's first frame
  std::int64_t songBase_ = 0;   // song frame at songStart_ (after seeks)

  platform::audio::SampleRing<float> ring_;
  std::atomic<std::int64_t> flushTo_{-1};  // the callback drops frames before it
  // Frames the callback gave the output since it opened, and the ring
  // position of the first of them (ring position minus given, which moves
  // only when the callback drops frames): the output's count of frames done
  // maps to the ring through it.
  std::atomic<std::int64_t> given_{0};
  std::atomic<std::int64_t> givenOffset_{0};
  std::atomic<float> gain_{1.0f};
  platform::audio::OutputHistory history_;

  std::vector<float> chunk_;
  std::atomic<bool> quit_{false};
  std::thread::id threadId_;
  std::thread thread_;
};

}  // namespace media::playback
