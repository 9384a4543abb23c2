#pragma once
// The movie box ("moov") of an MP4 file, found by walking the top-level boxes
// with one open file and a few reads: the media data ("mdat") is stepped over
// by its size, never read, wherever the movie box stands.

#include <cstdint>
#include <memory>

#include "plugins/mp4read/mp4_atoms.h"

namespace mp4read {

class MovieFile {
 public:
  MovieFile() = default;
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;
  ~MovieFile();

  // False when the file cannot be opened or read (or is no regular file), or
  // holds no movie box, or only one cut short where TagLib refuses the file.
  bool Open(const char* fileName);

  // The bytes read, which hold the first movie box as Movie() (as far as the
  // file goes) and a few kilobytes after it; they stay with this object until TakeBytes hands them on.
  Bytes Held() const { return {movieBytes_.get(), movieSize_}; }
  const Box& Movie() const { return movie_; }
  std::unique_ptr<std::uint8_t[]> TakeBytes() { return std::move(movieBytes_); }

  // The declared sizes of every top-level media data box added up (what a
  // bit rate is estimated from); the boxes after the movie box are walked on
  // the first call.
  std::uint64_t MediaDataLength();

 private:
  struct TopBox {
    std::uint32_t type = 0;
    std::uint64_t size = 0;
  };
  // Makes the Count bytes at Pos readable in the window (for a Header, more
  // around them); false when the file has fewer.
  bool Ensure(std::uint64_t pos, std::uint64_t count, bool header);
  Bytes WindowAt(std::uint64_t pos) const;
  bool TopBoxAt(std::uint64_t pos, TopBox& box);
  // Walks the top level from Pos adding up media data; stops at the first
  // movie box when Stop is set and returns where it stands.
  bool Walk(std::uint64_t& pos, bool stopAtMovie, TopBox& movie);

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::unique_ptr<std::uint8_t[]> window_;
  std::size_t windowSize_ = 0;
  std::size_t windowCapacity_ = 0;
  std::uint64_t windowStart_ = 0;
  std::unique_ptr<std::uint8_t[]> movieBytes_;
  std::size_t movieSize_ = 0;
  Box movie_;
  std::uint64_t afterMovie_ = 0;
  std::uint64_t mediaData_ = 0;
  bool walkedAll_ = false;
};

}  // namespace mp4read
