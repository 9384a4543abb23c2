#pragma once
// A drive that writes audio CDs: a real burner through libburn, or the image
// drive that writes a cue sheet and its .bin file. The burner (audio_burner.h)
// checks the disc and the tracks first, then starts the write and polls it
// from the main thread until it has ended.

#include <QString>

#include <cstdint>
#include <vector>

namespace platform::burn {

enum class WriteMode { Sao, Tao };

// A write speed as the drive offers it: Value in kB/s (1000 bytes a second)
// is what the write takes; Shown is Value in multiples of CD speed (176.4 kB/s).
struct WriteSpeed {
  double shown = 0;
  int value = 0;
};
inline constexpr double kCdSpeedKBs = 176.4;

// The disc in the drive. Kind: 4 a CD-R, 8 a CD-RW, 0 no disc, 1 a pressed CD,
// 16 any other medium (DVD, BD). Count: the sessions on it (0 on a blank).
// Writable: a blank that can be written from its start. FreeSectors: the
// sectors of 2352 bytes the blank holds.
struct DiscState {
  int kind = 0;
  int count = 0;
  bool writable = false;
  std::int64_t freeSectors = 0;
};
inline constexpr int kDiscNone = 0;
inline constexpr int kDiscPressed = 1;
inline constexpr int kDiscCdR = 4;
inline constexpr int kDiscCdRw = 8;
inline constexpr int kDiscOther = 16;

// One track as it goes to the disc: the file and its measure in CD frames.
struct TrackToWrite {
  QString file;
  std::int64_t cdFrames = 0;
};

struct WriteStatus {
  bool running = false;
  std::int64_t bytesDone = 0;
  std::int64_t bytesTotal = 0;
  bool succeeded = false;  // once it is no longer running
  QString error;           // why it did not succeed
};

class BurnDrive {
 public:
  virtual ~BurnDrive() = default;

  // The texts the drive list shows as "vendor:product revision".
  virtual QString Vendor() const = 0;
  virtual QString Product() const = 0;
  virtual QString Revision() const = 0;
  QString Text() const { return Vendor() + QLatin1Char(':') + Product() + QLatin1Char(' ') + Revision(); }

  // The drive can write CD-R or CD-RW discs (and may be opened).
  virtual bool CanWrite() const = 0;
  // Why the drive cannot be used, when it cannot (no access to its device).
  virtual QString AccessProblem() const { return {}; }
  virtual bool SupportsMode(WriteMode mode) const = 0;
  // Fastest last; empty when the drive tells none.
  virtual std::vector<WriteSpeed> WriteSpeeds() = 0;
  virtual DiscState Disc() = 0;

  // Starts writing Tracks as one session; false, with Error set, when the
  // write was refused before its first sector. Speed in kB/s, 0 the fastest.
  virtual bool StartWrite(const std::vector<TrackToWrite>& tracks, WriteMode mode, int speed, QString* error) = 0;
  // Where a started write stands; called from the thread that started it.
  virtual WriteStatus Poll() = 0;
  // Asks a running write to end; Poll reports its end.
  virtual void Cancel() = 0;
};

}  // namespace platform::burn
