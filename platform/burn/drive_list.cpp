/*
 * Runs the drive scan once on a background thread and hands its result to every DriveList. The
 * shared future scan, the test source driveSource and the lock that guards them are shared between
 * callers. Create prefers the source; otherwise it starts or joins the scan and waits on it.
 */
#include "platform/burn/drive_list.h"

#include "platform/burn/device_access.h"
#include "platform/burn/image_drive.h"
#include "platform/burn/libburn_drive.h"
#include "platform/burn/libburn_library.h"

#include <QThread>
#include <QtGlobal>

#include <future>
#include <mutex>

namespace platform::burn {

namespace {

struct ScanResult {
  DriveSet drives;
  bool libburnReady = false;
};

std::mutex scanLock;
// Invalid until StartDriveScan runs; once set it is kept, so every later list reuses the same
// drives.
std::shared_future<ScanResult> scan;
std::function<DriveSet()> driveSource;

ScanResult RunScan() {
  ScanResult result;
  result.libburnReady = LibburnReady();
  std::vector<QByteArray> known;
  for (LibburnDrive::Found& found : LibburnDrive::Scan()) {
    known.push_back(found.address);
    result.drives.push_back(std::make_shared<LibburnDrive>(std::move(found)));
  }
  // Known keeps libburn's addresses out, so a drive that libburn found is not listed twice.
  for (auto& drive : InaccessibleDrives(QStringLiteral("/dev"), QStringLiteral("/sys/class/block"), known))
    result.drives.push_back(std::move(drive));
  const QString image = qEnvironmentVariable(kImageDriveVariable).trimmed();
  if (!image.isEmpty()) result.drives.push_back(std::make_shared<ImageDrive>(image));
  return result;
}

}  // namespace

void StartDriveScan() {
  std::lock_guard<std::mutex> lock(scanLock);
  if (!scan.valid()) scan = std::async(std::launch::async, RunScan).share();
}

bool DriveScanDone() {
  std::lock_guard<std::mutex> lock(scanLock);
  return scan.valid() && scan.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SetDriveSource(std::function<DriveSet()> source) {
  std::lock_guard<std::mutex> lock(scanLock);
  driveSource = std::move(source);
}

std::unique_ptr<DriveList> DriveList::Create(const std::function<void()>& whileWaiting) {
  std::shared_future<ScanResult> result;
  {
    std::lock_guard<std::mutex> lock(scanLock);
    // The source runs under the lock, so SetDriveSource cannot replace it meanwhile.
    if (driveSource) return std::unique_ptr<DriveList>(new DriveList(driveSource()));
  }
  StartDriveScan();
  {
    std::lock_guard<std::mutex> lock(scanLock);
    // Copied under the lock and waited on outside it, so StartDriveScan and DriveScanDone are not
    // blocked during the wait.
    result = scan;
  }
  while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    if (whileWaiting) whileWaiting();
  }
  const ScanResult& found = result.get();
  // Drives the user may not open, or an image drive, still make a list even when libburn failed to
  // start.
  if (!found.libburnReady && found.drives.empty()) return nullptr;
  return std::unique_ptr<DriveList>(new DriveList(found.drives));
}

std::shared_ptr<BurnDrive> DriveList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return drives_[std::size_t(index)];
}

}  // namespace platform::burn
