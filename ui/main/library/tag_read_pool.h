#pragma once
// The tag readers of a library scan: worker threads, each with a tag facade of
// its own, take jobs in the order they were queued and hand back results that
// the main thread collects in that same order, so the rows are written as if
// the songs were read one by one.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/tag_record.h"
#include "media/tags/album_key.h"

namespace media::tags {
class TVELQTag;
}

namespace ui {

struct TagReadResult {
  enum class Kind { Song, Thumbnail };
  Kind kind = Kind::Song;
  QString folder;        // with its trailing "/"
  QString name;          // the entry's name
  bool readable = true;  // the file could be opened for reading
  core::TTAGRec tag;     // the song read (Song), or the album's song (Thumbnail)
  QString albumKey;      // Thumbnail: the album row the picture is for
  QByteArray picture;    // Thumbnail: the JPEG, empty when none was made
};

// The readers to start for Wanted (a setting; 0 or less: one per processor).
int TagReaderCount(int wanted);

class TagReadPool {
 public:
  using Job = std::function<void(media::tags::TVELQTag& reader, TagReadResult& result)>;

  // Workers read with the given facade options; at least one worker.
  // The workers read with these tag options and this album-key scheme,
  // taken once for the whole scan.
  TagReadPool(int workers, const QString& tagVersions, const QString& tagVersions2,
              const media::tags::AlbumKeyScheme& keyScheme = media::tags::AlbumKeyScheme::Current());
  ~TagReadPool();
  TagReadPool(const TagReadPool&) = delete;
  TagReadPool& operator=(const TagReadPool&) = delete;

  // Queues a job; its result comes back after those of every earlier job.
  void Submit(TagReadResult seed, Job job);
  // Jobs queued and not yet taken back.
  int Pending() const;
  // The oldest result when its job has finished.
  bool HeadReady() const;
  // Takes the oldest result; only when HeadReady().
  TagReadResult TakeHead();
  // Waits up to Ms milliseconds for the oldest result to finish.
  void WaitHead(int ms) const;
  // Drops every job not yet started, waits for the running ones and throws
  // their results away.
  void Cancel();
  int Workers() const { return int(threads_.size()); }

 private:
  struct Slot {
    TagReadResult result;
    Job job;
    bool started = false;
    bool done = false;
  };
  void Run();
  // Wakes every sleeping worker while jobs wait.
  void WakeAll() const;
  // Jobs waiting per awake worker before another one is woken.
  static constexpr size_t kJobsPerAwakeWorker = 2;

  QString tagVersions_, tagVersions2_;
  media::tags::AlbumKeyScheme keyScheme_;
  mutable std::mutex mutex_;
  mutable std::condition_variable work_;     // a job was queued, or stop
  mutable std::condition_variable done_;     // a job finished
  std::deque<std::shared_ptr<Slot>> slots_;  // in queue order, taken from the front
  std::deque<std::shared_ptr<Slot>> todo_;   // not yet started
  int idle_ = 0;                             // workers asleep, waiting for a job
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ui
