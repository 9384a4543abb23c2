/*
 * Plays through an ALSA device. ListAlsaDevices finds each card's playback devices, AlsaDeviceName
 * builds the name to open, and AlsaOutput opens it for interleaved 32-bit float frames. The
 * ThreadedOutput thread then calls playBlock, which renders one period and writes it out. close
 * must stop and end that thread before the PCM handle goes.
 */
#include "platform/audio/alsa_output.h"

#include <alsa/asoundlib.h>

#include <cstring>

namespace platform::audio {

QList<AlsaDevice> ListAlsaDevices() {
  QList<AlsaDevice> devices;
  int card = -1;
  // snd_card_next gives -1 after the last card; a card whose control cannot be opened is skipped.
  while (snd_card_next(&card) == 0 && card >= 0) {
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, QByteArray("hw:" + QByteArray::number(card)).constData(), 0) < 0) continue;
    snd_ctl_card_info_t* cardInfo = nullptr;
    snd_ctl_card_info_alloca(&cardInfo);
    if (snd_ctl_card_info(ctl, cardInfo) == 0) {
      int device = -1;
      while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
        snd_pcm_info_t* pcmInfo = nullptr;
        snd_pcm_info_alloca(&pcmInfo);
        snd_pcm_info_set_device(pcmInfo, unsigned(device));
        snd_pcm_info_set_subdevice(pcmInfo, 0);
        snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_PLAYBACK);
        // A device with no playback stream fails here and is left out.
        if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;
        devices.append(AlsaDevice{QByteArray(snd_ctl_card_info_get_id(cardInfo)), device,
                                  QStringLiteral("%1: %2").arg(QString::fromUtf8(snd_ctl_card_info_get_name(cardInfo)),
                                                               QString::fromUtf8(snd_pcm_info_get_name(pcmInfo)))});
      }
    }
    snd_ctl_close(ctl);
  }
  return devices;
}

// For card X, device 0: exclusive gives plughw:CARD=X,DEV=0, shared gives
// plug:'dmix:CARD=X,DEV=0'.
QByteArray AlsaDeviceName(const AlsaDevice& device, bool exclusive) {
  QByteArray where = "CARD=" + device.card + ",DEV=" + QByteArray::number(device.device);
  return exclusive ? "plughw:" + where : "plug:'dmix:" + where + "'";
}

AlsaOutput::AlsaOutput(QByteArray deviceName) : deviceName_(std::move(deviceName)) {}

AlsaOutput::~AlsaOutput() { close(); }

bool AlsaOutput::open(OutputFormat& format, RenderCallback render) {
  // Closing first lets a second open replace the device in use.
  close();
  render_ = std::move(render);
  if (snd_pcm_open(&pcm_, deviceName_.constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    pcm_ = nullptr;
    return false;
  }
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  unsigned rate = unsigned(format.rate);
  // At 44100 Hz a period is 882 frames and the buffer five periods, 4410 frames or 100 ms; ALSA
  // may round both.
  snd_pcm_uframes_t period = snd_pcm_uframes_t(format.rate / 50);  // 20 ms
  snd_pcm_uframes_t buffer = period * 5;
  int dir = 0;
  bool ok = snd_pcm_hw_params_any(pcm_, hw) >= 0 &&
            snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
            snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_FLOAT_LE) >= 0 &&
            snd_pcm_hw_params_set_channels(pcm_, hw, unsigned(format.channels)) >= 0 &&
            snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate, &dir) >= 0 &&
            snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, &dir) >= 0 &&
            snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer) >= 0 && snd_pcm_hw_params(pcm_, hw) >= 0;
  if (ok) {
    unsigned maxRate = 0;
    if (snd_pcm_hw_params_get_rate_max(hw, &maxRate, &dir) >= 0 && maxRate > 0) maxRate_ = int(maxRate);
  }
  // A zero period, as a rate below 50 Hz gives, would leave nothing to write per block, so it is
  // refused.
  if (!ok || period == 0) {
    close();
    return false;
  }
  // The rate ALSA chose goes back to the caller, which must render at it.
  format.rate = int(rate);
  format_ = format;
  periodFrames_ = int(period);
  period_.assign(std::size_t(periodFrames_ * format.channels), 0.0f);
  // The thread starts only once the buffer and format it reads are set.
  startThread();
  return true;
}

void AlsaOutput::close() {
  // The thread is held and ended before the handle closes, so playBlock never writes to a closed
  // PCM.
  stop();
  endThread();
  if (pcm_) snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

void AlsaOutput::playBlock() {
  int got = render_ ? render_(period_.data(), periodFrames_) : 0;
  if (got < 0) got = 0;
  // Frames the callback did not give are zeroed so the device plays silence: with 2 channels and
  // 800 of 882 frames, 164 floats from index 1600 are cleared.
  std::memset(period_.data() + std::size_t(got) * format_.channels, 0,
              std::size_t(periodFrames_ - got) * format_.channels * sizeof(float));
  const float* data = period_.data();
  snd_pcm_sframes_t left = periodFrames_;
  while (left > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, snd_pcm_uframes_t(left));
    if (n < 0) {
      // snd_pcm_recover handles underruns and suspends without printing; when it fails, the rest
      // of the block is dropped.
      if (snd_pcm_recover(pcm_, int(n), 1) < 0) return;
      continue;
    }
    left -= n;
    data += n * format_.channels;
  }
}

void AlsaOutput::dropQueued() {
  if (!pcm_) return;
  // snd_pcm_drop leaves the PCM stopped; snd_pcm_prepare readies it for the next write.
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
}

}  // namespace platform::audio
