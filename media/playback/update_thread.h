#pragma once
// The player's update tick: every Interval ms, while Enabled, the player's
// status tick paints the visualisation (PaintSpectrum, set by the window) and
// fires OnPlayStatus. It is a timer of the thread that made the player (the
// main thread), so the paint and the status handler run where widgets live.
// Enabled may be set from the engine thread (a Play inside OnPlayNext): the
// flag is stored at once and the timer follows on its own thread.

#include <QTimer>
#include <atomic>
#include <functional>

namespace media::playback {

class TBassPlayer;

class TBASSUpdateThread {
 public:
  explicit TBASSUpdateThread(TBassPlayer* channel);
  ~TBASSUpdateThread();
  TBASSUpdateThread(const TBASSUpdateThread&) = delete;
  TBASSUpdateThread& operator=(const TBASSUpdateThread&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  // Stops the ticks for good (the player is going away); Enabled stays false.
  void Terminate();

  // The owning player.
  TBassPlayer* const Channel;
  // Draws one frame of the visualisation; runs before OnPlayStatus.
  std::function<void()> PaintSpectrum;

 private:
  void follow();  // the timer's thread: run the timer while enabled
  void tick();

  QTimer timer_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> terminated_{false};
  unsigned interval_ = 25;
};

}  // namespace media::playback
