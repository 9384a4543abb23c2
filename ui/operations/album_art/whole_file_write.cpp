#include "ui/operations/album_art/whole_file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/native_names.h"
#include "core/safe_rewrite.h"

namespace ui::album_art {

namespace {

QString systemError(const QString& where, int error) {
  return QStringLiteral("%1: %2").arg(where, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error) {
  if (error) error->clear();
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

}  // namespace ui::album_art
