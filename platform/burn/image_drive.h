#pragma once
// A drive of our own that burns into a disc image: a cue sheet and the raw
// CD audio it names (".bin" beside it, 16-bit little-endian stereo, every
// track padded to whole sectors). libburn's file drives refuse audio tracks;
// this one lets tests and the user's walk burn without a burner, and the
// image can be read back with cd-info and cd-paranoia, or burnt later.
//
// The image is a blank while neither file exists; once written it is a
// finished disc. The write goes to ".part" files that replace nothing until
// every sector is there; a cancel or failure removes them.

#include "platform/burn/burn_drive.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::burn {

class ImageDrive : public BurnDrive {
 public:
  // 80 minutes, as a CD-R 80 holds.
  static constexpr std::int64_t kDefaultCapacity = 80 * 60 * 75;

  // CuePath: the cue sheet to write; the .bin takes its name with ".bin".
  explicit ImageDrive(QString cuePath, std::int64_t capacitySectors = kDefaultCapacity);
  ~ImageDrive() override;

  const QString& CuePath() const { return cuePath_; }
  QString BinPath() const;

  QString Vendor() const override;
  QString Product() const override;
  QString Revision() const override;
  bool CanWrite() const override { return true; }
  bool SupportsMode(WriteMode) const override { return true; }
  // Offered as a real drive would, and kept to while writing (0: as fast as it decodes).
  std::vector<WriteSpeed> WriteSpeeds() override;
  DiscState Disc() override;
  bool StartWrite(const std::vector<TrackToWrite>& tracks, WriteMode mode, int speed, QString* error) override;
  WriteStatus Poll() override;
  void Cancel() override;

  // The cue sheet for tracks of these sectors; TAO leaves the 2-second gap
  // before every track after the first.
  static QString CueSheet(const QString& binName, const std::vector<std::int64_t>& sectors, WriteMode mode);

 private:
  void Write(std::vector<TrackToWrite> tracks, WriteMode mode);
  void JoinWriter();

  QString cuePath_;
  std::int64_t capacity_;
  std::thread writer_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<std::int64_t> bytesDone_{0};
  std::int64_t bytesTotal_ = 0;
  int speed_ = 0;  // kB/s
  std::mutex resultLock_;
  bool succeeded_ = false;
  QString error_;
};

}  // namespace platform::burn
