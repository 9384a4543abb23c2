#pragma once
// A single-producer, single-consumer ring of samples. Neither side locks or
// allocates; positions are absolute frame counts, so a consumer can drop
// everything before a frame the producer names (a flush without stopping).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::audio {

template <typename Sample>
class SampleRing {
 public:
  // Allocates; not while either side runs.
  void allocate(std::int64_t frames, int channels) {
    channels_ = channels;
    capacity_ = frames;
    data_.assign(std::size_t(frames * channels), Sample{});
    read_ = write_ = 0;
  }
  std::int64_t capacity() const { return capacity_; }
  int channels() const { return channels_; }

  // Producer side.
  std::int64_t writable() const { return capacity_ - (write_.load() - read_.load()); }
  std::int64_t write(const Sample* in, std::int64_t frames) {
    const std::int64_t w = write_.load(std::memory_order_relaxed);
    frames = std::min(frames, capacity_ - (w - read_.load(std::memory_order_acquire)));
    copy(w, frames, [&](std::int64_t at, std::int64_t from, std::int64_t n) {
      std::memcpy(&data_[std::size_t(at * channels_)], in + from * channels_, std::size_t(n * channels_) * sizeof(Sample));
    });
    write_.store(w + frames, std::memory_order_release);
    return frames;
  }
  std::int64_t writePosition() const { return write_.load(); }

  // Consumer side.
  std::int64_t readable() const { return write_.load() - read_.load(); }
  std::int64_t read(Sample* out, std::int64_t frames) {
    const std::int64_t r = read_.load(std::memory_order_relaxed);
    frames = std::min(frames, write_.load(std::memory_order_acquire) - r);
    copy(r, frames, [&](std::int64_t at, std::int64_t to, std::int64_t n) {
      std::memcpy(out + to * channels_, &data_[std::size_t(at * channels_)], std::size_t(n * channels_) * sizeof(Sample));
    });
    read_.store(r + frames, std::memory_order_release);
    return frames;
  }
  // Drops every frame before Position (at most what was written).
  void discardUntil(std::int64_t position) {
    const std::int64_t r = read_.load(std::memory_order_relaxed);
    position = std::min(position, write_.load(std::memory_order_acquire));
    if (position > r) read_.store(position, std::memory_order_release);
  }
  std::int64_t readPosition() const { return read_.load(); }

  // Empties the ring keeping the positions; only while neither side runs.
  void clear() { read_.store(write_.load()); }

 private:
  template <typename Copy>
  void copy(std::int64_t position, std::int64_t frames, Copy&& part) {
    if (frames <= 0 || capacity_ <= 0) return;
    std::int64_t at = position % capacity_;
    std::int64_t first = std::min(frames, capacity_ - at);
    part(at, 0, first);
    if (first < frames) part(0, first, frames - first);
  }

  std::vector<Sample> data_;
  std::int64_t capacity_ = 0;
  int channels_ = 2;
  std::atomic<std::int64_t> read_{0};
  std::atomic<std::int64_t> write_{0};
};

}  // namespace platform::audio
