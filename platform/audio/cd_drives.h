#pragma once
// The CD drives the rip dialog offers: the system's drives as libcdio finds
// them, and CD images (".cue" with their ".bin") that stand in for a drive.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::audio {

struct CdDriveInfo {
  QString path;      // the device ("/dev/sr0") or the cue sheet's path
  QString vendor;    // as the drive reports itself; empty when it does not
  QString product;
  QString revision;
  bool image = false;  // a cue sheet, not a device
};

// The drives libcdio finds on this machine (cdio_get_devices), each with
// what it says of itself. A drive that cannot be opened (no access: the
// "cdrom" group) is still listed, with empty names.
QList<CdDriveInfo> SystemCdDrives();

// A cue sheet listed as a drive: vendor "CD image", product the sheet's name.
CdDriveInfo CdImageDrive(const QString& cuePath);

// The variable the program reads for images to list before the system's
// drives: cue sheet paths separated by ":" (tests and the walk rip images).
inline constexpr char kCdImagesVariable[] = "ORBELANTO_CD_IMAGES";

// The images named by kCdImagesVariable, then SystemCdDrives().
QList<CdDriveInfo> DefaultCdDrives();

}  // namespace platform::audio
