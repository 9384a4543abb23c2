#include "media/playback/bass_player.h"

#include "core/user_prompts.h"

#include <QThread>

namespace media::playback {

bool TBassPlayer::onMainThread() const { return QThread::currentThread() == mainThreadContext_->thread(); }

void TBassPlayer::fire(TNotifyEvent TBassPlayer::*event) {
  if (onMainThread()) {
    if (this->*event) (this->*event)(this);
    return;
  }
  // Posted through an object of the player's: dropped if the player is gone.
  QMetaObject::invokeMethod(
      mainThreadContext_.get(), [this, event] {
        if (this->*event) (this->*event)(this);
      },
      Qt::QueuedConnection);
}

void TBassPlayer::postWebData(int kind, const QString& text) {
  // Always posted: the network thread must never wait for the main window.
  QMetaObject::invokeMethod(
      mainThreadContext_.get(), [this, kind, text] {
        if (OnPlayerWebData) OnPlayerWebData(kind, text);
      },
      Qt::QueuedConnection);
}

void TBassPlayer::showError(const QString& text) {
  if (onMainThread()) {
    core::ShowPlainMessage(text);
    return;
  }
  QMetaObject::invokeMethod(
      mainThreadContext_.get(), [text] { core::ShowPlainMessage(text); }, Qt::QueuedConnection);
}

}  // namespace media::playback
