/*
 * Finds the CD device nodes that open() refuses for lack of permission and wraps each in an
 * InaccessibleDrive, whose every write is refused with an explanatory text. InaccessibleDrives
 * skips the "sr" nodes whose addresses are already known and tries to open the rest. For each
 * permission refusal it reads the drive's names from the sys folder and builds the text with
 * AccessProblemText, passing the device's owning group from OwnerGroup.
 */
#include "platform/burn/device_access.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::burn {

namespace {

// Returns empty when the file cannot be opened; otherwise at most 256 bytes are read and trimmed
// of spaces and the line end.
QString SysText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.read(256)).trimmed();
}

// The group that owns the device node; empty when stat fails or the group id has no entry.
QString OwnerGroup(const QByteArray& device) {
  struct stat info {};
  if (::stat(device.constData(), &info) != 0) return {};
  const group* owner = ::getgrgid(info.st_gid);
  return owner ? QString::fromLocal8Bit(owner->gr_name) : QString();
}

}  // namespace

InaccessibleDrive::InaccessibleDrive(QString device, QString vendor, QString product, QString revision,
                                     QString problem)
    : device_(std::move(device)),
      vendor_(std::move(vendor)),
      product_(std::move(product)),
      revision_(std::move(revision)),
      problem_(std::move(problem)) {}

bool InaccessibleDrive::StartWrite(const std::vector<TrackToWrite>&, WriteMode, int, QString* error) {
  if (error) *error = problem_;
  return false;
}

QString AccessProblemText(const QString& device, int errorNumber, const QString& group) {
  QString text = QStringLiteral("The drive %1 cannot be opened: %2.")
                     .arg(device, QString::fromLocal8Bit(std::strerror(errorNumber)));
  // The group hint follows only a permission refusal, and never names root or an unknown group.
  if ((errorNumber == EACCES || errorNumber == EPERM) && !group.isEmpty() && group != QLatin1String("root"))
    text += QStringLiteral(" Burning needs membership of the group \"%1\" (log in again after joining it).").arg(group);
  return text;
}

std::vector<std::shared_ptr<BurnDrive>> InaccessibleDrives(const QString& deviceFolder, const QString& sysFolder,
                                                           const std::vector<QByteArray>& known) {
  std::vector<std::shared_ptr<BurnDrive>> drives;
  // QDir::System is needed for device nodes to appear beside plain files; sorting by name puts sr0
  // before sr1.
  const QStringList names = QDir(deviceFolder).entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files,
                                                         QDir::Name);
  for (const QString& name : names) {
    const QString path = deviceFolder + QLatin1Char('/') + name;
    const QByteArray native = QFile::encodeName(path);
    bool listed = false;
    for (const QByteArray& address : known) listed = listed || address == native;
    if (listed) continue;
    // Read and write access, as a burn needs; O_NONBLOCK keeps the open from blocking on the
    // device.
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) {
      // It opens: libburn left it out for another reason (no burner, busy).
      ::close(fd);
      continue;
    }
    const int error = errno;
    // Other errors, such as a missing or busy device, leave the node out; only a permission
    // refusal is listed.
    if (error != EACCES && error != EPERM) continue;
    // For sr0 under /sys/class/block this reads sr0/device/vendor, model and rev.
    const QString device = sysFolder + QStringLiteral("/") + name + QStringLiteral("/device/");
    drives.push_back(std::make_shared<InaccessibleDrive>(path, SysText(device + QStringLiteral("vendor")),
                                                         SysText(device + QStringLiteral("model")),
                                                         SysText(device + QStringLiteral("rev")),
                                                         AccessProblemText(path, error, OwnerGroup(native))));
  }
  return drives;
}

}  // namespace platform::burn
