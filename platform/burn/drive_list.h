#pragma once
// The burner's root: the drives that can burn audio CDs. The scan runs once,
// on a thread of its own, started early (the program's start-up does not
// wait for it); the first list waits for it, later lists reuse it.
//
// Besides libburn's drives, the list holds the drives the user may not open
// (with the reason) and, when ORBELANTO_BURN_IMAGE names a cue sheet, an
// image drive that burns into that file (tests and the user's walk burn
// there; a real burner is not needed).

#include "platform/burn/burn_drive.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::burn {

using DriveSet = std::vector<std::shared_ptr<BurnDrive>>;

inline constexpr char kImageDriveVariable[] = "ORBELANTO_BURN_IMAGE";

// Starts the scan unless it runs or ran. Thread-safe.
void StartDriveScan();
bool DriveScanDone();
// Replaces the scan (tests): every later list takes Source's drives. An
// empty source brings the scan back.
void SetDriveSource(std::function<DriveSet()> source);

class DriveList {
 public:
  // The drives, once the scan has ended (WhileWaiting, when given, is
  // called every few milliseconds meanwhile, to keep a window painting).
  // Null when nothing can burn here at all: libburn cannot start and no
  // image drive is named.
  static std::unique_ptr<DriveList> Create(const std::function<void()>& whileWaiting = {});

  int Count() const { return int(drives_.size()); }
  std::shared_ptr<BurnDrive> Item(int index) const;

 private:
  explicit DriveList(DriveSet drives) : drives_(std::move(drives)) {}
  DriveSet drives_;
};

}  // namespace platform::burn
