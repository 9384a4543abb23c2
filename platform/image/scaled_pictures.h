#pragma once
// Pictures kept at the sizes they are shown at. The window's painters draw
// every panel, header and grid picture from here, so a repaint only draws:
// a picture is decoded and resampled (ResampleLanczos3) once per size, and
// later paints reuse the result. A picture that changes is a new entry (a
// QImage's cache key, or other bytes); entries not asked for lately give
// their room back once the budget is spent.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

namespace platform::image {

class ScaledPictures {
 public:
  // Budget: the bytes the kept pictures (and the bytes they came from) may take.
  explicit ScaledPictures(std::int64_t budgetBytes = 64LL * 1024 * 1024);

  // Picture at Size; null for a null picture or an empty size.
  QImage Scaled(const QImage& picture, QSize size);
  // The picture in Bytes, decoded within DecodeLimitMb, at Size; null when
  // the bytes hold no picture (remembered too, so they are not decoded again).
  QImage Scaled(const QByteArray& bytes, QSize size, int decodeLimitMb);

  void Clear();
  std::size_t Count() const;
  // How many pictures were decoded or resampled so far (the work a repaint should not do).
  std::int64_t Work() const;

 private:
  struct Entry {
    std::size_t hash = 0;
    qint64 imageKey = 0;  // a QImage's cache key; 0 for bytes
    QByteArray bytes;     // the bytes a stored picture came from
    QSize size;
    QImage scaled;
    std::int64_t cost = 0;
  };
  using Entries = std::list<Entry>;

  const Entry* Find(std::size_t hash, qint64 imageKey, const QByteArray& bytes, QSize size);
  QImage Keep(Entry entry);

  mutable std::mutex mutex_;
  std::int64_t budget_;
  std::int64_t used_ = 0;
  std::int64_t work_ = 0;
  Entries entries_;  // the most recently asked for first
  std::unordered_multimap<std::size_t, Entries::iterator> index_;
};

// Picture resampled to Size for showing it: the image layer's resampler, or,
// for a size it refuses, Qt's smooth scaling.
QImage ScaleForShowing(const QImage& picture, QSize size);

// The window's one set, shared by its painters (the main thread's).
ScaledPictures& PaintedPictures();

}  // namespace platform::image
