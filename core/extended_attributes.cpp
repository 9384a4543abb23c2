/*
 * Copies the extended attributes a path has onto an open descriptor and reports the first loss
 * that matters as text. AttributeLosses objects form a stack of scopes through one static pointer.
 * Note adds a path to the innermost scope that is open.
 */
#include "core/extended_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace core {

namespace {

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A list of attribute names or one value, read again while its size moves
// under us.
template <typename Read>
bool ReadAttributeBytes(std::vector<char>& out, Read read) {
  // The size is asked for first, then the bytes are read. ERANGE means the data grew in between,
  // so the read is tried again, up to 8 times. Any other error, or a ninth ERANGE, fails with
  // errno left set.
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

AttributeLosses*& Innermost() {
  static AttributeLosses* open = nullptr;
  return open;
}

}  // namespace

QString CarryExtendedAttributes(const QByteArray& path, int fd) {
  std::vector<char> names;
  if (!ReadAttributeBytes(names, [&](char* to, std::size_t size) { return ::listxattr(path.constData(), to, size); }))
    return errno == ENOTSUP ? QString() : ErrnoText();
  std::vector<char> value;
  QString first;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const bool users = std::strncmp(name, "user.", 5) == 0;
    const bool read = ReadAttributeBytes(
        value, [&](char* to, std::size_t size) { return ::getxattr(path.constData(), name, to, size); });
    if (read && ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0) continue;
    if (!read && errno == ENODATA) continue;  // removed meanwhile
    // The others still go: a copy that keeps its file without one keeps the rest.
    if (first.isEmpty() && (users || (errno != EPERM && errno != EACCES && errno != ENOTSUP)))
      first = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(name), ErrnoText());
  }
  return first;
}

// The constructor pushes this scope and the destructor restores the outer one, so scopes must end
// in the reverse of the order they were made.
AttributeLosses::AttributeLosses() : outer_(Innermost()) { Innermost() = this; }

AttributeLosses::~AttributeLosses() { Innermost() = outer_; }

void AttributeLosses::Note(const QString& path) {
  // With no scope open, the path is dropped.
  if (Innermost() != nullptr) Innermost()->files_.append(path);
}

}  // namespace core
