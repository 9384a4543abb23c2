/*
 * Opens a file or address with FFmpeg, picks its best audio stream and turns its packets into
 * interleaved frames of the wanted rate, channel count and sample type. read takes frames from a
 * pending buffer of converted frames. When that buffer is empty, decodeMore reads packets and
 * feeds the decoder, and receiveFrames hands each decoded frame to convert, which resamples it
 * into the buffer. seek clears the decoder, the resampler and the buffer, and sets a target so
 * convert drops frames that land before it. The interrupt callback is polled by FFmpeg during
 * blocking I/O and ends those calls once interrupt() or the caller's abort flag is set.
 */
#include "platform/audio/ffmpeg_decoder.h"

#include "platform/audio/audio_errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

// Channel counts above this are capped in open, whatever was asked for or the codec has.
constexpr int kMaxChannels = 8;

// Maps an FFmpeg error from opening or probing to an AudioError code. Interrupt, timeout, bad data
// and unknown protocol are told apart first. For a network address, an invalid argument means the
// address is bad, and anything else means the network failed.
int mapOpenError(int averror, bool network) {
  if (averror == AVERROR_EXIT) return kErrorInterrupted;
  if (averror == AVERROR(ETIMEDOUT)) return kErrorTimeout;
  if (averror == AVERROR_INVALIDDATA) return kErrorFileFormat;
  if (averror == AVERROR_PROTOCOL_NOT_FOUND) return kErrorAddress;
  if (network) return averror == AVERROR(EINVAL) ? kErrorAddress : kErrorNoNetwork;
  // The file exists (the caller checked): only refusing to open it is an
  // open error; anything else means it holds no audio FFmpeg knows.
  if (averror == AVERROR(ENOENT) || averror == AVERROR(EACCES) || averror == AVERROR(EISDIR)) return kErrorFileOpen;
  return kErrorFileFormat;
}

// The uninit comes first so that a layout already holding data is released before the default for
// Channels replaces it.
void setDefaultLayout(AVChannelLayout* layout, int channels) {
  av_channel_layout_uninit(layout);
  av_channel_layout_default(layout, channels);
}

}  // namespace

FfmpegDecoder::FfmpegDecoder() = default;

FfmpegDecoder::~FfmpegDecoder() { closeAll(); }

