/*
 * Runs an output's playback on its own thread, driven through one mutex and one condition
 * variable. Start and hold set the wanted state and notify; run reacts by calling beginPlaying
 * once per start, then playBlock again and again, or, while held, by dropping queued audio on
 * request. Hold waits on the same condition until the thread has answered.
 */
#include "platform/audio/audio_output.h"

namespace platform::audio {

ThreadedOutput::~ThreadedOutput() { endThread(); }

void ThreadedOutput::startThread() {
  if (thread_.joinable()) return;
  quit_ = false;
  thread_ = std::thread([this] { run(); });
}

void ThreadedOutput::endThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ThreadedOutput::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!wantPlaying_) {
      if (dropRequested_) {
        dropQueued();
        dropRequested_ = false;
      }
      playing_ = false;
      changed_.notify_all();
      // Notifying before sleeping wakes a hold that waits for playing_ to fall; the thread then
      // sleeps until a quit, a start or a drop request.
      changed_.wait(lock, [this] { return quit_ || wantPlaying_ || dropRequested_; });
      continue;
    }
    if (!playing_) {
      playing_ = true;
      // beginPlaying and playBlock run unlocked so that start and hold never wait out a whole
      // block.
      lock.unlock();
      beginPlaying();
      lock.lock();
      continue;
    }
    lock.unlock();
    playBlock();
    lock.lock();
  }
  playing_ = false;
  changed_.notify_all();
}

void ThreadedOutput::start() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wantPlaying_ = true;
  }
  changed_.notify_all();
}

void ThreadedOutput::hold(bool drop) {
  std::unique_lock<std::mutex> lock(mutex_);
  wantPlaying_ = false;
  dropRequested_ = dropRequested_ || drop;
  changed_.notify_all();
  if (!thread_.joinable()) return;
  // Returns only once the thread has stopped playing and done any requested drop; without a thread
  // there is nothing to wait for.
  changed_.wait(lock, [this] { return quit_ || (!playing_ && !dropRequested_); });
}

void ThreadedOutput::pause() { hold(false); }
void ThreadedOutput::stop() { hold(true); }

}  // namespace platform::audio
