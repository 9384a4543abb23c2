#pragma once
// One running instance per program folder. The first instance holds a lock
// file and listens on a local socket, both in the user's runtime folder
// (QStandardPaths::RuntimeLocation) and named by InstanceName; a later start
// of the same folder finds the lock held, sends one word to the socket and
// ends. A lock left by a process that is gone is taken over.

#include <QString>
#include <functional>
#include <memory>

namespace core {

// The word a second start sends: the first instance shows its window.
inline constexpr char kShowInstanceWord[] = "show";

class SingleInstance {
 public:
  enum class Role {
    First,        // this process holds the lock and listens
    Second,       // another live process holds the lock
    Unavailable,  // neither lock nor socket could be made (the program may run unguarded)
  };

  // Programfolder names the instance (InstanceName); nothing is taken yet.
  explicit SingleInstance(const QString& programFolder);
  // Stops listening and releases the lock.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock (taking over a stale one) and, when it is ours, listens;
  // OnWord then runs on this thread, from the event loop, for every word a
  // later start sends. Call once.
  Role Claim(std::function<void(const QString& word)> onWord);

  // For a second start: sends Word to the first instance, trying again while
  // it does not listen yet, for up to TimeoutMs. True when the word was sent.
  bool SendToFirst(const QString& word = QString::fromLatin1(kShowInstanceWord), int timeoutMs = 2000) const;

  // The lock file's and the socket's full paths.
  QString LockFileName() const;
  QString ServerName() const;

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};

}  // namespace core
