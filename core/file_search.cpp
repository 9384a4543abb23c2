#include "core/file_search.h"

#include "core/message_pump.h"
#include "core/native_names.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>
#include <utility>

namespace core {

namespace {

using DirectoryId = std::pair<dev_t, ino_t>;

// Whether the user may write a file of this mode and owner, as access()
// would say on a writable file system, without asking the kernel per entry.
bool WritableByUs(mode_t mode, uid_t owner, gid_t group) {
  static const uid_t user = ::geteuid();
  static const gid_t primary = ::getegid();
  if (user == 0) return true;
  if (owner == user) return (mode & S_IWUSR) != 0;
  if (group == primary) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

// Describes the entry NativeName of the folder open as Dir (AT_FDCWD: a path).
FileEntryInfo DescribeAt(int dir, const QByteArray& nativeName, const QString& name) {
  constexpr unsigned kWanted = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE | STATX_MTIME |
                               STATX_BTIME;
  FileEntryInfo info;
  info.Name = name;
  info.IsHidden = name.startsWith(QLatin1Char('.'));
  struct statx st {};
  if (::statx(dir, nativeName.constData(), AT_SYMLINK_NOFOLLOW, kWanted, &st) != 0) return info;
  info.IsSymlink = S_ISLNK(st.stx_mode);
  info.Exists = true;  // a link counts even when it leads nowhere
  if (info.IsSymlink) {
    struct statx target {};
    if (::statx(dir, nativeName.constData(), 0, kWanted, &target) != 0) {
      info.IsReadOnly = true;  // a dangling link cannot be written through
      return info;
    }
    st = target;
  }
  info.IsDirectory = S_ISDIR(st.stx_mode);
  info.IsRegular = S_ISREG(st.stx_mode);
  info.IsReadOnly = !WritableByUs(st.stx_mode, st.stx_uid, st.stx_gid);
  info.Size = info.IsDirectory ? 0 : qint64(st.stx_size);
  const auto utc = [](const struct statx_timestamp& t) {
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
  };
  info.LastWrite = utc(st.stx_mtime);
  if (st.stx_mask & STATX_BTIME) info.Created = utc(st.stx_btime);
  return info;
}

// One folder's entries, hidden and system ones included, "." and ".." left
// out, sorted so a walk reports folders in a stable, readable order
// (directory order on Linux file systems is arbitrary). The folder stays open
// so its entries are looked at by name, without walking the path each time.
class FolderListing {
 public:
  explicit FolderListing(const QString& folder) {
    const QByteArray path = EncodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder);
    fd_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const int listFd = ::dup(fd_);  // closedir closes the descriptor it reads
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
      if (listFd >= 0) ::close(listFd);
      return;
    }
    while (const dirent* entry = ::readdir(dir)) {
      const char* n = entry->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      QByteArray native(n);
      entries_.push_back({DecodeFileName(native), std::move(native)});
    }
    ::closedir(dir);
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
      return folded != 0 ? folded < 0 : a.name < b.name;
    });
  }
  ~FolderListing() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // The folder's device and inode; false when it could not be opened.
  bool Identify(DirectoryId& id) const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
  }
  qsizetype Count() const { return qsizetype(entries_.size()); }
  const QString& Name(qsizetype i) const { return entries_[size_t(i)].name; }
  FileEntryInfo Describe(qsizetype i) const {
    const Entry& e = entries_[size_t(i)];
    return DescribeAt(fd_, e.native, e.name);
  }

 private:
  struct Entry {
    QString name;
    QByteArray native;
  };
  int fd_ = -1;
  std::vector<Entry> entries_;
};

// The record of a folder itself, looked up by its path without the trailing "/".
FileEntryInfo DescribeFolder(const QString& folder) {
  QString path = folder;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty()) path = QStringLiteral(".");
  const QString name = QFileInfo(path).fileName();
  return DescribeEntry(path, name.isEmpty() ? path : name);
}

// Glob match of "*" and "?" over characters compared ignoring case.
bool Glob(const QString& name, const QString& mask) {
  qsizetype n = 0;
  qsizetype m = 0;
  qsizetype starMask = -1;
  qsizetype starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == QLatin1Char('?') ||
                            (mask[m] != QLatin1Char('*') &&
                             name[n].toCaseFolded() == mask[m].toCaseFolded()))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
      starMask = m++;
      starName = n;
    } else if (starMask >= 0) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
  return m == mask.size();
}

class Walker {
 public:
  explicit Walker(TFileSearches& search) : search_(search) {}

  void Walk(const QString& folder, const QString& mask, const FileEntryInfo& folderRecord) {
    const FolderListing listing(folder);
    DirectoryId id{};
    if (listing.Identify(id) && !visited_.insert(id).second) {
      return;  // already walked: a symlink back into the tree
    }
    Step([&] {
      if (search_.OnChangeFolder) search_.OnChangeFolder(folder, folderRecord);
    });
    // Each entry is looked at once, for its event and for the descent.
    std::vector<std::optional<FileEntryInfo>> described(size_t(listing.Count()));
    const auto describe = [&](qsizetype i) -> const FileEntryInfo& {
      auto& slot = described[size_t(i)];
      if (!slot) slot = listing.Describe(i);
      return *slot;
    };
    for (qsizetype i = 0; i < listing.Count(); ++i) {
      if (search_.Stop) return;
      if (!TFileSearches::MatchesMask(listing.Name(i), mask)) continue;
      if (pacer_.Due()) ProcessPendingMessages();
      Step([&] {
        if (search_.OnFileFind) search_.OnFileFind(folder, describe(i));
      });
    }
    if (search_.Stop || !search_.RecurseSubFolders) return;
    for (qsizetype i = 0; i < listing.Count(); ++i) {
      if (pacer_.Due()) ProcessPendingMessages();
      if (search_.Stop) return;
      const FileEntryInfo& entry = describe(i);
      if (!entry.IsDirectory) continue;
      Walk(folder + listing.Name(i) + QLatin1Char('/'), mask, entry);
    }
  }

 private:
  template <typename F>
  void Step(F step) {
    try {
      step();
    } catch (...) {
      // A failing handler skips to the next entry.
    }
  }

  TFileSearches& search_;
  std::set<DirectoryId> visited_;
  PumpPacer pacer_;
};

}  // namespace

FileEntryInfo DescribeEntry(const QString& path, const QString& name) {
  return DescribeAt(AT_FDCWD, EncodeFileName(path), name);
}

QStringList TFileSearches::SplitPatterns(const QString& searchFile) {
  QStringList patterns;
  QString folder;
  bool first = true;
  for (const QString& item : searchFile.split(QLatin1Char(';'))) {
    if (item.isEmpty()) continue;
    const QString pattern = first ? item : folder + item;
    first = false;
    patterns.append(pattern);
    folder = pattern.left(pattern.lastIndexOf(QLatin1Char('/')) + 1);
  }
  return patterns;
}

bool TFileSearches::MatchesMask(const QString& name, const QString& mask) {
  if (mask.isEmpty() || mask == QLatin1String("*.*")) return true;
  return Glob(name, mask);
}

void TFileSearches::Start() {
  Stop = false;
  searching_ = true;
  filesFound_.clear();
  for (const QString& pattern : SplitPatterns(SearchFile)) {
    if (Stop) break;
    Walker walker(*this);  // each pattern may walk the same folders again
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = pattern.left(slash + 1);
    const QString mask = pattern.mid(slash + 1);
    walker.Walk(folder, mask, DescribeFolder(folder));
  }
  try {
    if (OnFinish) OnFinish(this);
  } catch (...) {
  }
  searching_ = false;
}

}  // namespace core
