#pragma once
// A real burner through libburn. The drive is taken (grabbed) only for the
// moment an operation needs it and let go after, so the ripper and other
// programs can open it in between; a write holds it until it has ended.

#include "platform/burn/burn_drive.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// libburn declares its C API in a namespace of its own when C++ includes it.
namespace burn {
struct burn_drive_info;
struct burn_drive;
struct burn_disc;
struct burn_write_opts;
}  // namespace burn

namespace platform::burn {

class CdAudioReader;

class LibburnDrive : public BurnDrive {
 public:
  // What the scan found of a drive.
  struct Found {
    QByteArray address;  // "/dev/sr0"
    QString vendor;
    QString product;
    QString revision;
    bool writesCd = false;
  };
  // Every drive libburn can open (none when libburn cannot start).
  static std::vector<Found> Scan();

  explicit LibburnDrive(Found found);
  ~LibburnDrive() override;

  QString Vendor() const override { return found_.vendor; }
  QString Product() const override { return found_.product; }
  QString Revision() const override { return found_.revision; }
  bool CanWrite() const override { return found_.writesCd; }
  bool SupportsMode(WriteMode) const override { return found_.writesCd; }
  std::vector<WriteSpeed> WriteSpeeds() override;
  DiscState Disc() override;
  bool StartWrite(const std::vector<TrackToWrite>& tracks, WriteMode mode, int speed, QString* error) override;
  WriteStatus Poll() override;
  void Cancel() override;

 private:
  bool Grab(bool load, QString* error);
  void Release();
  void FreeWrite();

  Found found_;
  ::burn::burn_drive_info* infos_ = nullptr;
  ::burn::burn_drive* drive_ = nullptr;
  ::burn::burn_disc* disc_ = nullptr;
  ::burn::burn_write_opts* opts_ = nullptr;
  std::vector<std::shared_ptr<CdAudioReader>> readers_;
  std::int64_t bytesTotal_ = 0;
  bool writing_ = false;
};

}  // namespace platform::burn
