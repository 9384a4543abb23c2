#pragma once
// Directory look-ups that run on a wait thread, so a drive that spins up or a
// network folder that answers slowly does not stop the window from painting.
// When the wait thread cannot run the call it is made on the calling thread.
//
// A search path is a folder and a name pattern: "/music/album/*.jpg". "*"
// matches any run of characters and "?" one; "*.*" matches every name. The
// folder part is taken exactly; the pattern matches names ignoring case, as
// callers use it for kinds of file (an extension), not for one path.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

struct statx;  // <sys/stat.h>

namespace core {

// ---- entry attributes ----------------------------------------------------------
enum FindAttribute : std::uint32_t {
  kFaReadOnly = 0x01,  // the owner may not write it
  kFaHidden = 0x02,    // the name starts with "."
  kFaSysFile = 0x04,   // not a regular file, folder or link (device, socket, pipe)
  kFaDirectory = 0x10,
  kFaArchive = 0x20,  // never set: Linux has no archive bit
  kFaSymLink = 0x40,
  kFaAnyFile = 0x1FF,
};

// What a look-up tells about one entry. Times are invalid when unknown
// (creation time on file systems that do not keep it).
struct FindData {
  QString name;
  std::int64_t size = 0;
  std::uint32_t attributes = 0;
  QDateTime lastWriteTime;
  QDateTime lastAccessTime;
  QDateTime creationTime;
};

// What a look-up tells of exactly this path (links followed), found on the
// calling thread: for callers about to open the file there anyway, where a
// wait thread gains nothing. A missing entry has invalid times.
FindData DescribeEntry(const QString& path);
// The same of a file already open at Path, from the status its descriptor
// gave (statx with the basic fields and the birth time): the path is not
// walked again. A link is described as the file it leads to, without
// kFaSymLink, since the descriptor cannot tell.
FindData DescribeOpenFile(const QString& path, const struct statx& status);

// ---- find first / next -------------------------------------------------------------
namespace detail {
struct FindState;
}

// The search record: the entry last found and the open listing.
struct SearchRec {
  FindData data;
  std::shared_ptr<detail::FindState> state;
};

// Results: 0 = found; kFindNoMoreEntries when nothing (more) matches; else the
// system's error number (the folder is missing or unreadable).
inline constexpr int kFindFound = 0;
inline constexpr int kFindNoMoreEntries = 18;

// Entries are reported when they match the pattern and Attr allows their kind:
// folders only with kFaDirectory, hidden entries only with kFaHidden, other
// kinds only with kFaSysFile; plain files and links always. "." and ".." are
// reported (first) when folders are asked for and the pattern matches them.
int ThreadedFindFirst(const QString& path, std::uint32_t attr, SearchRec& search);
int ThreadedFindNext(SearchRec& search);
void CloseSearchRec(SearchRec& search);
// The names of Folder's entries of every kind but "." and "..", sorted as
// SortEntryNames sorts, listed on the wait thread (a slow or network folder
// does not freeze the window); an error ends the listing with what was listed.
QStringList ThreadedFolderEntryNames(const QString& folder);

// Tests only: Hook runs on the thread that opens a folder's listing, with the
// folder (trailing "/"), before the folder is read, so a test can make a
// listing as slow as a network folder's. An empty hook removes it.
void SetListingHookForTests(std::function<void(const QString& folder)> hook);

// ---- single look-ups ---------------------------------------------------------------------
// The size of the first entry matching Path (any kind); 0 when none.
std::int64_t ThreadedFileSize(const QString& path);
// The find data of the first entry matching Path; all empty when none matches.
FindData ThreadedFindData(const QString& path);
// Some entry matches Prefix + "*" + Suffix.
bool MatchingFileExists(const QString& prefix, const QString& suffix);
// The entries of Folder ("." and ".." included), counting stops at Limit + 1.
int CountFolderEntries(const QString& folder, int limit);
// Fewer than 8 entries ("." and ".." included).
bool FolderHasFewEntries(const QString& folder);

}  // namespace core
