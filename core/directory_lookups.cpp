/*
 * Implements find-first and find-next over one folder. ThreadedFindFirst splits the path into a
 * folder and a name and builds a shared FindState. takeNext then hands out entries from its ready
 * queue, refilling the queue through readAhead on the wait thread, up to kReadAhead matches at a
 * time. describe and describeStatus turn statx results into attributes, sizes and UTC times. The
 * single look-ups at the end are loops over FindFirst and FindNext, and each one closes its record
 * before returning.
 */
#include "core/directory_lookups.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#include <QCoreApplication>
#include <QThread>

#include "core/native_names.h"
#include "core/path_text.h"
#include "core/threads.h"

namespace fs = std::filesystem;

namespace core {

namespace detail {

struct FindState {
  QString folder;   // with its trailing "/", or empty for the working folder
  QString pattern;  // case-folded; empty when the search names one entry
  std::uint32_t attr = 0;
  bool single = false;     // no wildcard: the entry named exactly
  bool started = false;    // the listing is open
  bool exhausted = false;  // the listing reached its end
  int dotsPending = 0;     // "." and ".." still to report
  // The listing stays open between calls, so each FindNext resumes where the last read-ahead
  // stopped.
  fs::directory_iterator it;
  std::deque<FindData> ready;
};

}  // namespace detail

namespace {

using detail::FindState;

// How many matching entries one trip to the wait thread reads ahead.
constexpr int kReadAhead = 256;

std::mutex listingHookMutex;
std::function<void(const QString&)> listingHook;

void RunListingHook(const QString& folder) {
  // The hook is copied under the lock and then run unlocked. A slow hook therefore does not hold
  // the mutex, and a hook may call SetListingHookForTests itself.
  std::function<void(const QString&)> hook;
  {
    std::lock_guard<std::mutex> lock(listingHookMutex);
    hook = listingHook;
  }
  if (hook) hook(folder);
}

bool hasWildcard(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// Glob match of a case-folded name: "*" any run, "?" one character.
bool wildcardMatch(const QString& pattern, const QString& name) {
  // This is backtracking matching. starP and starN remember the last "*" and the name position
  // where it was tried; on a mismatch, the star takes one more character. For "*.mp3" against
  // "a.mp3", "." fails against "a", the star takes "a", and the rest matches.
  qsizetype p = 0, n = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// A file-system time as a UTC date-time, which needs no time-zone look-up.
QDateTime utcTime(const struct statx_timestamp& t) {
  return QDateTime::fromMSecsSinceEpoch(t.tv_sec * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

bool statPath(const QByteArray& native, int flags, struct statx& out) {
  // AT_NO_AUTOMOUNT keeps a look-up from mounting anything. STATX_BTIME is asked for but may not
  // come back, which is why stx_mask is checked before the creation time is used.
  return ::statx(AT_FDCWD, native.constData(), flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &out) == 0;
}

// Fills Data, whose name is set, from Entry; Exists is false for a dangling
// link, which is a link only.
void describeStatus(FindData& data, bool link, bool exists, const struct statx& entry) {
  if (link) data.attributes |= kFaSymLink;
  // A link never gets kFaSysFile. A link that resolves gets its target's size unless the target is
  // a folder. A dangling link stays at size 0 with no times.
  if (exists && S_ISDIR(entry.stx_mode)) {
    data.attributes |= kFaDirectory;
  } else if (!(exists && S_ISREG(entry.stx_mode)) && !link) {
    data.attributes |= kFaSysFile;
  } else if (exists) {
    data.size = static_cast<std::int64_t>(entry.stx_size);
  }
  if (exists && !(entry.stx_mode & S_IWUSR)) data.attributes |= kFaReadOnly;
  const QString& name = data.name;
  if (name.startsWith(u'.') && name != QStringLiteral(".") && name != QStringLiteral(".."))
    data.attributes |= kFaHidden;
  if (exists) {
    data.lastWriteTime = utcTime(entry.stx_mtime);
    data.lastAccessTime = utcTime(entry.stx_atime);
    if (entry.stx_mask & STATX_BTIME) data.creationTime = utcTime(entry.stx_btime);
  }
}

FindData describe(const QString& folder, const QString& name) {
  FindData data;
  data.name = name;
  const QByteArray native = EncodeFileName(folder + name);
  struct statx entry {};
  const bool present = statPath(native, AT_SYMLINK_NOFOLLOW, entry);
  const bool link = present && S_ISLNK(entry.stx_mode);
  // The rest describes what a link points to.
  const bool exists = present && (!link || statPath(native, 0, entry));
  describeStatus(data, link, exists, entry);
  return data;
}

}  // namespace

FindData DescribeEntry(const QString& path) {
  // With no slash, lastIndexOf gives -1, so the folder is empty and the whole path is looked up
  // relative to the working folder.
  const qsizetype slash = path.lastIndexOf(u'/') + 1;
  return describe(path.left(slash), path.mid(slash));
}

FindData DescribeOpenFile(const QString& path, const struct statx& status) {
  FindData data;
  data.name = path.mid(path.lastIndexOf(u'/') + 1);
  describeStatus(data, false, true, status);
  return data;
}

namespace {

// Hidden entries, folders and other kinds need their bit in Attr.
bool allowed(const FindData& data, std::uint32_t attr) {
  // Every kind bit the entry carries must also be in Attr. A hidden folder needs both kFaHidden
  // and kFaDirectory, while a plain file needs neither.
  const std::uint32_t needs = data.attributes & (kFaHidden | kFaSysFile | kFaDirectory);
  return (needs & ~attr) == 0;
}

QString folderForListing(const QString& folder) { return folder.isEmpty() ? QStringLiteral(".") : folder; }

// Fills State.ready with up to kReadAhead entries; 0 or the system's error.
int readAhead(FindState& state) {
  if (state.single) {
    if (!state.started) {
      // started and exhausted are set before the look-up, so the next call finds nothing and
      // FindNext gives kFindNoMoreEntries. A missing name returns ENOENT. The link itself is
      // tested, so a dangling link is still reported.
      state.started = true;
      state.exhausted = true;
      const QString name = state.pattern;
      struct statx entry {};
      if (!statPath(EncodeFileName(state.folder + name), AT_SYMLINK_NOFOLLOW, entry)) return ENOENT;
      FindData data = describe(state.folder, name);
      if (allowed(data, state.attr)) state.ready.push_back(std::move(data));
    }
    return 0;
  }
  if (!state.started) {
    RunListingHook(state.folder);
    std::error_code error;
    state.it = fs::directory_iterator(EncodeFileName(folderForListing(state.folder)).toStdString(), error);
    // An error whose value is 0 is turned into ENOENT so that it can never read as kFindFound.
    if (error) return error.value() ? error.value() : ENOENT;
    state.started = true;
    // The iterator never yields "." or "..", so they are described here and queued ahead of the
    // listing. They are not counted in Added.
    if (state.attr & kFaDirectory) {
      for (const char* dot : {".", ".."}) {
        if (wildcardMatch(state.pattern, QString::fromLatin1(dot)))
          state.ready.push_back(describe(state.folder, QString::fromLatin1(dot)));
      }
    }
  }
  int added = 0;
  std::error_code error;
  while (!state.exhausted && added < kReadAhead) {
    if (state.it == fs::directory_iterator()) {
      state.exhausted = true;
      break;
    }
    const QString name = DecodeFileName(QByteArray(state.it->path().filename().c_str()));
    // The case-folded name is matched against the case-folded pattern, but the entry keeps its
    // name as stored.
    if (wildcardMatch(state.pattern, name.toCaseFolded())) {
      FindData data = describe(state.folder, name);
      if (allowed(data, state.attr)) {
        state.ready.push_back(std::move(data));
        ++added;
      }
    }
    state.it.increment(error);
    // A failed step ends the listing, but readAhead still returns 0, so the entries already queued
    // are handed out.
    if (error) state.exhausted = true;
  }
  return 0;
}

// Runs Call on a wait thread; on the calling thread when that fails. A
// thread other than the window's reads for itself: it has no window to keep
// painting, and a wait would lock the whole program's input meanwhile.
void runWaiting(const std::function<void()>& call) {
  const QCoreApplication* app = QCoreApplication::instance();
  // With no application, or when called off the application's thread, Call runs here directly.
  if (!app || QThread::currentThread() != app->thread()) {
    call();
    return;
  }
  // done turns true only when Call has returned on the wait thread. If starting the wait thread
  // throws, or Call throws there, done stays false and Call is made on this thread.
  struct Block {
    const std::function<void()>* call;
    bool done = false;
  } block{&call};
  try {
    TWaitThread* thread = nullptr;
    RunInWaitThread(
        thread,
        [](void* data) {
          auto* b = static_cast<Block*>(data);
          try {
            (*b->call)();
            b->done = true;
          } catch (...) {
          }
        },
        &block);
  } catch (...) {
  }
  if (!block.done) call();
}

// Hands the next ready entry to Search; kFindNoMoreEntries when none is left.
int takeNext(SearchRec& search) {
  FindState& state = *search.state;
  // The queue is refilled only when it is empty and the listing is still open. A read-ahead error
  // is passed up as the result.
  if (state.ready.empty() && !state.exhausted) {
    int result = 0;
    runWaiting([&] { result = readAhead(state); });
    if (result != 0) return result;
  }
  if (state.ready.empty()) return kFindNoMoreEntries;
  search.data = std::move(state.ready.front());
  state.ready.pop_front();
  return kFindFound;
}

}  // namespace

int ThreadedFindFirst(const QString& path, std::uint32_t attr, SearchRec& search) {
  // Any earlier search in the record is closed first, so one record can be reused.
  CloseSearchRec(search);
  try {
    auto state = std::make_shared<FindState>();
    state->folder = ExtractCleanPath(path);
    const QString name = ExtractCleanName(path);
    state->attr = attr;
    if (name.isEmpty()) return ENOENT;
    if (hasWildcard(name)) {
      // "*.*" becomes "*", so names without a dot match too. A name without wildcards keeps its
      // case, because it is looked up exactly.
      state->pattern = name == QStringLiteral("*.*") ? QStringLiteral("*") : name.toCaseFolded();
    } else {
      state->single = true;
      state->pattern = name;
    }
    search.state = state;
    const int result = takeNext(search);
    // On no match or an error the record is closed, so a later ThreadedFindNext returns
    // kFindNoMoreEntries.
    if (result != kFindFound) CloseSearchRec(search);
    return result;
  } catch (const std::exception&) {
    CloseSearchRec(search);
    return ENOENT;
  }
}

int ThreadedFindNext(SearchRec& search) {
  if (!search.state) return kFindNoMoreEntries;
  try {
    return takeNext(search);
  } catch (const std::exception&) {
    return kFindNoMoreEntries;
  }
}

void CloseSearchRec(SearchRec& search) { search.state.reset(); }

void SetListingHookForTests(std::function<void(const QString& folder)> hook) {
  std::lock_guard<std::mutex> lock(listingHookMutex);
  listingHook = std::move(hook);
}

QStringList ThreadedFolderEntryNames(const QString& folder) {
  QStringList names;
  SearchRec search;
  // kFaAnyFile lets hidden entries, folders and other kinds through; only "." and ".." are
  // dropped.
  for (int result = ThreadedFindFirst(AddTrailingDelimiter(folder) + QStringLiteral("*.*"), kFaAnyFile, search);
       result == kFindFound; result = ThreadedFindNext(search)) {
    const QString& name = search.data.name;
    if (name != QStringLiteral(".") && name != QStringLiteral("..")) names << name;
  }
  CloseSearchRec(search);
  SortEntryNames(names);
  return names;
}

// Folders, dangling links and missing paths all give 0.
std::int64_t ThreadedFileSize(const QString& path) { return ThreadedFindData(path).size; }

FindData ThreadedFindData(const QString& path) {
  SearchRec search;
  FindData data;
  if (ThreadedFindFirst(path, kFaAnyFile, search) == kFindFound) data = search.data;
  CloseSearchRec(search);
  return data;
}

bool MatchingFileExists(const QString& prefix, const QString& suffix) {
  SearchRec search;
  // The wildcard and the case folding apply only to the name after the last folder separator.
  const bool found = ThreadedFindFirst(prefix + u'*' + suffix, kFaAnyFile, search) == kFindFound;
  CloseSearchRec(search);
  return found;
}

int CountFolderEntries(const QString& folder, int limit) {
  if (folder.isEmpty()) return 0;
  SearchRec search;
  int count = 0;
  // "." and ".." match "*" and kFaAnyFile allows folders, so both are counted whenever describe
  // finds them.
  int result = ThreadedFindFirst(AddTrailingDelimiter(folder) + u'*', kFaAnyFile, search);
  while (result == kFindFound) {
    ++count;
    // The count stops at Limit + 1, so it never exceeds that.
    if (count > limit) break;
    result = ThreadedFindNext(search);
  }
  CloseSearchRec(search);
  return count;
}

// With the dots included, five other entries give 7 and count as few, while six give 8 and do not.
// An empty folder name gives 0.
bool FolderHasFewEntries(const QString& folder) { return CountFolderEntries(folder, 10) < 8; }

}  // namespace core
