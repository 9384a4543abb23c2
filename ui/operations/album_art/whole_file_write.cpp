#include "ui/operations/album_art/whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/safe_rewrite.h"

namespace ui::album_art {

namespace {

QString systemError(const QString& where, int error) {
  return QStringLiteral("%1: %2").arg(where, QString::fromLocal8Bit(std::strerror(error)));
}

// A read-only file at Path is the user's protection, kept.
bool refusedAsReadOnly(const QString& path, QString* error) {
  if (!core::IsReadOnlyFile(path)) return false;
  if (error) *error = QStringLiteral("read-only, not replaced");
  return true;
}

bool exists(const QString& path) {
  struct stat info;
  return ::lstat(core::EncodeFileName(path).constData(), &info) == 0;
}

// What the entry at Path is when it is no regular file (the entry itself:
// a link is a link); empty for a regular file.
QString notARegularFile(const QString& path) {
  struct stat info;
  if (::lstat(core::EncodeFileName(path).constData(), &info) != 0 || S_ISREG(info.st_mode)) return QString();
  if (S_ISDIR(info.st_mode)) return QStringLiteral("a folder of that name is there");
  if (S_ISLNK(info.st_mode)) return QStringLiteral("a symbolic link of that name is there");
  return QStringLiteral("something of that name is there that is no file");
}

// The file at Path holds exactly Bytes.
bool holds(const QString& path, const QByteArray& bytes) {
  const QByteArray native = core::EncodeFileName(path);
  struct stat info;
  if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != bytes.size()) return false;
  const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  QByteArray held(bytes.size(), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < held.size()) {
    const ssize_t part = ::read(fd, held.data() + got, size_t(held.size() - got));
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) break;
    got += part;
  }
  ::close(fd);
  return got == held.size() && held == bytes;
}

}  // namespace

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error) {
  if (error) error->clear();
  if (refusedAsReadOnly(path, error)) return false;
  const QByteArray native = core::EncodeFileName(path);
  // The rewrite replaces a file that exists: a new one starts empty, and goes
  // again when the content could not follow.
  bool made = false;
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    made = true;
  } else if (errno != EEXIST) {
    if (error) *error = systemError(path, errno);
    return false;
  }
  core::SafeRewrite rewrite(path);
  bool written = rewrite.Create();
  if (written && !rewrite.Stream().Write(bytes.constData(), bytes.size())) {
    written = false;
    if (error) *error = QStringLiteral("%1: %2").arg(path, rewrite.Stream().ErrorText());
  } else if (written) {
    written = rewrite.Commit();
  }
  if (!written && error && error->isEmpty()) *error = rewrite.ErrorText();
  rewrite.Discard();
  if (!written && made) ::unlink(native.constData());
  return written;
}

bool WritePictureFile(const QString& path, const QByteArray& bytes, QString* error) {
  if (error) error->clear();
  if (!exists(path)) return WriteFileWhole(path, bytes, error);
  // The same picture again changes nothing.
  if (holds(path, bytes)) return true;
  // Only a picture file is ever replaced: a folder, a link or a FIFO under
  // the picture's name is the user's, not ours to send to the Trash.
  if (const QString kind = notARegularFile(path); !kind.isEmpty()) {
    if (error) *error = QStringLiteral("not written: ") + kind;
    return false;
  }
  if (refusedAsReadOnly(path, error)) return false;
  // The new picture whole beside the old one first.
  const QString incoming = IncomingPictureName(core::ExtractCleanPath(path), core::ExtractLowerExt(path));
  if (!WriteFileWhole(incoming, bytes, error)) return false;
  // It takes the old one's permissions.
  if (struct stat old; ::stat(core::EncodeFileName(path).constData(), &old) == 0)
    ::chmod(core::EncodeFileName(incoming).constData(), old.st_mode & 07777);
  QString why;
  if (!core::RecyclePath(path, &why)) {
    core::RemoveFile(incoming);
    if (error) *error = QStringLiteral("the old picture could not go to the Trash: ") + why;
    return false;
  }
  const core::FileResult named = core::RenameFileChecked(incoming, path);
  if (!named.ok()) {
    core::RemoveFile(incoming);
    if (error) *error = core::FileOutcomeText(named.outcome) + QStringLiteral("; the old picture is in the Trash");
    return false;
  }
  return true;
}

QString IncomingPictureName(const QString& folder, const QString& extension) {
  const QString into = core::AddTrailingDelimiter(folder);
  for (;;) {
    const QString name = into + QStringLiteral(".orbelanto-picture-") +
                         QString::number(QRandomGenerator::global()->generate64(), 36) + extension;
    if (!exists(name)) return name;
  }
}

}  // namespace ui::album_art
