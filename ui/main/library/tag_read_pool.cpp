#include "ui/main/library/tag_read_pool.h"

#include <QThread>
#include <algorithm>
#include <chrono>

#include "media/tags/tag_facade.h"

namespace ui {

int TagReaderCount(int wanted) {
  if (wanted > 0) return wanted;
  return std::max(1, QThread::idealThreadCount());
}

TagReadPool::TagReadPool(int workers, const QString& tagVersions, const QString& tagVersions2,
                         const media::tags::AlbumKeyScheme& keyScheme)
    : tagVersions_(tagVersions), tagVersions2_(tagVersions2), keyScheme_(keyScheme) {
  if (workers < 1) workers = 1;
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Run(); });
}

TagReadPool::~TagReadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    todo_.clear();
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TagReadPool::Submit(TagReadResult seed, Job job) {
  auto slot = std::make_shared<Slot>();
  slot->result = std::move(seed);
  slot->job = std::move(job);
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_.push_back(slot);
    todo_.push_back(slot);
    // Waking a sleeping worker costs a system call, as much as the queueing
    // itself: a worker that is awake takes the next job anyway, so another
    // one is woken only once the jobs waiting outnumber the awake ones.
    const size_t awake = threads_.size() - size_t(idle_);
    wake = idle_ > 0 && todo_.size() > kJobsPerAwakeWorker * awake;
  }
  if (wake) work_.notify_one();
}

void TagReadPool::WakeAll() const {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wake = idle_ > 0 && !todo_.empty();
  }
  if (wake) work_.notify_all();
}

int TagReadPool::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(slots_.size());
}

bool TagReadPool::HeadReady() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !slots_.empty() && slots_.front()->done;
}

TagReadResult TagReadPool::TakeHead() {
  std::lock_guard<std::mutex> lock(mutex_);
  TagReadResult result = std::move(slots_.front()->result);
  slots_.pop_front();
  return result;
}

void TagReadPool::WaitHead(int ms) const {
  WakeAll();  // the caller waits: every job queued may run now
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return slots_.empty() || slots_.front()->done; });
}

void TagReadPool::Cancel() {
  std::unique_lock<std::mutex> lock(mutex_);
  todo_.clear();
  done_.wait(lock, [this] {
    for (const auto& slot : slots_) {
      if (slot->started && !slot->done) return false;
    }
    return true;
  });
  slots_.clear();
}

void TagReadPool::Run() {
  // Each worker reads with a facade of its own: one facade serves one thread.
  media::tags::TVELQTag reader;
  reader.SetTagVersions(tagVersions_);
  reader.SetTagVersions2(tagVersions2_);
  reader.SetKeyScheme(keyScheme_);
  for (;;) {
    std::shared_ptr<Slot> slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      work_.wait(lock, [this] { return stop_ || !todo_.empty(); });
      --idle_;
      if (stop_) return;
      slot = todo_.front();
      todo_.pop_front();
      slot->started = true;
    }
    try {
      slot->job(reader, slot->result);
    } catch (...) {
      slot->result.readable = false;  // a reader that fails counts as a file it could not read
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot->done = true;
    }
    done_.notify_all();
  }
}

}  // namespace ui
