/*
 * Builds the drive list the rip dialog shows. Cue-sheet images named in an environment variable
 * come first, then the devices libcdio enumerates, each probed for the vendor, model and revision
 * it reports.
 */
#include "platform/audio/cd_drives.h"

#include <QFile>
#include <QFileInfo>

#include <cdio/cdio.h>
#include <cdio/device.h>

#include "platform/audio/cd_logging.h"

namespace platform::audio {

namespace {

QString Trimmed(const char* text) { return QString::fromLocal8Bit(text).trimmed(); }

}  // namespace

QList<CdDriveInfo> SystemCdDrives() {
  QuietCdioLog();
  QList<CdDriveInfo> drives;
  // cdio_get_devices gives a null-terminated array that must go back through
  // cdio_free_device_list. Null means no devices, so only the images are returned.
  char** devices = cdio_get_devices(DRIVER_DEVICE);
  if (!devices) return drives;
  for (char** device = devices; *device; ++device) {
    CdDriveInfo drive;
    drive.path = QFile::decodeName(*device);
    // A device that cannot be opened is still appended with its path alone. The handle is
    // destroyed as soon as the hardware query is done.
    if (CdIo_t* cdio = cdio_open(*device, DRIVER_DEVICE)) {
      cdio_hwinfo_t hw{};
      if (cdio_get_hwinfo(cdio, &hw)) {
        drive.vendor = Trimmed(hw.psz_vendor);
        drive.product = Trimmed(hw.psz_model);
        drive.revision = Trimmed(hw.psz_revision);
      }
      cdio_destroy(cdio);
    }
    drives.append(drive);
  }
  cdio_free_device_list(devices);
  return drives;
}

CdDriveInfo CdImageDrive(const QString& cuePath) {
  CdDriveInfo drive;
  drive.path = cuePath;
  drive.vendor = QStringLiteral("CD image");
  drive.product = QFileInfo(cuePath).fileName();
  drive.image = true;
  return drive;
}

QList<CdDriveInfo> DefaultCdDrives() {
  QList<CdDriveInfo> drives;
  const QString images = qEnvironmentVariable(kCdImagesVariable);
  // "a.cue::b.cue" yields two image entries because the empty segment is skipped; each path is
  // trimmed of surrounding blanks.
  for (const QString& path : images.split(u':', Qt::SkipEmptyParts)) drives.append(CdImageDrive(path.trimmed()));
  drives.append(SystemCdDrives());
  return drives;
}

}  // namespace platform::audio
