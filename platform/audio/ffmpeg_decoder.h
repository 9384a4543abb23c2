#pragma once
// One audio stream of a file or a network address, demuxed and decoded by
// FFmpeg and converted to the wanted sample format. FFmpeg's own trimming
// of encoder delay and padding (LAME headers, MP4 edit lists) is kept, so
// albums join without a gap. Not thread-safe: one thread reads at a time.

#include "platform/audio/decode_stream.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace platform::audio {

class FfmpegDecoder {
 public:
  struct Options {
    QByteArray url;                   // with its protocol ("file:/music/a.mp3")
    QByteArray protocolWhitelist;     // the only protocols FFmpeg may use
    bool network = false;
    int timeoutMs = 5000;             // connect and read timeout (network)
    const std::atomic<bool>* abort = nullptr;  // set: every blocking call returns
    SampleFormat wanted;
  };

  FfmpegDecoder();
  ~FfmpegDecoder();
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  // An AudioError code; kErrorNone when the stream is ready to read.
  int open(const Options& options);
  // Asks blocking calls on any thread to return (the close of a stream).
  void interrupt() { interrupted_ = true; }

  const SampleFormat& format() const { return format_; }
  // Decodes up to Frames frames into Out; fewer only at the end.
  std::int64_t read(std::uint8_t* out, std::int64_t frames);
  bool ended() const { return eof_ && pendingFrames() == 0; }

  std::int64_t lengthFrames() const { return lengthFrames_; }
  std::int64_t positionFrames() const { return positionFrames_; }
  bool seek(std::int64_t frame);

  // The HTTP layer's ICY headers and newest meta-data packet, as FFmpeg keeps them.
  QByteArray icyHeaders() const;
  QByteArray icyPacket() const;
  QByteArray mimeType() const;

 private:
  static int interruptCallback(void* self);
  bool decodeMore();
  bool receiveFrames();
  void convert(const AVFrame* frame);
  bool resetResampler(const AVFrame* frame);
  void flushResampler();
  void reservePending(std::int64_t frames);
  std::int64_t pendingFrames() const { return pendingEnd_ - pendingStart_; }
  QByteArray option(const char* name) const;
  void closeAll();

  Options options_;
  SampleFormat format_;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* swr_ = nullptr;
  int streamIndex_ = -1;
  int swrInRate_ = 0;
  int swrInFormat_ = -1;
  int swrInChannels_ = 0;
  std::atomic<bool> interrupted_{false};

  std::vector<std::uint8_t> pending_;  // converted frames not yet read
  std::int64_t pendingStart_ = 0;
  std::int64_t pendingEnd_ = 0;

  bool inputEnded_ = false;
  bool eof_ = false;
  std::int64_t lengthFrames_ = -1;
  std::int64_t positionFrames_ = 0;
  std::int64_t seekTarget_ = -1;  // frames to drop after a seek land before it
};

}  // namespace platform::audio
