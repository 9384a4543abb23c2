#pragma once
// CD drives whose device the user may not open: libburn's scan passes over
// them in silence, so they are listed here with the reason, and the burn
// dialog says it instead of showing no drive at all.

#include "platform/burn/burn_drive.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform::burn {

// A drive the user has no access to: it is listed, cannot write, and says why.
class InaccessibleDrive : public BurnDrive {
 public:
  InaccessibleDrive(QString device, QString vendor, QString product, QString revision, QString problem);

  QString Vendor() const override { return vendor_; }
  QString Product() const override { return product_; }
  QString Revision() const override { return revision_; }
  bool CanWrite() const override { return false; }
  QString AccessProblem() const override { return problem_; }
  bool SupportsMode(WriteMode) const override { return false; }
  std::vector<WriteSpeed> WriteSpeeds() override { return {}; }
  DiscState Disc() override { return {}; }
  bool StartWrite(const std::vector<TrackToWrite>&, WriteMode, int, QString* error) override;
  WriteStatus Poll() override { return {}; }
  void Cancel() override {}

 private:
  QString device_;
  QString vendor_;
  QString product_;
  QString revision_;
  QString problem_;
};

// What the user is told about Device that open() refused with Errno; Group
// is the group that owns the device (empty when unknown).
QString AccessProblemText(const QString& device, int errorNumber, const QString& group);

// The CD devices of DeviceFolder ("sr0", "sr1" ...) that cannot be opened for
// reading and writing, leaving out the addresses of Known (found by libburn).
// Their names come from SysFolder's block devices, which anyone may read.
std::vector<std::shared_ptr<BurnDrive>> InaccessibleDrives(const QString& deviceFolder, const QString& sysFolder,
                                                           const std::vector<QByteArray>& known);

}  // namespace platform::burn