// Each free call takes a pointer to the pointer and nulls it, so calling this on a fresh instance
// or a second time frees nothing twice.
void FfmpegDecoder::closeAll() {
  swr_free(&swr_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  if (fmt_) avformat_close_input(&fmt_);
}

// Returning 1 makes FFmpeg's blocking call give up with AVERROR_EXIT, which mapOpenError turns
// into kErrorInterrupted.
int FfmpegDecoder::interruptCallback(void* self) {
  auto* d = static_cast<FfmpegDecoder*>(self);
  return d->interrupted_.load() || (d->options_.abort && d->options_.abort->load()) ? 1 : 0;
}

// Returns kErrorNone with the format and length ready to use. On a failure it returns the mapped
// code and leaves whatever was already allocated for closeAll, which the next open or the
// destructor calls.
int FfmpegDecoder::open(const Options& options) {
  closeAll();
  options_ = options;
  fmt_ = avformat_alloc_context();
  if (!fmt_) return kErrorUnknown;
  // This is set before avformat_open_input so that even connecting can be interrupted.
  fmt_->interrupt_callback.callback = &FfmpegDecoder::interruptCallback;
  fmt_->interrupt_callback.opaque = this;

  AVDictionary* dict = nullptr;
  av_dict_set(&dict, "protocol_whitelist", options.protocolWhitelist.constData(), 0);
  if (options.network) {
    // FFmpeg takes these timeouts in microseconds, so 5000 ms gives "5000000". Both rw_timeout and
    // the protocol's own timeout are set. Reconnects are allowed with at most 2 s between tries,
    // and icy asks for the stream meta-data that icyHeaders and icyPacket read later.
    QByteArray micros = QByteArray::number(qint64(options.timeoutMs) * 1000);
    av_dict_set(&dict, "rw_timeout", micros.constData(), 0);
    av_dict_set(&dict, "timeout", micros.constData(), 0);
    av_dict_set(&dict, "reconnect", "1", 0);
    av_dict_set(&dict, "reconnect_streamed", "1", 0);
    av_dict_set(&dict, "reconnect_on_network_error", "1", 0);
    av_dict_set(&dict, "reconnect_delay_max", "2", 0);
    av_dict_set(&dict, "icy", "1", 0);
    av_dict_set(&dict, "user_agent", "orbelanto 2012", 0);
  }
  // A function-local static runs the lambda once per process, so the global log level is set by
  // the first open only.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_ERROR);  // FFmpeg's warnings about odd files are not ours to print
    return true;
  }();
  (void)quiet;
  int r = avformat_open_input(&fmt_, options.url.constData(), nullptr, &dict);
  av_dict_free(&dict);
  if (r < 0) {
    // On failure avformat_open_input frees the context itself; nulling fmt_ keeps closeAll from
    // closing it a second time.
    fmt_ = nullptr;  // freed by avformat_open_input
    return mapOpenError(r, options.network);
  }
  // A failed probe is tolerated, since the stream may still decode, unless it was interrupted or
  // timed out.
  r = avformat_find_stream_info(fmt_, nullptr);
  if (r < 0 && (r == AVERROR_EXIT || r == AVERROR(ETIMEDOUT))) return mapOpenError(r, options.network);

  const AVCodec* decoder = nullptr;
  // Picks the best audio stream and its decoder; a negative result is an error code. Every other
  // stream is discarded so the demuxer skips its packets.
  streamIndex_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (streamIndex_ < 0) return streamIndex_ == AVERROR_DECODER_NOT_FOUND ? kErrorCodec : kErrorFileFormat;
  for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
    if (int(i) != streamIndex_) fmt_->streams[i]->discard = AVDISCARD_ALL;
  }
  AVStream* stream = fmt_->streams[streamIndex_];
  codec_ = avcodec_alloc_context3(decoder);
  if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) return kErrorCodec;
  codec_->pkt_timebase = stream->time_base;
  if (avcodec_open2(codec_, decoder, nullptr) < 0) return kErrorCodec;
  if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0) return kErrorFormat;

  // A wanted value of 0 or less keeps the source's own. For example, wanted 0 Hz and 2 channels on
  // a 44100 Hz 6-channel file gives 44100 Hz stereo, and the resampler mixes the channels down.
  format_.rate = options.wanted.rate > 0 ? options.wanted.rate : codec_->sample_rate;
  format_.channels = std::min(options.wanted.channels > 0 ? options.wanted.channels : codec_->ch_layout.nb_channels,
                              kMaxChannels);
  format_.floatSamples = options.wanted.floatSamples;

  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!frame_ || !packet_) return kErrorUnknown;

  // Network streams keep lengthFrames_ at -1, which makes seek refuse them. The stream's duration
  // is preferred, rescaled to frames at the output rate. Otherwise the container's duration in
  // AV_TIME_BASE units is used: 180000000 microseconds at 44100 Hz gives 7938000 frames.
  if (!options.network) {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
      lengthFrames_ = av_rescale_q(stream->duration, stream->time_base, AVRational{1, format_.rate});
    } else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0) {
      lengthFrames_ = av_rescale(fmt_->duration, format_.rate, AV_TIME_BASE);
    }
  }
  return kErrorNone;
}

// Builds a resampler from the frame's rate, sample format and channel count to the output format.
// It records those three values so that convert rebuilds the resampler only when a frame differs.
// It returns false, with no resampler, when FFmpeg refuses the conversion.
bool FfmpegDecoder::resetResampler(const AVFrame* frame) {
  swr_free(&swr_);
  AVChannelLayout in{};
  // An unspecified or invalid layout is replaced by FFmpeg's default for its channel count, so the
  // resampler can still map the channels.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0) {
    setDefaultLayout(&in, frame->ch_layout.nb_channels);
  } else {
    av_channel_layout_copy(&in, &frame->ch_layout);
  }
  AVChannelLayout out{};
  setDefaultLayout(&out, format_.channels);
  int r = swr_alloc_set_opts2(&swr_, &out, format_.floatSamples ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16,
                              format_.rate, &in, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (r < 0 || swr_init(swr_) < 0) {
    swr_free(&swr_);
    return false;
  }
  swrInRate_ = frame->sample_rate;
  swrInFormat_ = frame->format;
  swrInChannels_ = frame->ch_layout.nb_channels;
  return true;
}

