#include "core/safe_rewrite.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/native_names.h"

namespace core {

namespace {
// A ByteStream over a file descriptor the rewrite owns.
class DescriptorStream final : public ByteStream {
 public:
  explicit DescriptorStream(int fd) : fd_(fd) {}
  qint64 Size() const override {
    struct stat st {};
    return fstat(fd_, &st) == 0 ? st.st_size : 0;
  }
  bool Seek(qint64 position) override { return position >= 0 && lseek(fd_, position, SEEK_SET) == position; }
  qint64 Position() const override { return lseek(fd_, 0, SEEK_CUR); }
  qint64 Read(char* data, qint64 count) override {
    for (;;) {
      const ssize_t n = read(fd_, data, static_cast<size_t>(count));
      if (n >= 0 || errno != EINTR) return n;
    }
  }
  bool Write(const char* data, qint64 count) override {
    qint64 done = 0;
    while (done < count) {
      const ssize_t n = write(fd_, data + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
        return false;
      }
      done += n;
    }
    return true;
  }
  bool Truncate(qint64 size) override { return ftruncate(fd_, size) == 0; }
  bool Flush() override { return fsync(fd_) == 0; }
  QString ErrorText() const override { return error_; }

 private:
  int fd_;
  QString error_;
};

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The folder part of a native path, with its slash; empty for a bare name.
QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

// The folder of Path as an absolute path, for a flush after the current
// folder may have changed.
QByteArray AbsoluteFolderOf(const QByteArray& path) {
  QByteArray folder = FolderOf(path);
  if (folder.startsWith('/')) return folder;
  char* current = ::getcwd(nullptr, 0);
  if (current != nullptr) folder.prepend(QByteArray(current) + '/');
  ::free(current);
  return folder;
}

// The temporary name for Path: ".<name>.XXXXXX<suffix>" in Path's folder,
// the name's bytes cut (never inside a UTF-8 sequence) so that the whole
// stays within the folder's longest name. A target of 255 bytes is common:
// organize makes names that long.
QByteArray TemporaryPattern(const QByteArray& path, const QByteArray& suffix) {
  const QByteArray folder = FolderOf(path);
  QByteArray name = path.mid(folder.size());
  long longest = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const qsizetype room = qsizetype(longest) - 1 - 7 - suffix.size();
  if (name.size() > room) {
    qsizetype cut = qMax<qsizetype>(room, 0);
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.truncate(cut);
  }
  return folder + '.' + name + ".XXXXXX" + suffix;
}

// A list of extended attribute names (Names) or one value of them, read
// again while the size moves under us.
template <typename Read>
bool ReadAttributeBytes(std::vector<char>& out, Read read) {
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

// Carries Path's extended attributes to Fd; empty, or why one of the user's
// own could not be carried.
QString CarryAttributes(const QByteArray& path, int fd) {
  std::vector<char> names;
  if (!ReadAttributeBytes(names, [&](char* to, std::size_t size) { return ::listxattr(path.constData(), to, size); }))
    return errno == ENOTSUP ? QString() : ErrnoText();
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const bool users = std::strncmp(name, "user.", 5) == 0;
    const bool read = ReadAttributeBytes(
        value, [&](char* to, std::size_t size) { return ::getxattr(path.constData(), name, to, size); });
    if (read && ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0) continue;
    if (!read && errno == ENODATA) continue;  // removed meanwhile
    if (users || (errno != EPERM && errno != EACCES && errno != ENOTSUP))
      return QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(name), ErrnoText());
  }
  return {};
}

void FlushFolder(const QByteArray& folder) {
  const int dir = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

// The folder whose renames have not been flushed yet. A walk over many songs
// renames file after file in one album folder: the folder is flushed once
// the walk leaves it (or at FlushRewrittenFolders, or at exit), not after
// each rename, which would cost a journal commit per file. Either way every
// file is whole, old or new; only how soon a rename survives a crash waits.
class PendingFolder {
 public:
  ~PendingFolder() { Flush(); }
  void Renamed(const QByteArray& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!folder_.isEmpty() && folder_ != folder) FlushFolder(folder_);
    folder_ = folder;
  }
  void Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!folder_.isEmpty()) FlushFolder(folder_);
    folder_.clear();
  }

 private:
  std::mutex mutex_;
  QByteArray folder_;
};

PendingFolder& Pending() {
  static PendingFolder pending;
  return pending;
}
}  // namespace

void FlushRewrittenFolders() { Pending().Flush(); }

SafeRewrite::SafeRewrite(const QString& target, const QString& suffix) : target_(target), suffix_(suffix) {
  const QByteArray native = EncodeFileName(target);
  struct stat info {};
  if (::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char* resolved = ::realpath(native.constData(), nullptr);
    if (resolved != nullptr) target_ = DecodeFileName(QByteArray(resolved));
    ::free(resolved);
  }
}

