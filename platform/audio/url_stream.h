#pragma once
// A decode stream over a network address (http, https, mms). A reader thread
// decodes ahead into a buffer of kConfigNetBuffer ms; reads deliver nothing
// until kConfigNetPreBuffer percent of it is full, again after every underrun.
// ICY meta data is watched on the reader thread and handed to the meta sync.

#include "platform/audio/decode_stream.h"
#include "platform/audio/ffmpeg_decoder.h"
#include "platform/audio/sample_ring.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::audio {

class UrlStream : public DecodeStream {
 public:
  // Connects on the calling thread (bounded by kConfigNetTimeout; Abort, when
  // set, ends the wait). Null with the thread's last error set on failure.
  static std::unique_ptr<UrlStream> open(const QString& address, const SampleFormat& wanted,
                                         const std::atomic<bool>* abort = nullptr);
  ~UrlStream() override;

  StreamInfo info() const override;
  std::int64_t read(void* buffer, std::int64_t length) override;
  StreamActivity activity() const override;
  std::int64_t length() const override { return -1; }
  std::int64_t position() const override;
  bool setPosition(std::int64_t position) override;
  QList<QByteArray> tags(TagKind kind) const override;
  void setMetaSync(std::function<void(const QByteArray& meta)> sync) override;

 private:
  UrlStream() = default;
  void run();
  void watchMeta();

  FfmpegDecoder decoder_;
  SampleRing<std::uint8_t> ring_;  // one "sample" per byte, a frame per row
  std::int64_t preBufferFrames_ = 0;
  std::atomic<bool> quit_{false};
  std::atomic<bool> sourceEnded_{false};
  std::atomic<bool> buffering_{true};
  std::int64_t readFrames_ = 0;

  mutable std::mutex metaMutex_;
  QByteArray meta_;
  QByteArray icyHeaders_;
  QByteArray mimeType_;
  std::function<void(const QByteArray&)> metaSync_;

  std::thread reader_;
};

// The FFmpeg addresses tried for Address and the protocols they may use;
// empty for a scheme other than http, https or mms (mms, mmsh, mmst).
struct NetworkAddress {
  QList<QByteArray> urls;
  QByteArray whitelist;
};
NetworkAddress ResolveNetworkAddress(const QString& address);

}  // namespace platform::audio
