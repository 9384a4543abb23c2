// The reasons a tag write fails, read from the file system after the fact.

#include "ui/main/tag_edit/tag_write_failure.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "core/native_names.h"
#include "core/path_text.h"
#include "media/tags/tag_format_table.h"

namespace ui {

namespace {

// Opens without blocking so a FIFO or device at the path cannot stall, and asks the inode flags;
// the immutable or append-only flag counts. A failed open or an ioctl the file system does not
// support gives false.
bool Immutable(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool got = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  return got && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// Why Path cannot be written, or empty when it can.
QString WriteRefusal(const QByteArray& path, const char* what) {
  // access only checks permissions, not the inode flags, so a writable file can still be refused
  // by an immutable flag.
  if (::access(path.constData(), W_OK) == 0 && !Immutable(path)) return {};
  // errno is taken before Immutable runs again, since its open, ioctl and close can overwrite it.
  const int error = errno;
  if (error == EROFS) return QStringLiteral("%1 is on a read-only file system").arg(QLatin1String(what));
  if (Immutable(path)) return QStringLiteral("%1 is immutable").arg(QLatin1String(what));
  return QStringLiteral("%1 is read-only").arg(QLatin1String(what));
}

}  // namespace

QString TagWriteFailureReason(const QString& file) {
  const QByteArray native = core::EncodeFileName(file);
  struct stat st {};
  // A failed stat or anything but a regular file, a directory for example, counts as gone.
  if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QStringLiteral("the file is gone");
  const media::tags::FormatEntry* format = media::tags::FindFormat(file);
  // There is no tag format for the file, or its format has no write routine.
  if (!format || !format->write) return QStringLiteral("its format holds no tags");
  if (const auto foreign = media::tags::ForeignContainer(file, *format)) {
    const QString name = QFileInfo(file).fileName();
    return QStringLiteral("its content is %1, not %2")
        .arg(media::tags::ContainerName(*foreign), name.mid(name.lastIndexOf(u'.')));
  }
  QString refusal = WriteRefusal(native, "the file");
  // Only when the file itself is writable is its folder checked as well.
  if (refusal.isEmpty()) refusal = WriteRefusal(core::EncodeFileName(core::ExtractCleanPath(file)), "its folder");
  if (!refusal.isEmpty()) return refusal;
  struct statvfs fs {};
  // The rewritten copy needs about the file's size beside it.
  if (::statvfs(native.constData(), &fs) == 0 &&
      std::uint64_t(fs.f_bavail) * fs.f_frsize < std::uint64_t(st.st_size) + 65536) {
    return QStringLiteral("the disk is full");
  }
  // Fallback when none of the causes above can be seen.
  return QStringLiteral("its tags could not be written");
}

}  // namespace ui
