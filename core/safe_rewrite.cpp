#include "core/safe_rewrite.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/extended_attributes.h"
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

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// Count bytes of From copied over To's first bytes (pread and pwrite, so
// neither file's position matters); 0 or the system's error.
int CopyBytes(int from, int to, qint64 count, const std::function<void()>& eachPiece) {
  constexpr qint64 kPiece = 1 << 20;
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (qint64 at = 0; at < count;) {
    const ssize_t got = ::pread(from, piece.data(), static_cast<size_t>(qMin(kPiece, count - at)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;  // shorter than it was
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(to, piece.constData() + done, static_cast<size_t>(got - done), at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return put < 0 ? errno : ENOSPC;
      done += put;
    }
    at += got;
    if (eachPiece) eachPiece();
  }
  return 0;
}

// Both files begin with the same Count bytes; 0, or EIO when they differ.
int CompareBytes(int a, int b, qint64 count, const std::function<void()>& eachPiece) {
  constexpr qint64 kPiece = 1 << 20;
  QByteArray first(kPiece, Qt::Uninitialized), second(kPiece, Qt::Uninitialized);
  for (qint64 at = 0; at < count; at += kPiece) {
    const qint64 n = qMin(kPiece, count - at);
    if (::pread(a, first.data(), static_cast<size_t>(n), at) != n ||
        ::pread(b, second.data(), static_cast<size_t>(n), at) != n ||
        std::memcmp(first.constData(), second.constData(), static_cast<size_t>(n)) != 0)
      return EIO;
    if (eachPiece) eachPiece();
  }
  return 0;
}

// To holds exactly From's first Count bytes, on disk, read back and checked;
// 0 or the system's error.
int Overwrite(int from, int to, qint64 count, const std::function<void()>& eachPiece) {
  int error = CopyBytes(from, to, count, eachPiece);
  if (error == 0 && ::ftruncate(to, count) != 0) error = errno;
  if (error == 0 && ::fsync(to) != 0) error = errno;
  if (error == 0) error = CompareBytes(from, to, count, eachPiece);
  return error;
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

bool SafeRewrite::Commit(const std::function<void()>& eachPiece) {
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
    // Keeps the owner and group where we may; a plain user cannot give files away.
    // The mode follows, as chown may clear bits.
    if (fchown(fd_, original.st_uid, original.st_gid) != 0 &&
        fchown(fd_, static_cast<uid_t>(-1), original.st_gid) != 0) {
    }
    // A new inode would split a file of several names into two, or give the
    // song to whoever saved it: such a file is written in its place instead.
    if (keepFile_ && S_ISREG(original.st_mode)) {
      struct stat made {};
      const bool ownerKept =
          fstat(fd_, &made) == 0 && made.st_uid == original.st_uid && made.st_gid == original.st_gid;
      if (original.st_nlink > 1)
        return CommitInPlace(original, QStringLiteral("it has other names (hard links)"), eachPiece);
      if (!ownerKept)
        return CommitInPlace(original, QStringLiteral("a new file cannot keep its owner and group"), eachPiece);
    }
    // The attributes a user or a file manager set (tags, ratings, where the
    // file came from) belong to the file, not to its inode. After the owner,
    // which clears some; before the mode, which an ACL would otherwise change.
    const QString lost = CarryExtendedAttributes(target, fd_);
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

bool SafeRewrite::CommitInPlace(const struct stat& original, const QString& why,
                                const std::function<void()>& eachPiece) {
  const QString shown = ShownFileName(target_);
  const QByteArray target = EncodeFileName(target_);
  // A file without any write bit stays as it is, even for root.
  if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 || !(original.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
    return Fail(QStringLiteral("%1: %2, and it is read-only, so it cannot be written in its place").arg(shown, why));
  Descriptor file{::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)};
  if (file.fd < 0) return Fail(QStringLiteral("%1: %2, and it cannot be opened for writing: %3").arg(shown, why, ErrnoText()));
  struct stat opened {};
  if (fstat(file.fd, &opened) != 0 || opened.st_dev != original.st_dev || opened.st_ino != original.st_ino)
    return Fail(QStringLiteral("%1 was replaced while it was saved").arg(shown));

  // The original, whole, beside it until the new content is written and checked.
  QByteArray aside = TemporaryPattern(target, QByteArrayLiteral(".orig"));
  Descriptor copy{mkostemps(aside.data(), 5, O_CLOEXEC)};
  if (copy.fd < 0) return Fail(QStringLiteral("%1: %2, and no copy of it can be kept aside: %3").arg(shown, why, ErrnoText()));
  const qint64 oldSize = opened.st_size;
  if (const int error = Overwrite(file.fd, copy.fd, oldSize, eachPiece); error != 0) {
    ::unlink(aside.constData());
    return Fail(QStringLiteral("%1: %2, and no copy of it can be kept aside (%3); it is as it was")
                    .arg(shown, why, QString::fromLocal8Bit(std::strerror(error))));
  }

  struct stat made {};
  if (fstat(fd_, &made) != 0) {
    ::unlink(aside.constData());
    return Fail(QStringLiteral("%1: %2").arg(ShownFileName(tempName_), ErrnoText()));
  }
  const int written = Overwrite(fd_, file.fd, made.st_size, eachPiece);
  if (written == 0) {
    ::unlink(aside.constData());
    Discard();
    return true;
  }
  // Back as it was, from the copy.
  const QString reason = QString::fromLocal8Bit(std::strerror(written));
  const int restored = Overwrite(copy.fd, file.fd, oldSize, eachPiece);
  if (restored == 0) {
    ::unlink(aside.constData());
    return Fail(QStringLiteral("%1: %2, and writing it in its place failed (%3); it is as it was").arg(shown, why, reason));
  }
  return Fail(QStringLiteral("%1: writing it in its place failed (%2), and so did putting it back (%3): its old content is "
                             "kept in %4")
                  .arg(shown, reason, QString::fromLocal8Bit(std::strerror(restored)),
                       ShownFileName(DecodeFileName(aside))));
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
