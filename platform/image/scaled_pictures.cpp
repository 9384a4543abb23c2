/*
 * Caches pictures scaled for showing, keyed by a QImage's cache key or by its encoded bytes,
 * together with the target size. Both Scaled overloads lock one mutex and look the pair up through
 * Find. On a miss they scale, count the work and hand the result to Keep, which evicts least
 * recently used entries until the new cost fits the budget. entries_ is kept most recent first,
 * and index_ maps a hash to list positions, so different pictures with equal hashes sit side by
 * side and are told apart by their fields.
 */
#include "platform/image/scaled_pictures.h"

#include <QHash>

#include "platform/image/image_codec.h"

namespace platform::image {

namespace {

std::size_t Combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t SizeHash(QSize size) {
  return Combine(std::size_t(size.width()), std::size_t(size.height()));
}

}  // namespace

QImage ScaleForShowing(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return QImage();
  const QImage resampled = ResampleLanczos3(picture, size);
  if (!resampled.isNull()) return resampled;
  // When the Lanczos resampler gives a null image, Qt's smooth scaling is used instead.
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

ScaledPictures::ScaledPictures(std::int64_t budgetBytes) : budget_(budgetBytes) {}

const ScaledPictures::Entry* ScaledPictures::Find(std::size_t hash, qint64 imageKey, const QByteArray& bytes,
                                                  QSize size) {
  const auto [first, last] = index_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Entries::iterator entry = it->second;
    if (entry->imageKey != imageKey || entry->size != size) continue;
    // Bytes still shared with the caller's are the same bytes; others are compared.
    if (imageKey == 0 && entry->bytes.constData() != bytes.constData() && entry->bytes != bytes) continue;
    // Splicing moves the hit to the front without copying it, so the back of the list stays the
    // least recently used entry.
    entries_.splice(entries_.begin(), entries_, entry);
    return &*entry;
  }
  return nullptr;
}

QImage ScaledPictures::Keep(Entry entry) {
  entry.cost = std::int64_t(entry.scaled.sizeInBytes()) + entry.bytes.size() + std::int64_t(sizeof(Entry));
  // A picture larger than the whole budget is shown but not kept.
  if (entry.cost > budget_) return entry.scaled;
  while (used_ + entry.cost > budget_ && !entries_.empty()) {
    const Entries::iterator oldest = std::prev(entries_.end());
    const auto [first, last] = index_.equal_range(oldest->hash);
    // The index entry is found by its list position, not by its hash alone, since other entries
    // may share that hash; it is dropped before the node it points to is erased.
    for (auto it = first; it != last; ++it) {
      if (it->second == oldest) {
        index_.erase(it);
        break;
      }
    }
    used_ -= oldest->cost;
    entries_.erase(oldest);
  }
  used_ += entry.cost;
  entries_.push_front(std::move(entry));
  index_.emplace(entries_.front().hash, entries_.begin());
  return entries_.front().scaled;
}

QImage ScaledPictures::Scaled(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return QImage();
  // The lock is held while the picture is scaled, so callers on other threads wait for one
  // another.
  const std::lock_guard lock(mutex_);
  const qint64 key = picture.cacheKey();
  const std::size_t hash = Combine(std::hash<qint64>()(key), SizeHash(size));
  if (const Entry* kept = Find(hash, key, {}, size)) return kept->scaled;
  // Work counts cache misses, each one a scaling done.
  ++work_;
  Entry entry;
  entry.hash = hash;
  entry.imageKey = key;
  entry.size = size;
  entry.scaled = ScaleForShowing(picture, size);
  return Keep(std::move(entry));
}

QImage ScaledPictures::Scaled(const QByteArray& bytes, QSize size, int decodeLimitMb) {
  if (bytes.isEmpty() || size.isEmpty()) return QImage();
  const std::lock_guard lock(mutex_);
  const std::size_t hash = Combine(qHash(QByteArrayView(bytes)), SizeHash(size));
  if (const Entry* kept = Find(hash, 0, bytes, size)) return kept->scaled;
  ++work_;
  Entry entry;
  entry.hash = hash;
  entry.bytes = bytes;
  entry.size = size;
  entry.scaled = ScaleForShowing(DecodeImageToShow(bytes, size, decodeLimitMb), size);
  return Keep(std::move(entry));
}

void ScaledPictures::Clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
  index_.clear();
  used_ = 0;
}

std::size_t ScaledPictures::Count() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

std::int64_t ScaledPictures::Work() const {
  const std::lock_guard lock(mutex_);
  return work_;
}

ScaledPictures& PaintedPictures() {
  static ScaledPictures pictures;
  return pictures;
}

}  // namespace platform::image
