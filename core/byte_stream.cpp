/*
 * Reads and writes files and in-memory buffers through ByteStream, whose ReadExactAt and WriteAt
 * are built on the virtual Seek, Read and Write. FileStream opens only regular files with POSIX
 * calls and keeps its own position, reading and writing with pread and pwrite at that offset. In
 * read-only mode, reads go through a few page-aligned block windows, reusing the least recently
 * used one, and the block buffers of closed streams are kept per thread for the next stream.
 * Read-write streams read straight from the file. MemoryStream keeps its bytes in a QByteArray
 * that grows when written past its end.
 */
#include "core/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "core/directory_lookups.h"
#include "core/native_names.h"

namespace core {

namespace {

// Block buffers of closed streams, kept for the next stream this thread
// opens: a scan opens thousands of files one after another, and each would
// otherwise allocate its blocks anew.
constexpr size_t kMostSpareBlocks = 8;
thread_local std::vector<std::unique_ptr<char[]>> spareBlocks;

// The only caller asks for kWindowCapacity, so a reused buffer is as large as a fresh one.
std::unique_ptr<char[]> TakeBlockBuffer(qint64 size) {
  if (spareBlocks.empty()) return std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
  std::unique_ptr<char[]> bytes = std::move(spareBlocks.back());
  spareBlocks.pop_back();
  return bytes;
}

void ReturnBlockBuffer(std::unique_ptr<char[]> bytes) {
  // Null buffers of never-loaded blocks are dropped, and past kMostSpareBlocks the buffer is freed
  // here.
  if (bytes && spareBlocks.size() < kMostSpareBlocks) spareBlocks.push_back(std::move(bytes));
}

}  // namespace

bool ByteStream::ReadExactAt(qint64 position, qint64 count, QByteArray& out) {
  // The check uses count > Size() - position so position + count cannot overflow; with size 100,
  // position 90 and count 20 it fails before reading.
  if (position < 0 || count < 0 || position > Size() || count > Size() - position) return false;
  QByteArray buffer(count, Qt::Uninitialized);
  // Reading into a local buffer leaves out untouched when the read fails.
  if (!ReadExactAt(position, count, buffer.data())) return false;
  out = std::move(buffer);
  return true;
}

bool ByteStream::ReadExactAt(qint64 position, qint64 count, char* out) {
  if (position < 0 || count < 0 || position > Size() || count > Size() - position) return false;
  if (!Seek(position)) return false;
  qint64 done = 0;
  // Read may return fewer bytes than asked, so the loop repeats; a zero or negative return means
  // the file ended early or failed.
  while (done < count) {
    const qint64 n = Read(out + done, count - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool ByteStream::WriteAt(qint64 position, const QByteArray& bytes) {
  return Seek(position) && Write(bytes.constData(), bytes.size());
}

FileStream::~FileStream() { Close(); }

// Stores the message and returns false, so callers can return its result directly.
bool FileStream::Fail(const QString& what, int error) {
  error_ = QStringLiteral("%1 %2: %3").arg(what, ShownFileName(fileName_), qt_error_string(error));
  return false;
}

bool FileStream::Open(const QString& fileName, Mode mode, FindData* described) {
  // Closing first releases the earlier descriptor and block buffers when a stream is reopened.
  Close();
  error_.clear();
  fileName_ = fileName;
  mode_ = mode;
  const QByteArray native = EncodeFileName(fileName);
  if (mode == Mode::ReadWrite) {
    // A tag writer must never create a file that was not there.
    if (!PathExists(fileName)) {
      error_ = QStringLiteral("%1 does not exist").arg(ShownFileName(fileName));
      return false;
    }
    if (!IsWritableFilePath(fileName)) {
      error_ = QStringLiteral("%1 is read-only").arg(ShownFileName(fileName));
      return false;
    }
  }
  // Non-blocking, so that a named pipe among the songs cannot hang the open;
  // it is refused just below with every other file that is not regular.
  const int flags = (mode == Mode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  int fd;
  // The open is retried when a signal interrupts it.
  do {
    fd = ::open(native.constData(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(QStringLiteral("Cannot open"), errno);
  struct statx info {};
  // DescribeOpenFile gets full stats plus birth time; otherwise only type and size are asked for.
  const unsigned int wanted = described ? STATX_BASIC_STATS | STATX_BTIME : STATX_TYPE | STATX_SIZE;
  if (::statx(fd, "", AT_EMPTY_PATH, wanted, &info) != 0 || !S_ISREG(info.stx_mode)) {
    // A directory is reported as EISDIR; other failures use errno, or EINVAL when it is zero.
    const int error = S_ISDIR(info.stx_mode) ? EISDIR : (errno != 0 ? errno : EINVAL);
    ::close(fd);
    return Fail(QStringLiteral("Cannot open"), error);
  }
  fd_ = fd;
  // The size is read once here; Write and Truncate keep it current, and Read clamps to it.
  size_ = static_cast<qint64>(info.stx_size);
  position_ = 0;
  if (described) *described = DescribeOpenFile(fileName, info);
  return true;
}

void FileStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = position_ = 0;
  // Each buffer goes back to the thread's spare list and the block is reset, so CachedBlock
  // matches none of them.
  for (Block& block : blocks_) {
    ReturnBlockBuffer(std::move(block.bytes));
    block = Block{};
  }
}

bool FileStream::Seek(qint64 position) {
  // Only records the position; a position past the end is allowed and Read then returns 0.
  if (fd_ < 0 || position < 0) return Fail(QStringLiteral("Cannot seek in"), fd_ < 0 ? EBADF : EINVAL);
  position_ = position;
  return true;
}

qint64 FileStream::ReadDirect(char* data, qint64 count, qint64 position) {
  qint64 done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, data + done, static_cast<size_t>(count - done), position + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(QStringLiteral("Cannot read"), errno);
      return -1;
    }
    // Zero means end of file, so the result can be less than count.
    if (n == 0) break;
    done += n;
  }
  return done;
}

const FileStream::Block* FileStream::CachedBlock(qint64 position) {
  for (Block& block : blocks_) {
    // A start of -1 marks an empty block; a hit also refreshes the block's lastUse for eviction.
    if (block.start >= 0 && position >= block.start && position < block.start + block.length) {
      block.lastUse = ++useClock_;
      return &block;
    }
  }
  return nullptr;
}

const FileStream::Block* FileStream::LoadBlock(qint64 position, qint64 count) {
  qint64 start = 0;
  qint64 length = 0;
  // A position within the last kTailWindow bytes loads one window ending at the file's end, shared
  // by all reads in that tail.
  if (position >= size_ - kTailWindow) {
    start = std::max<qint64>(0, size_ - kTailWindow);
    length = size_ - start;
  } else {
    start = position - position % kPage;
    const qint64 reach = position + count - start;
    // For example, position kPage + 10 with count 2 * kPage gives start kPage and reach 2 * kPage
    // + 10, rounded up to 3 * kPage and cut at the file's end.
    length = std::min(size_ - start, std::max(kPage, (reach + kPage - 1) / kPage * kPage));
  }
  // The block with the smallest lastUse is reused for the new window.
  Block* oldest = &blocks_[0];
  for (Block& block : blocks_)
    if (block.lastUse < oldest->lastUse) oldest = &block;
  if (!oldest->bytes) oldest->bytes = TakeBlockBuffer(kWindowCapacity);
  // The read is capped at the buffer's kWindowCapacity; length records what was actually read,
  // which is less near the end.
  const qint64 read = ReadDirect(oldest->bytes.get(), std::min(length, kWindowCapacity), start);
  if (read < 0) {
    // A failed read leaves the block empty so no later lookup matches it.
    oldest->start = -1;
    oldest->length = 0;
    return nullptr;
  }
  oldest->start = start;
  oldest->length = read;
  oldest->lastUse = ++useClock_;
  return oldest;
}

qint64 FileStream::ReadCached(char* data, qint64 count) {
  qint64 done = 0;
  while (done < count) {
    const qint64 at = position_ + done;
    const qint64 wanted = count - done;
    const Block* block = CachedBlock(at);
    if (!block) {
      // What no window could hold comes straight from the file.
      if (wanted > kWindowCapacity - kPage) {
        const qint64 n = ReadDirect(data + done, wanted, at);
        if (n < 0) return done > 0 ? done : -1;
        return done + n;
      }
      block = LoadBlock(at, wanted);
      if (!block) return done > 0 ? done : -1;
    }
    const qint64 offset = at - block->start;
    if (offset >= block->length) break;  // the file ended before the window
    const qint64 n = std::min(wanted, block->length - offset);
    std::memcpy(data + done, block->bytes.get() + offset, static_cast<size_t>(n));
    done += n;
  }
  return done;
}

qint64 FileStream::Read(char* data, qint64 count) {
  if (fd_ < 0) {
    Fail(QStringLiteral("Cannot read"), EBADF);
    return -1;
  }
  // Count is cut to the bytes left, so a read at or past the end returns 0.
  count = std::min(count, size_ - position_);
  if (count <= 0) return 0;
  // Write does not update the windows, so read-write streams read straight from the file.
  const qint64 n = mode_ == Mode::ReadOnly ? ReadCached(data, count) : ReadDirect(data, count, position_);
  if (n > 0) position_ += n;
  return n;
}

bool FileStream::ReadExactAt(qint64 position, qint64 count, char* out) {
  // When one cached window holds the whole range, it is copied without Seek or Read; otherwise the
  // base version reads, loading windows as it goes.
  if (fd_ >= 0 && mode_ == Mode::ReadOnly && position >= 0 && count >= 0 && position <= size_ &&
      count <= size_ - position) {
    const Block* block = CachedBlock(position);
    if (block && count <= block->start + block->length - position) {
      std::memcpy(out, block->bytes.get() + (position - block->start), static_cast<size_t>(count));
      // Like the base version, leaves the position just after the bytes read.
      position_ = position + count;
      return true;
    }
  }
  return ByteStream::ReadExactAt(position, count, out);
}

bool FileStream::Write(const char* data, qint64 count) {
  if (fd_ < 0 || mode_ != Mode::ReadWrite) return Fail(QStringLiteral("Cannot write"), EBADF);
  qint64 done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd_, data + done, static_cast<size_t>(count - done), position_ + done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as EIO instead of being retried forever.
    if (n <= 0) return Fail(QStringLiteral("Cannot write"), n < 0 ? errno : EIO);
    done += n;
  }
  position_ += done;
  // Writing past the end grows the size that Read clamps to.
  size_ = std::max(size_, position_);
  return true;
}

bool FileStream::Truncate(qint64 size) {
  if (fd_ < 0 || mode_ != Mode::ReadWrite || size < 0) return Fail(QStringLiteral("Cannot resize"), EBADF);
  int result;
  do {
    result = ::ftruncate(fd_, size);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return Fail(QStringLiteral("Cannot resize"), errno);
  // The position is left as is and may now lie past the end, where Read returns 0.
  size_ = size;
  return true;
}

bool MemoryStream::Seek(qint64 position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

qint64 MemoryStream::Read(char* data, qint64 count) {
  // A read at or past the end returns 0 without copying.
  if (position_ >= data_.size() || count <= 0) return 0;
  const qint64 n = std::min(count, data_.size() - position_);
  std::memcpy(data, data_.constData() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

bool MemoryStream::Write(const char* data, qint64 count) {
  // A gap before the position is filled with zeros; with size 4, position 6 and 3 bytes written,
  // the size becomes 9 with bytes 4 and 5 zero.
  if (position_ > data_.size()) data_.resize(position_, '\0');
  // The first overlap bytes overwrite existing data and the rest are appended: size 10, position
  // 8, count 5 gives overlap 2, 3 appended, size 13.
  const qint64 overlap = std::min(count, data_.size() - position_);
  std::memcpy(data_.data() + position_, data, static_cast<size_t>(overlap));
  data_.append(data + overlap, count - overlap);
  position_ += count;
  return true;
}

bool MemoryStream::Truncate(qint64 size) {
  if (size < 0) return false;
  // Growing pads with zeros; the position is not changed.
  data_.resize(size, '\0');
  return true;
}

}  // namespace core
