#pragma once
// Output driver 1: a direct ALSA device, shared (through dmix) or exclusive
// (the hardware device alone, with format conversion by the plug layer).

#include "platform/audio/audio_output.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

typedef struct _snd_pcm snd_pcm_t;

namespace platform::audio {

struct AlsaDevice {
  QByteArray card;  // the card's id
  int device = 0;
  QString name;
};
// Every playback device of every card.
QList<AlsaDevice> ListAlsaDevices();
// The ALSA name that opens Device, shared or exclusive.
QByteArray AlsaDeviceName(const AlsaDevice& device, bool exclusive);

class AlsaOutput : public ThreadedOutput {
 public:
  explicit AlsaOutput(QByteArray deviceName);
  ~AlsaOutput() override;
  bool open(OutputFormat& format, RenderCallback render) override;
  void close() override;
  int maxRate() const override { return maxRate_; }

 protected:
  void playBlock() override;
  void dropQueued() override;

 private:
  QByteArray deviceName_;
  RenderCallback render_;
  OutputFormat format_;
  snd_pcm_t* pcm_ = nullptr;
  std::vector<float> period_;
  int periodFrames_ = 0;
  int maxRate_ = 192000;
};

}  // namespace platform::audio
