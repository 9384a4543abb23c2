#pragma once
// A decode stream: a source of PCM samples in the format it was opened for.
// Files, network streams and, later, CD tracks implement it; the playback
// engine, the burner's WAV decoder and the converter only read through it.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>

namespace platform::audio {

// ---- open flags (the values callers pass as numbers keep their meaning) ----

inline constexpr unsigned kSampleSoftware = 0x10;   // accepted, no effect: the retry flags
inline constexpr unsigned kSampleFloat = 0x100;     // 32-bit float samples, else 16-bit integers
inline constexpr unsigned kStreamDecode = 0x200000; // every stream decodes only; accepted
inline constexpr unsigned kStreamStatus = 0x800000; // accepted for addresses; no effect
inline constexpr unsigned kUnicode = 0x80000000;    // names are always Unicode; accepted

// Info flag: 8-bit samples (never produced; kept for callers that test it).
inline constexpr unsigned kSample8Bits = 0x1;

// ---- what a stream reports ---------------------------------------------------

// The format of the samples a stream delivers: 0 for Rate or Channels keeps
// the source's own.
struct SampleFormat {
  int rate = 0;
  int channels = 0;
  bool floatSamples = true;
  int bytesPerFrame() const { return channels * (floatSamples ? 4 : 2); }
};

struct StreamInfo {
  int freq = 0;
  int chans = 0;
  unsigned flags = 0;  // kSampleFloat when the samples are floats
};

enum class StreamActivity { Stopped = 0, Playing = 1, Stalled = 2 };

enum TagKind : int {
  kTagsHttp = 3,  // HTTP response headers
  kTagsIcy = 4,   // ICY headers ("icy-name: ...")
  kTagsMeta = 5,  // the newest ICY meta data ("StreamTitle='...';")
};

class DecodeStream {
 public:
  virtual ~DecodeStream() = default;

  virtual StreamInfo info() const = 0;
  // Reads up to Length bytes (whole frames) into Buffer and returns the count:
  // 0 while a network stream buffers and once the stream has ended. Never
  // negative; see ChannelGetData for the form that marks the end with -1.
  virtual std::int64_t read(void* buffer, std::int64_t length) = 0;
  // Playing while data is left, Stalled while a network stream buffers,
  // Stopped once every sample has been read.
  virtual StreamActivity activity() const = 0;
  bool ended() const { return activity() == StreamActivity::Stopped; }

  // Length and position in bytes of the delivered format; -1 when unknown.
  virtual std::int64_t length() const = 0;
  virtual std::int64_t position() const = 0;
  // Seeks to Position bytes (rounded down to a frame); false for a stream
  // that cannot seek or a position outside 0..length.
  virtual bool setPosition(std::int64_t position) = 0;

  // The lines of a tag block (empty when the stream has none).
  virtual QList<QByteArray> tags(TagKind kind) const = 0;
  // Called on the stream's network thread with the new meta data each time
  // it changes. Set before the stream is read; it must not block.
  virtual void setMetaSync(std::function<void(const QByteArray& meta)> sync) { (void)sync; }

  double bytesToSeconds(std::int64_t bytes) const;
};

// Bytes read, or -1 once a stream has ended and nothing more came.
std::int64_t ChannelGetData(DecodeStream& stream, void* buffer, std::int64_t length);

}  // namespace platform::audio
