/*
 * Resolves a network address into FFmpeg URLs, opens a decoder on the first that connects and
 * starts a reader thread that decodes ahead into a byte ring. The reader thread is the ring's
 * producer and read is its consumer. Read holds back audio until the ring has refilled to the
 * pre-buffer level, both at the start and after each underrun. ICY metadata is compared on the
 * reader thread and passed to the meta sync; metaMutex_ guards it together with the tag strings.
 */
#include "platform/audio/url_stream.h"

#include "platform/audio/audio_config.h"
#include "platform/audio/audio_errors.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform::audio {

namespace {

// Frames decoded per reader pass; a pass starts only when the ring has room for a whole chunk.
constexpr std::int64_t kChunkFrames = 2048;

QList<QByteArray> splitLines(const QByteArray& text) {
  QList<QByteArray> lines;
  for (QByteArray line : text.split('\n')) {
    // Accepts CRLF line ends too; empty lines are left out.
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines.append(line);
  }
  return lines;
}

}  // namespace

NetworkAddress ResolveNetworkAddress(const QString& address) {
  NetworkAddress result;
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return result;
  const QString scheme = url.scheme().toLower();
  // The address without its scheme, so the same host and path can be put behind another scheme.
  const QByteArray rest = url.toEncoded(QUrl::RemoveScheme);  // "//host/path"
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    result.urls = {scheme.toLatin1() + ':' + rest};
    // Redirects may move between http and https; tls and tcp carry them.
    result.whitelist = "http,https,tls,tcp";
  } else if (scheme == QLatin1String("mms") || scheme == QLatin1String("mmsh") || scheme == QLatin1String("mmst")) {
    // Plain mms tries mmsh first and then mmst; mmsh and mmst each keep to their own protocol.
    if (scheme != QLatin1String("mmst")) result.urls.append("mmsh:" + rest);
    if (scheme != QLatin1String("mmsh")) result.urls.append("mmst:" + rest);
    result.whitelist = "mmsh,mmst,http,tcp";
  }
  return result;
}

std::unique_ptr<UrlStream> UrlStream::open(const QString& address, const SampleFormat& wanted,
                                           const std::atomic<bool>* abort) {
  NetworkAddress resolved = ResolveNetworkAddress(address);
  if (resolved.urls.isEmpty()) {
    SetLastError(kErrorAddress);
    return nullptr;
  }
  auto stream = std::unique_ptr<UrlStream>(new UrlStream);
  int error = kErrorNoNetwork;
  for (const QByteArray& url : resolved.urls) {
    FfmpegDecoder::Options options;
    options.url = url;
    options.protocolWhitelist = resolved.whitelist;
    options.network = true;
    options.timeoutMs = GetConfig(kConfigNetTimeout);
    options.abort = abort;
    options.wanted = wanted;
    error = stream->decoder_.open(options);
    // An interrupt means the caller aborted, so no further URL is tried; otherwise the error of
    // the last attempt is the one reported.
    if (error == kErrorNone || error == kErrorInterrupted) break;
  }
  SetLastError(error);
  if (error != kErrorNone) return nullptr;

  const SampleFormat& f = stream->decoder_.format();
  // Buffer length in frames from milliseconds: 5000 ms at 44100 Hz gives 220500 frames.
  const std::int64_t bufferFrames = std::int64_t(GetConfig(kConfigNetBuffer)) * f.rate / 1000;
  // Each ring row is one frame of bytes, so the bytes per frame go where the channel count would.
  stream->ring_.allocate(bufferFrames, f.bytesPerFrame());
  stream->preBufferFrames_ =
      std::min(bufferFrames * GetConfig(kConfigNetPreBuffer) / 100, bufferFrames - kChunkFrames);
  stream->icyHeaders_ = stream->decoder_.icyHeaders();
  stream->mimeType_ = stream->decoder_.mimeType();
  // The first packet is stored so that watchMeta reports only later changes.
  stream->meta_ = stream->decoder_.icyPacket();
  // The thread starts last, once every field it uses is set.
  stream->reader_ = std::thread([s = stream.get()] { s->run(); });
  return stream;
}

