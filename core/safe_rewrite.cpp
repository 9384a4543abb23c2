#include "core/safe_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <mutex>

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
  const QFileInfo info(target);
  if (info.isSymLink()) {
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty()) target_ = resolved;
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
  const QFileInfo info(target_);
  QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".XXXXXX") + suffix_);
  const int suffixLength = static_cast<int>(QFile::encodeName(suffix_).size());
  // mkostemps creates with O_EXCL: an existing name, a link included, is never opened.
  fd_ = mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
  if (fd_ < 0) return Fail(QStringLiteral("%1: %2").arg(info.absolutePath(), ErrnoText()));
  tempName_ = QFile::decodeName(pattern);
  stream_ = std::make_unique<DescriptorStream>(fd_);
  return true;
}

ByteStream& SafeRewrite::Stream() { return *stream_; }

bool SafeRewrite::Commit() {
  if (fd_ < 0) return Fail(QStringLiteral("no temporary file"));
  const QByteArray target = QFile::encodeName(target_);
  mode_t mode = 0;
  if (newFileMode_) {
    mode = *newFileMode_;
  } else {
    struct stat original {};
    if (stat(target.constData(), &original) != 0) return Fail(QStringLiteral("%1: %2").arg(target_, ErrnoText()));
    // Keeps the owner and group where we may; a plain user cannot give files away
    // and then keeps what the new file got. The mode follows, as chown may clear bits.
    if (fchown(fd_, original.st_uid, original.st_gid) != 0 &&
        fchown(fd_, static_cast<uid_t>(-1), original.st_gid) != 0) {
    }
    mode = original.st_mode & 07777;
  }
  if (fchmod(fd_, mode) != 0) return Fail(QStringLiteral("%1: %2").arg(tempName_, ErrnoText()));
  // One flush, after the owner and mode changed, puts the content and the
  // inode on disk before the rename: a second one would cost another journal
  // commit (about as long as the first) for nothing.
  if (fsync(fd_) != 0) return Fail(QStringLiteral("%1: %2").arg(tempName_, ErrnoText()));
  stream_.reset();
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail(QStringLiteral("%1: %2").arg(tempName_, ErrnoText()));
  if (rename(QFile::encodeName(tempName_).constData(), target.constData()) != 0)
    return Fail(QStringLiteral("%1: %2").arg(target_, ErrnoText()));
  committed_ = true;
  Pending().Renamed(QFile::encodeName(QFileInfo(target_).absolutePath()));
  return true;
}

void SafeRewrite::Discard() {
  stream_.reset();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !tempName_.isEmpty()) unlink(QFile::encodeName(tempName_).constData());
  tempName_.clear();
  committed_ = false;
}

}  // namespace core