// Makes room after pendingEnd_ for Frames more frames. An empty buffer is rewound to 0. Unread
// frames are moved to the front only when the buffer would otherwise have to grow, and this
// function only ever enlarges the vector.
void FfmpegDecoder::reservePending(std::int64_t frames) {
  const std::int64_t bpf = format_.bytesPerFrame();
  if (pendingStart_ == pendingEnd_) pendingStart_ = pendingEnd_ = 0;
  std::size_t need = std::size_t((pendingEnd_ + frames) * bpf);
  if (need > pending_.size() && pendingStart_ > 0) {
    std::memmove(pending_.data(), pending_.data() + pendingStart_ * bpf, std::size_t(pendingFrames() * bpf));
    pendingEnd_ -= pendingStart_;
    pendingStart_ = 0;
    need = std::size_t((pendingEnd_ + frames) * bpf);
  }
  if (need > pending_.size()) pending_.resize(need);
}

// Resamples one decoded frame onto the end of pending_. swr_get_out_samples bounds what the call
// can produce, including input the resampler buffered, and exactly that much room is reserved
// first.
void FfmpegDecoder::convert(const AVFrame* frame) {
  if (frame->nb_samples <= 0) return;
  if (!swr_ || frame->sample_rate != swrInRate_ || frame->format != swrInFormat_ ||
      frame->ch_layout.nb_channels != swrInChannels_) {
    if (!resetResampler(frame)) return;
  }
  const int room = swr_get_out_samples(swr_, frame->nb_samples);
  if (room <= 0) return;
  reservePending(room);
  std::uint8_t* out = pending_.data() + pendingEnd_ * format_.bytesPerFrame();
  int got = swr_convert(swr_, &out, room, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return;

  // After a seek, frames before seekTarget_ are dropped by advancing pendingStart_. For example, a
  // frame starting at 1000 with a target of 1500 and 1152 frames converted drops 500 and clears
  // the target. A frame lying wholly before the target keeps the target set. A frame without a
  // timestamp drops nothing and clears it.
  std::int64_t drop = 0;
  if (seekTarget_ >= 0) {
    // After a seek the demuxer lands on a packet at or before the target.
    AVStream* stream = fmt_->streams[streamIndex_];
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
      if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
      std::int64_t start = av_rescale_q(pts, stream->time_base, AVRational{1, format_.rate});
      drop = std::clamp<std::int64_t>(seekTarget_ - start, 0, got);
    }
    if (drop < got) seekTarget_ = -1;
  }
  pendingEnd_ += got;
  pendingStart_ += drop;
}

// Passing no input drains what the resampler still holds; this is called once the decoder has
// ended.
void FfmpegDecoder::flushResampler() {
  if (!swr_) return;
  const int room = swr_get_out_samples(swr_, 0);
  if (room <= 0) return;
  reservePending(room);
  std::uint8_t* out = pending_.data() + pendingEnd_ * format_.bytesPerFrame();
  int got = swr_convert(swr_, &out, room, nullptr, 0);
  if (got > 0) pendingEnd_ += got;
}

// Takes decoded frames until one leaves converted frames pending, then returns true. EAGAIN means
// the decoder needs another packet, so it returns false. Any other result, end of stream or error,
// drains the resampler and marks the end; the result is then true only if frames are still
// pending.
bool FfmpegDecoder::receiveFrames() {
  for (;;) {
    int r = avcodec_receive_frame(codec_, frame_);
    if (r == 0) {
      convert(frame_);
      av_frame_unref(frame_);
      if (pendingFrames() > 0) return true;
      continue;
    }
    if (r == AVERROR(EAGAIN)) return false;
    // The decoder is drained (or broken): what it held is out.
    flushResampler();
    eof_ = true;
    return pendingFrames() > 0;
  }
}

