#pragma once
// TBassPlayer: plays one song file or one radio stream at a time. Songs are
// decode streams; the engine's ring feeds the chosen output. When a song
// runs out, OnPlayNext fires on the engine thread; a Play from its handler
// joins the next song sample-exactly, without touching the output.
//
// Threads: every operation is for the main thread (the one that created the
// player), except Play from inside OnPlayNext. Events fire on the thread that
// caused them when that is the main thread; OnPlayNext fires on the engine
// thread; every other event from another thread (OnPlayLoad and OnPlayBegin of
// a Play inside OnPlayNext, web data from the network thread, error messages)
// is posted to the main thread and never waited for.

#include "media/playback/playback_engine.h"
#include "media/playback/update_thread.h"

#include "platform/audio/audio_output.h"
#include "platform/audio/output_drivers.h"
#include "platform/audio/output_history.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace media::playback {

enum TdaStatus { daStopped, daPlaying, daPaused, daEdit };
enum TdaType { daNone, daFile, daUrl };

// The player settings' shared mode for driver 1 (exclusive when false).
inline std::atomic<bool> WasapiShared{false};

class TBassPlayer {
 public:
  using TNotifyEvent = std::function<void(TBassPlayer* sender)>;
  // Kind (WebDataKind) and text of PlayerWebDataMessage; the text is the handler's copy.
  using TWebDataEvent = std::function<void(int kind, const QString& text)>;
  // Makes the output for a driver and device; the default makes the real ones.
  using OutputFactory = std::function<std::unique_ptr<platform::audio::AudioOutput>(int driver, int device)>;

  explicit TBassPlayer(OutputFactory factory = {});
  ~TBassPlayer();
  TBassPlayer(const TBassPlayer&) = delete;
  TBassPlayer& operator=(const TBassPlayer&) = delete;

  // ---- playing ---------------------------------------------------------------
  bool Play(const QString& link);
  void Pause();
  void Stop();
  // Releases the file (for a tag write) keeping the place; StartPlaying resumes.
  void StopPlaying();
  void StartPlaying();
  // Applies changed output settings: when the driver, device, rate or ALSA
  // mode differs from what the output was built with, the output is rebuilt
  // and what played goes on from its place (a station starts again); else
  // Value true waits 100 ms with messages pumped.
  void Reset(bool value);
  // The output settings differ from those the output was built with (own helper).
  bool OutputChangePending() const;
  // The last build could not open the chosen device and plays on the driver's
  // default device instead (own helper).
  bool OutputFellBack() const { return outputFellBack_; }
  void DoInitialize();
  void UnInitialize();
  // The audio layer's error code of the last Play that did not start
  // (platform::audio::kErrorNone after one that did).
  int LastError() const { return lastError_; }
  // The song ran out and everything queued has been played (own helper).
  bool OutputDrained() const { return engine_.drained(); }
  // One tick of Updater: with a song playing and the display not stopped,
  // the visualisation frame, then OnPlayStatus; nothing otherwise.
  void StatusTick();

  // ---- properties --------------------------------------------------------------
  int Volume() const { return FVolume; }
  void SetVolume(int value);
  QString Filename() const;
  void SetFilename(const QString& value);
  // Milliseconds heard of the current song.
  std::int64_t Position() const;
  void SetPosition(std::int64_t ms);
  int DevicesCount() const { return FDevicesCount; }
  int DeviceIndex() const { return FDeviceIndex; }
  void SetDeviceIndex(int value);
  // In Hz; SetSamplesPerSec takes the settings page's index.
  int SamplesPerSec() const { return FSamplesPerSec; }
  void SetSamplesPerSec(int index);
  int PreferedDriver() const { return FPreferedDriver; }
  // An absent driver gives 0. A change rebuilds the device list (DeviceIndex
  // the driver's default) and leaves the output to the next Reset.
  void SetPreferedDriver(int value);

  // ---- visualisation data (the update thread reads these) ---------------------------
  // The newest Frames stereo float frames played (interleaved).
  void GetOutputData(float* out, int frames) const;
  // 256 magnitudes of a 512-point FFT of the newest audio.
  bool GetOutputFFT(float magnitudes[256]) const;
  // Peak of the last 20 ms: left 0..32768 in the low word, right in the high word.
  std::uint32_t GetOutputLevel() const;

  // ---- public fields ---------------------------------------------------------------
  std::atomic<std::uint32_t> Duration{0};  // ms of the open file, 0 for streams
  TdaStatus Edit = daStopped;
  std::atomic<TdaStatus> Status{daStopped};
  std::atomic<TdaType> PlayType{daNone};
  QStringList Devices;
  std::atomic<bool> StopDisplay{false};
  // Ticks every 25 ms from Play and StartPlaying until Stop, StopPlaying or a seek.
  TBASSUpdateThread Updater{this};
  // Output drivers 1 (ALSA) and 2 (JACK) are present.
  bool HasWASAPI = false;
  bool HasASIO = false;

  // ---- events ------------------------------------------------------------------------
  TNotifyEvent OnPlayStatus;
  TNotifyEvent OnPlayPause;
  TNotifyEvent OnPlayBegin;
  TNotifyEvent OnPlayLoad;
  TNotifyEvent OnPlayNext;
  TNotifyEvent OnEndPlay;
  TWebDataEvent OnPlayerWebData;

 private:
  // ---- events and threads (bass_player_events.cpp) ----
  bool onMainThread() const;
  void fire(TNotifyEvent TBassPlayer::*event);
  void postWebData(int kind, const QString& text);
  void showError(const QString& text);

  // ---- streams (bass_player.cpp) ----
  bool openLink(const QString& link);
  void sendStreamTags(platform::audio::DecodeStream& stream);
  void onSourceEnded(std::uint64_t generation);

  // ---- output (bass_player_output.cpp) ----
  struct OutputChoice {
    int driver = -1;
    int device = 0;
    int rate = 0;
    bool shared = false;  // ALSA's shared mode
    bool operator==(const OutputChoice&) const = default;
  };
  OutputChoice wantedOutput() const;
  void buildDeviceList();
  std::unique_ptr<platform::audio::AudioOutput> makeOutput(int device);
  int deviceMaxRate();
  void rebuildOutput();
  // Opens File as the song at Frame and plays on in Status; false when it does not open.
  bool resumeFileAt(const QString& file, std::int64_t frame, TdaStatus status);

  OutputFactory factory_;
  std::unique_ptr<QObject> mainThreadContext_;  // lives on the main thread; posted events go through it
  std::atomic<bool> abortOpen_{false};
  std::atomic<int> lastError_{0};
  // Held by every change of the song or the state, so that the engine
  // thread's start of the next song and the main thread's stop never
  // interleave (a stop could otherwise be undone by the next song).
  // Recursive: handlers fired on the main thread may call back in.
  std::recursive_mutex transportMutex_;

  mutable std::mutex filenameMutex_;
  QString FFilename;
  int FVolume = 100;
  bool FChangeReset = false;
  std::int64_t FEditPosition = 0;  // frames heard when StopPlaying released the file
  int FSamplesPerSec = 44100;
  int FPreferedDriver = 0;
  int FDeviceIndex = -1;
  int FDevicesCount = 0;
  OutputChoice builtOutput_;  // the settings the output was built with
  bool outputFellBack_ = false;
  mutable std::mutex spectrumMutex_;
  std::unique_ptr<platform::audio::Spectrum512> spectrum_;
  // Last: its thread calls back into the player, so it goes first.
  PlaybackEngine engine_;
};

}  // namespace media::playback