SafeRewrite::SafeRewrite(const QString& target, mode_t newFileMode, const QString& suffix)
    : SafeRewrite(target, suffix) {
  // A new file replaces whatever stands at Target, a link too, and never
  // lands where a link points.
  target_ = target;
  newFileMode_ = newFileMode & 07777;
}

SafeRewrite::~SafeRewrite() { Discard(); }

bool SafeRewrite::Fail(const QString& what) {
  error_ = what;
  return false;
}

bool SafeRewrite::Create() {
  Discard();
  const QByteArray suffix = EncodeFileName(suffix_);
  QByteArray pattern = TemporaryPattern(EncodeFileName(target_), suffix);
  // mkostemps creates with O_EXCL: an existing name, a link included, is never opened.
  fd_ = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd_ < 0) {
    const QByteArray folder = FolderOf(pattern);
    return Fail(QStringLiteral("%1: %2").arg(ShownFileName(DecodeFileName(folder.isEmpty() ? "." : folder)),
                                             ErrnoText()));
  }
  tempName_ = DecodeFileName(pattern);
  stream_ = std::make_unique<DescriptorStream>(fd_);
  return true;
}

bool SafeRewrite::CreateCopy(const std::function<void()>& eachPiece) {
  FileStream source;
  if (!source.Open(target_, FileStream::Mode::ReadWrite)) return Fail(source.ErrorText());
  if (!Create()) return false;
  constexpr qint64 kPiece = 1 << 20;
  QByteArray piece(kPiece, Qt::Uninitialized);
  const qint64 size = source.Size();
  for (qint64 at = 0; at < size; at += kPiece) {
    const qint64 count = qMin(kPiece, size - at);
    if (!source.ReadExactAt(at, count, piece.data())) {
      Discard();
      return Fail(QStringLiteral("%1: read error").arg(ShownFileName(target_)));
    }
    if (!stream_->Write(piece.constData(), count)) {
      const QString why = stream_->ErrorText();
      Discard();
      return Fail(QStringLiteral("%1: %2").arg(ShownFileName(target_), why));
    }
    if (eachPiece) eachPiece();
  }
  if (!stream_->Seek(0)) return Fail(QStringLiteral("%1: %2").arg(ShownFileName(tempName_), ErrnoText()));
  return true;
}

ByteStream& SafeRewrite::Stream() { return *stream_; }

bool SafeRewrite::Commit() {
  if (fd_ < 0) return Fail(QStringLiteral("no temporary file"));
  const QByteArray target = EncodeFileName(target_);
  const QByteArray temporary = EncodeFileName(tempName_);
  mode_t mode = 0;
  if (newFileMode_) {
    mode = *newFileMode_;
  } else {
    struct stat original {};
    if (stat(target.constData(), &original) != 0)
      return Fail(QStringLiteral("%1: %2").arg(ShownFileName(target_), ErrnoText()));
    // Keeps the owner and group where we may; a plain user cannot give files away
    // and then keeps what the new file got. The mode follows, as chown may clear bits.
    if (fchown(fd_, original.st_uid, original.st_gid) != 0 &&
        fchown(fd_, static_cast<uid_t>(-1), original.st_gid) != 0) {
    }
    // The attributes a user or a file manager set (tags, ratings, where the
    // file came from) belong to the file, not to its inode. After the owner,
    // which clears some; before the mode, which an ACL would otherwise change.
    const QString lost = CarryAttributes(target, fd_);
    if (!lost.isEmpty())
      return Fail(QStringLiteral("%1: its extended attribute %2 cannot be kept").arg(ShownFileName(target_), lost));
    mode = original.st_mode & 07777;
  }
  if (fchmod(fd_, mode) != 0) return Fail(QStringLiteral("%1: %2").arg(ShownFileName(tempName_), ErrnoText()));
  // One flush, after the owner and mode changed, puts the content and the
  // inode on disk before the rename: a second one would cost another journal
  // commit (about as long as the first) for nothing.
  if (fsync(fd_) != 0) return Fail(QStringLiteral("%1: %2").arg(ShownFileName(tempName_), ErrnoText()));
  stream_.reset();
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail(QStringLiteral("%1: %2").arg(ShownFileName(tempName_), ErrnoText()));
  if (rename(temporary.constData(), target.constData()) != 0)
    return Fail(QStringLiteral("%1: %2").arg(ShownFileName(target_), ErrnoText()));
  committed_ = true;
  Pending().Renamed(AbsoluteFolderOf(target));
  return true;
}

void SafeRewrite::Discard() {
  stream_.reset();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !tempName_.isEmpty()) unlink(EncodeFileName(tempName_).constData());
  tempName_.clear();
  committed_ = false;
}

}  // namespace core