// Alternates between reading packets and receiving frames until frames are pending (true) or the
// stream has ended (false). Once input ends, a null packet flushes the decoder.
bool FfmpegDecoder::decodeMore() {
  if (!codec_ || eof_) return false;
  for (;;) {
    if (receiveFrames()) return true;
    if (eof_) return false;
    if (inputEnded_) {
      // Sending the flush packet twice is refused; the decoder then reports EOF.
      if (avcodec_send_packet(codec_, nullptr) < 0) {
        flushResampler();
        eof_ = true;
        return pendingFrames() > 0;
      }
      continue;
    }
    int r = av_read_frame(fmt_, packet_);
    // EAGAIN from the demuxer means no data yet, and the read is retried at once.
    if (r == AVERROR(EAGAIN)) continue;
    if (r < 0) {
      // Any read error counts as the end of input, and the decoder is flushed.
      inputEnded_ = true;
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == streamIndex_) avcodec_send_packet(codec_, packet_);  // a bad packet is skipped
    av_packet_unref(packet_);
  }
}

// Copies pending frames, decoding more whenever they run out, and stops short only when decodeMore
// reports the end. positionFrames_ advances by the frames actually delivered.
std::int64_t FfmpegDecoder::read(std::uint8_t* out, std::int64_t frames) {
  const std::int64_t bpf = format_.bytesPerFrame();
  std::int64_t done = 0;
  while (done < frames) {
    if (pendingFrames() == 0 && !decodeMore()) break;
    std::int64_t n = std::min(frames - done, pendingFrames());
    std::memcpy(out + done * bpf, pending_.data() + pendingStart_ * bpf, std::size_t(n * bpf));
    pendingStart_ += n;
    done += n;
  }
  positionFrames_ += done;
  return done;
}

// Fails when no length is known. The frame is clamped to the length and turned into a stream
// timestamp offset by the start time: frame 88200 at 44100 Hz in a 1/1000 time base gives 2000.
// The seek may land at or before ts. The decoder, resampler, pending frames and end flags are
// reset, and convert then drops frames up to the target.
bool FfmpegDecoder::seek(std::int64_t frame) {
  if (!fmt_ || lengthFrames_ < 0) return false;
  frame = std::clamp<std::int64_t>(frame, 0, lengthFrames_);
  AVStream* stream = fmt_->streams[streamIndex_];
  std::int64_t ts = av_rescale_q(frame, AVRational{1, format_.rate}, stream->time_base);
  if (stream->start_time != AV_NOPTS_VALUE) ts += stream->start_time;
  if (avformat_seek_file(fmt_, streamIndex_, INT64_MIN, ts, ts, 0) < 0) return false;
  avcodec_flush_buffers(codec_);
  swr_free(&swr_);
  pendingStart_ = pendingEnd_ = 0;
  inputEnded_ = eof_ = false;
  seekTarget_ = frame;
  positionFrames_ = frame;
  return true;
}

// Reads a string option from the I/O context or its children. The result is empty when no input is
// open, the option is unknown or it has no value. av_opt_get allocates the string, which is freed
// after copying.
QByteArray FfmpegDecoder::option(const char* name) const {
  if (!fmt_ || !fmt_->pb) return {};
  std::uint8_t* value = nullptr;
  QByteArray result;
  if (av_opt_get(fmt_->pb, name, AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
    result = QByteArray(reinterpret_cast<const char*>(value));
  }
  av_free(value);
  return result;
}

QByteArray FfmpegDecoder::icyHeaders() const { return option("icy_metadata_headers"); }
QByteArray FfmpegDecoder::icyPacket() const { return option("icy_metadata_packet"); }
QByteArray FfmpegDecoder::mimeType() const { return option("mime_type"); }

}  // namespace platform::audio