UrlStream::~UrlStream() {
  quit_ = true;
  // quit_ ends the loop at its next check; the decoder is interrupted too before the join waits
  // for the thread.
  decoder_.interrupt();
  if (reader_.joinable()) reader_.join();
}

void UrlStream::run() {
  std::vector<std::uint8_t> chunk(std::size_t(kChunkFrames * decoder_.format().bytesPerFrame()));
  while (!quit_) {
    // Polls every 5 ms until a whole chunk fits, so a decoded chunk is never cut short by the
    // ring.
    if (ring_.writable() < kChunkFrames) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    std::int64_t n = decoder_.read(chunk.data(), kChunkFrames);
    if (n > 0) ring_.write(chunk.data(), n);
    watchMeta();
    if (decoder_.ended()) break;
  }
  // Set on quit as well, so read stops waiting for the pre-buffer and activity can report Stopped.
  sourceEnded_ = true;
}

void UrlStream::watchMeta() {
  QByteArray packet = decoder_.icyPacket();
  std::function<void(const QByteArray&)> sync;
  {
    std::lock_guard<std::mutex> lock(metaMutex_);
    // An empty packet or a repeat of the last one is not reported.
    if (packet.isEmpty() || packet == meta_) return;
    meta_ = packet;
    sync = metaSync_;
  }
  // The sync runs on the reader thread outside the lock, so it may call tags without deadlocking.
  if (sync) sync(packet);
}

void UrlStream::setMetaSync(std::function<void(const QByteArray& meta)> sync) {
  std::lock_guard<std::mutex> lock(metaMutex_);
  metaSync_ = std::move(sync);
}

StreamInfo UrlStream::info() const {
  const SampleFormat& f = decoder_.format();
  return StreamInfo{f.rate, f.channels, f.floatSamples ? kSampleFloat : 0u};
}

std::int64_t UrlStream::read(void* buffer, std::int64_t length) {
  const int bpf = decoder_.format().bytesPerFrame();
  if (!buffer || length < bpf) return 0;
  // Read once so that the buffering check and the underrun check below agree.
  const bool ended = sourceEnded_.load();
  if (buffering_) {
    // While buffering, nothing is delivered until the pre-buffer fills, unless the source has
    // ended; then whatever is left is played out.
    if (ring_.readable() < preBufferFrames_ && !ended) return 0;
    buffering_ = false;
  }
  // Length is in bytes and only whole frames are read: 4099 bytes at 4 bytes per frame take at
  // most 1024 frames, returned as 4096 bytes.
  std::int64_t n = ring_.read(static_cast<std::uint8_t*>(buffer), length / bpf);
  if (n == 0 && !ended) buffering_ = true;  // an underrun: fill up again first
  readFrames_ += n;
  return n * bpf;
}

StreamActivity UrlStream::activity() const {
  // Stopped only once the source has ended and the ring is drained.
  if (sourceEnded_ && ring_.readable() == 0) return StreamActivity::Stopped;
  return buffering_ ? StreamActivity::Stalled : StreamActivity::Playing;
}

// Counts bytes delivered, not frames.
std::int64_t UrlStream::position() const { return readFrames_ * decoder_.format().bytesPerFrame(); }

// Seeking is refused on a network stream.
bool UrlStream::setPosition(std::int64_t) {
  SetLastError(kErrorPosition);
  return false;
}

QList<QByteArray> UrlStream::tags(TagKind kind) const {
  std::lock_guard<std::mutex> lock(metaMutex_);
  switch (kind) {
    case kTagsIcy:
      return splitLines(icyHeaders_);
    case kTagsHttp:
      return mimeType_.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{"Content-Type: " + mimeType_};
    case kTagsMeta:
      return meta_.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{meta_};
  }
  return {};
}

}  // namespace platform::audio
