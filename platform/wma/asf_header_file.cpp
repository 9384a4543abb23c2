#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/wma/asf_header.h"

namespace platform::wma {

namespace {

// Far above any real header (large pictures included); a size past it is a
// broken field, not a reason to allocate.
constexpr std::uint64_t kMaxHeaderSize = 512ull << 20;
// The header's GUID, size, object count and reserved bytes.
constexpr std::size_t kFixedPart = 30;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool ReadAt(int fd, unsigned char* to, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, to, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

}  // namespace

AsfFileStatus ReadAsfHeaderFile(const QString& fileName, AsfHeader& out, std::int64_t& fileSize) {
  return ReadAsfHeaderFile(QFile::encodeName(fileName), out, fileSize);
}

AsfFileStatus ReadAsfHeaderFile(const QByteArray& name, AsfHeader& out, std::int64_t& fileSize) {
  out = AsfHeader();
  fileSize = 0;
  // Non-blocking, so a FIFO under the name cannot stall the open.
  const Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? AsfFileStatus::Missing : AsfFileStatus::Unreadable;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return AsfFileStatus::Unreadable;
  if (!S_ISREG(info.st_mode)) return AsfFileStatus::NotAsf;
  fileSize = static_cast<std::int64_t>(info.st_size);

  // One read covers the header of most files; a larger one is read whole
  // once its size is known.
  unsigned char first[4096];
  const std::size_t got = static_cast<std::size_t>(std::min<std::int64_t>(fileSize, sizeof first));
  if (got < kFixedPart || !ReadAt(fd.get(), first, got, 0)) return AsfFileStatus::NotAsf;
  if (!IsAsfHeader(first, got)) return AsfFileStatus::NotAsf;
  std::uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = size << 8 | first[16 + i];
  if (size < kFixedPart || size > static_cast<std::uint64_t>(fileSize) || size > kMaxHeaderSize)
    return AsfFileStatus::Broken;  // a header past the end of the file is a truncated file
  AsfStatus status = AsfStatus::Broken;
  if (size <= got) {
    status = ParseAsfHeader(first, static_cast<std::size_t>(size), out);
  } else {
    std::vector<unsigned char> header;
    try {
      header.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      return AsfFileStatus::Broken;
    }
    std::memcpy(header.data(), first, got);
    if (!ReadAt(fd.get(), header.data() + got, header.size() - got, static_cast<off_t>(got)))
      return AsfFileStatus::Unreadable;
    status = ParseAsfHeader(header.data(), header.size(), out);
  }
  return status == AsfStatus::Ok ? AsfFileStatus::Ok : AsfFileStatus::Broken;
}

}  // namespace platform::wma
