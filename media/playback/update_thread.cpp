/*
 * Drives the player's status tick from a precise QTimer on the thread that built the object.
 * enabled_ and terminated_ are atomics any thread may set, while the timer is started and stopped
 * only on its own thread, through follow. Each timeout calls Channel's StatusTick while enabled
 * and not terminated.
 */
#include "media/playback/update_thread.h"

#include <QCoreApplication>
#include <QThread>

#include "media/playback/bass_player.h"

namespace media::playback {

TBASSUpdateThread::TBASSUpdateThread(TBassPlayer* channel) : Channel(channel) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(int(interval_));
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

TBASSUpdateThread::~TBASSUpdateThread() { Terminate(); }

void TBASSUpdateThread::Terminate() {
  terminated_ = true;
  enabled_ = false;
  // From another thread the timer is left running; tick sees terminated_ and does nothing.
  if (QThread::currentThread() == timer_.thread()) timer_.stop();
}

void TBASSUpdateThread::SetEnabled(bool value) {
  if (terminated_) return;
  enabled_ = value;
  if (QThread::currentThread() == timer_.thread()) {
    follow();
    return;
  }
  // Posted to the timer: dropped with it when the player is gone.
  QMetaObject::invokeMethod(
      &timer_, [this] { follow(); }, Qt::QueuedConnection);
}

void TBASSUpdateThread::SetInterval(unsigned ms) {
  // Zero becomes 1 ms; set from another thread, the interval takes effect when follow next starts
  // the timer.
  interval_ = ms > 0 ? ms : 1;
  if (QThread::currentThread() == timer_.thread()) timer_.setInterval(int(interval_));
}

void TBASSUpdateThread::follow() {
  // Without an event loop (a tool without an application object) nothing ticks.
  const bool run = enabled_ && !terminated_ && QCoreApplication::instance();
  if (run && !timer_.isActive()) {
    timer_.setInterval(int(interval_));
    timer_.start();
  } else if (!run && timer_.isActive()) {
    timer_.stop();
  }
}

void TBASSUpdateThread::tick() {
  if (!enabled_ || terminated_) return;
  Channel->StatusTick();
}

}  // namespace media::playback
