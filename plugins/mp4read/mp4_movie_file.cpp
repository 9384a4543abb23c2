#include "plugins/mp4read/mp4_movie_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace mp4read {

namespace {

// The first read takes the head of the file, where the top-level headers and
// a small movie box stand; later reads take a window, or the rest of the file
// when it is near, as a movie box after the media data is.
constexpr std::uint64_t kHead = 4 * 1024;
constexpr std::uint64_t kWindow = 16 * 1024;
constexpr std::uint64_t kRestOfFile = 1024 * 1024;
// What is held past the movie box's end: a box in it whose size was grown
// with its contents, its parents' sizes left, runs on past the movie box,
// and TagLib reads it there.
constexpr std::uint64_t kPastMovie = 4 * 1024;

// Reads Count bytes at Pos; false when the file ends first or fails.
bool ReadAt(int fd, std::uint64_t pos, std::uint8_t* into, std::size_t count) {
  while (count > 0) {
    const ssize_t got = ::pread(fd, into, count, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    pos += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

MovieFile::~MovieFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MovieFile::Open(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return false;
  fd_ = ::open(fileName, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
  fileSize_ = static_cast<std::uint64_t>(info.st_size);

  std::uint64_t pos = 0;
  TopBox movie;
  if (!Walk(pos, true, movie)) return false;
  const std::uint64_t rest = fileSize_ - pos;
  if (!Ensure(pos, movie.size < rest ? std::min(movie.size + kPastMovie, rest) : rest, false)) return false;
  const std::size_t begin = static_cast<std::size_t>(pos - windowStart_);
  if (movie.size > SIZE_MAX - begin) return false;
  movieBytes_ = std::move(window_);
  movieSize_ = windowSize_;
  windowSize_ = windowCapacity_ = 0;
  windowStart_ = 0;
  if (!BoxAt(Held(), begin, begin + static_cast<std::size_t>(movie.size), movie_)) return false;
  // One cut short (or whose size runs past the end of the file) is read when
  // TagLib reads it: as far as it goes, its box headers whole.
  if (movie_.end > movieSize_ && TagLibGivesUp(Held(), movie_)) return false;
  afterMovie_ = movie.size < fileSize_ - pos ? pos + movie.size : fileSize_;
  return true;
}

std::uint64_t MovieFile::MediaDataLength() {
  if (!walkedAll_) {
    walkedAll_ = true;
    TopBox unused;
    Walk(afterMovie_, false, unused);
  }
  return mediaData_;
}

bool MovieFile::Ensure(std::uint64_t pos, std::uint64_t count, bool header) {
  if (pos >= windowStart_ && pos - windowStart_ <= windowSize_ && count <= windowSize_ - (pos - windowStart_))
    return true;
  if (pos > fileSize_ || count > fileSize_ - pos) return false;
  // A box of known size is read as it is; a header the window lacks brings
  // a window, or the rest of the file when it is near.
  const std::uint64_t rest = fileSize_ - pos;
  std::uint64_t size = count;
  if (header) size = pos == 0 ? kHead : rest <= kRestOfFile ? rest : kWindow;
  size = std::min(std::max(size, count), rest);
  if (size > windowCapacity_) {
    window_ = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    windowCapacity_ = static_cast<std::size_t>(size);
  }
  windowSize_ = static_cast<std::size_t>(size);
  windowStart_ = pos;
  if (ReadAt(fd_, pos, window_.get(), windowSize_)) return true;
  windowSize_ = 0;
  return false;
}

Bytes MovieFile::WindowAt(std::uint64_t pos) const {
  const std::size_t offset = static_cast<std::size_t>(pos - windowStart_);
  return {window_.get() + offset, windowSize_ - offset};
}

bool MovieFile::TopBoxAt(std::uint64_t pos, TopBox& box) {
  if (!Ensure(pos, std::min<std::uint64_t>(16, fileSize_ - pos), true)) return false;
  const Bytes at = WindowAt(pos);
  if (at.size < 8) return false;
  std::uint64_t header = 8;
  box.size = UIntAt(at, 0);
  box.type = UIntAt(at, 4);
  if (box.size == 1) {
    if (at.size < 16) return false;
    box.size = LongLongAt(at, 8);
    header = 16;
  } else if (box.size == 0) {
    box.size = fileSize_ - pos;  // the last box, to the end of the file
  }
  return box.size >= header;
}

bool MovieFile::Walk(std::uint64_t& pos, bool stopAtMovie, TopBox& movie) {
  TopBox box;
  while (pos < fileSize_ && fileSize_ - pos >= 8 && TopBoxAt(pos, box)) {
    if (box.type == FourCc("mdat")) mediaData_ += box.size;
    if (stopAtMovie && box.type == FourCc("moov")) {
      movie = box;
      return true;
    }
    // A box that runs past the end of the file is the last one.
    if (box.size > fileSize_ - pos) break;
    pos += box.size;
  }
  return false;
}

}  // namespace mp4read
