#include "media/playback/bass_player.h"

#include "media/playback/stream_metadata.h"
#include "platform/audio/audio_errors.h"
#include "platform/audio/stream_open.h"

#include "core/native_names.h"

#include <algorithm>
#include <cmath>

namespace media::playback {

namespace audio = platform::audio;

namespace {

// Unicode names, decode only, float samples; the retry adds software mixing.
constexpr unsigned kOpenFlags = audio::kUnicode | audio::kStreamDecode | audio::kSampleFloat;
constexpr unsigned kRetryFlags = kOpenFlags | audio::kSampleSoftware;
constexpr int kFrameBytes = PlaybackEngine::kChannels * int(sizeof(float));

QString errorText() {
  return QStringLiteral("Error starting playing with bass error code: %1").arg(audio::ErrorGetCode());
}

}  // namespace

TBassPlayer::TBassPlayer(OutputFactory factory)
    : factory_(std::move(factory)),
      mainThreadContext_(std::make_unique<QObject>()),
      spectrum_(std::make_unique<audio::Spectrum512>()) {
  engine_.OnSourceEnded = [this](std::uint64_t generation) { onSourceEnded(generation); };
  HasWASAPI = audio::DriverPresent(audio::kDriverAlsa);
  HasASIO = audio::DriverPresent(audio::kDriverJack);
  SetVolume(100);
  buildDeviceList();
  DoInitialize();
}

TBassPlayer::~TBassPlayer() {
  // Every tick calls into the player: none may come once it goes.
  Updater.Terminate();
  abortOpen_ = true;
  UnInitialize();
}

// ---- playing ---------------------------------------------------------------------

bool TBassPlayer::openLink(const QString& link) {
  if (!engine_.hasOutput()) DoInitialize();
  const int rate = engine_.rate();
  if (core::IsRegularFilePath(link)) {
    const QByteArray native = core::EncodeFileName(link);
    std::unique_ptr<audio::DecodeStream> stream = audio::StreamCreateFile(native, kOpenFlags, rate, 2);
    if (!stream) stream = audio::StreamCreateFile(native, kRetryFlags, rate, 2);
    if (!stream) {
      showError(errorText());
      return false;
    }
    PlayType = daFile;
    const std::int64_t length = stream->length();
    Duration = length > 0 ? std::uint32_t(std::llround(double(length / kFrameBytes) * 1000.0 / rate)) : 0;
    engine_.setSource(std::move(stream));
    return true;
  }
  // The retry flags change nothing for an address, so a dead station is
  // waited for once, not twice.
  std::unique_ptr<audio::DecodeStream> stream =
      audio::StreamCreateUrl(link, kOpenFlags | audio::kStreamStatus, rate, 2, &abortOpen_);
  if (!stream) return false;
  PlayType = daUrl;
  stream->setMetaSync([this](const QByteArray& meta) {
    if (std::optional<QString> title = StreamTitleOf(meta)) postWebData(kWebStreamTitle, *title);
  });
  sendStreamTags(*stream);
  engine_.setSource(std::move(stream));
  return true;
}

void TBassPlayer::sendStreamTags(audio::DecodeStream& stream) {
  QList<QByteArray> lines = stream.tags(audio::kTagsIcy);
  if (lines.isEmpty()) lines = stream.tags(audio::kTagsHttp);
  for (const WebData& data : WebDataOfHeaders(lines)) postWebData(data.kind, data.text);
  for (const QByteArray& meta : stream.tags(audio::kTagsMeta)) {
    if (std::optional<QString> title = StreamTitleOf(meta)) postWebData(kWebStreamTitle, *title);
  }
}

bool TBassPlayer::Play(const QString& link) {
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  SetFilename(link);
  Duration = 0;
  fire(&TBassPlayer::OnPlayLoad);
  const bool fromEngine = engine_.onEngineThread();
  // From the engine thread the flag was checked clear under the lock; a stop
  // that set it since must still cut this open short.
  if (!fromEngine) abortOpen_ = false;
  // From the main thread the old song stops now and its file is released;
  // from OnPlayNext it has ended and its tail is still to be heard.
  if (!fromEngine) engine_.dropSource();
  const bool opened = openLink(link);
  lastError_ = opened ? audio::kErrorNone : audio::ErrorGetCode();
  if (opened) {
    Status = daPlaying;
    engine_.start();
  } else {
    PlayType = daNone;
    Status = daStopped;
    SetFilename(QString());
    if (!fromEngine) engine_.stop();
  }
  fire(&TBassPlayer::OnPlayBegin);
  // Nothing is left to show after a failed open (the old song was dropped).
  Updater.SetEnabled(opened);
  return opened;
}

void TBassPlayer::onSourceEnded(std::uint64_t generation) {
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  // A stop, or a song started from the main thread, came between the end
  // and here: the next song is no longer wanted.
  if (abortOpen_ || !engine_.isCurrentSource(generation)) return;
  if (OnPlayNext) OnPlayNext(this);
}

void TBassPlayer::Pause() {
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  if (!engine_.hasSource() || Status == daStopped || Status == daEdit) return;
  if (Status == daPlaying) {
    Status = daPaused;
    engine_.pause();
  } else {
    Status = daPlaying;
    engine_.start();
  }
  fire(&TBassPlayer::OnPlayPause);
}

void TBassPlayer::Stop() {
  // Every state stops, the edit state (which has no stream) included.
  // Set first: an address being opened for the next song gives up at once.
  abortOpen_ = true;
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  const bool wasActive = Status != daStopped || engine_.hasSource();
  Updater.SetEnabled(false);
  PlayType = daNone;
  Status = daStopped;
  engine_.stop();
  if (wasActive) fire(&TBassPlayer::OnEndPlay);
  Duration = 0;
  SetFilename(QString());
}

void TBassPlayer::StopPlaying() {
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  // A second call would save daEdit as the status to return to.
  if (Status == daStopped || Status == daEdit) return;
  FEditPosition = engine_.heardFrames();
  Updater.SetEnabled(false);
  engine_.pause();
  engine_.dropSource();
  Edit = Status;
  Status = daEdit;
}

void TBassPlayer::StartPlaying() {
  std::lock_guard<std::recursive_mutex> transport(transportMutex_);
  const QString file = Filename();
  if (Status != daEdit || !core::IsRegularFilePath(file)) return;
  FChangeReset = true;
  // A song that was paused before the tag write stays paused.
  if (!resumeFileAt(file, FEditPosition, Edit)) return;
  StopDisplay = false;
}

bool TBassPlayer::resumeFileAt(const QString& file, std::int64_t frame, TdaStatus status) {
  if (!engine_.hasOutput()) DoInitialize();
  const QByteArray native = core::EncodeFileName(file);
  std::unique_ptr<audio::DecodeStream> stream = audio::StreamCreateFile(native, kOpenFlags, engine_.rate(), 2);
  if (!stream) stream = audio::StreamCreateFile(native, kRetryFlags, engine_.rate(), 2);
  if (!stream) return false;
  PlayType = daFile;
  const std::int64_t length = stream->length() / kFrameBytes;
  const std::int64_t at = length >= 0 ? std::clamp<std::int64_t>(frame, 0, length) : 0;
  if (at > 0) stream->setPosition(at * kFrameBytes);
  engine_.setSource(std::move(stream));
  engine_.setSongBase(at);
  Status = status;
  Updater.SetEnabled(true);
  if (status == daPlaying) engine_.start();
  return true;
}

// ---- properties ----------------------------------------------------------------------

QString TBassPlayer::Filename() const {
  std::lock_guard<std::mutex> lock(filenameMutex_);
  return FFilename;
}

void TBassPlayer::SetFilename(const QString& value) {
  std::lock_guard<std::mutex> lock(filenameMutex_);
  if (FFilename != value) FFilename = value;
}

void TBassPlayer::SetVolume(int value) {
  value = std::clamp(value, 0, 100);
  const float v = float(value) / 100.0f;
  engine_.setGain(v * v);
  FVolume = value;
}

std::int64_t TBassPlayer::Position() const {
  if (!engine_.hasSource()) return 0;
  return engine_.heardFrames() * 1000 / engine_.rate();
}

void TBassPlayer::SetPosition(std::int64_t ms) {
  // Streams and sources of unknown length have nothing to seek in.
  if (!engine_.hasSource() || Duration == 0 || engine_.lengthFrames() < 0) return;
  ms = std::clamp<std::int64_t>(ms, 0, std::int64_t(Duration.load()));
  // A failed jump's message box runs its own event loop: no ticks meanwhile.
  Updater.SetEnabled(false);
  if (!engine_.seek(ms * engine_.rate() / 1000)) showError(errorText());
  Updater.SetEnabled(true);
}

void TBassPlayer::StatusTick() {
  if (!engine_.hasSource() || !Updater.Enabled() || StopDisplay || Status != daPlaying) return;
  // A failed frame is simply not shown; the status still goes out.
  try {
    if (Updater.PaintSpectrum) Updater.PaintSpectrum();
  } catch (...) {
  }
  try {
    if (OnPlayStatus) OnPlayStatus(this);
  } catch (...) {
  }
}

// ---- visualisation data ------------------------------------------------------------------

void TBassPlayer::GetOutputData(float* out, int frames) const { engine_.latestAudio(out, frames); }

bool TBassPlayer::GetOutputFFT(float magnitudes[256]) const {
  float frames[512 * 2];
  engine_.latestAudio(frames, 512);
  std::lock_guard<std::mutex> lock(spectrumMutex_);
  return spectrum_->compute(frames, magnitudes);
}

std::uint32_t TBassPlayer::GetOutputLevel() const {
  const int frames = std::clamp(engine_.rate() / 50, 1, audio::OutputHistory::kFrames);
  std::vector<float> data(std::size_t(frames) * 2);
  engine_.latestAudio(data.data(), frames);
  return audio::PeakLevel(data.data(), frames);
}

}  // namespace media::playback
