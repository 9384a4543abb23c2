#include "core/file_operations.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/directory_lookups.h"
#include "core/extended_attributes.h"
#include "core/file_kinds.h"
#include "core/file_links.h"
#include "core/folder_cache.h"
#include "core/letter_case.h"
#include "core/message_pump.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/trash.h"

namespace core {

namespace {

constexpr qsizetype kCopyBlock = 32768;

QByteArray nativeName(const QString& path) { return EncodeFileName(path); }

bool statPath(const QString& path, struct stat& info) {
  return !path.isEmpty() && ::stat(nativeName(path).constData(), &info) == 0;
}

bool lstatPath(const QString& path, struct stat& info) {
  return !path.isEmpty() && ::lstat(nativeName(path).constData(), &info) == 0;
}

bool existsNoFollow(const QString& path) {
  struct stat info;
  return lstatPath(path, info);
}

bool isDirectory(const QString& path) {
  struct stat info;
  return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool sameFile(const QString& a, const QString& b) { return SameFile(a, b); }

bool makeParentFolder(const QString& path) {
  const QString folder = ExtractCleanPath(path);
  return folder.isEmpty() || QDir().mkpath(folder);
}

// The file at Target may be replaced: it is a file its owner may write.
bool replaceable(const QString& target) {
  struct stat info;
  if (!lstatPath(target, info)) return true;
  if (S_ISDIR(info.st_mode)) return false;
  if (S_ISLNK(info.st_mode)) return true;
  return (info.st_mode & S_IWUSR) != 0;
}

// rename() that never replaces Target; 0 or the system's error.
int renameNoReplace(const QString& from, const QString& to) {
  const QByteArray source = nativeName(from);
  const QByteArray target = nativeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  // A file system without the flag: a hard link fails on an existing target.
  if (::link(source.constData(), target.constData()) == 0) {
    ::unlink(source.constData());
    return 0;
  }
  const int linkError = errno;
  if (linkError == EEXIST || linkError == EXDEV) return linkError;
  // No hard links either (FAT): check, then rename.
  if (existsNoFollow(to)) return EEXIST;
  return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

int renameInto(const QString& from, const QString& to, ExistingTarget existing) {
  if (existing == ExistingTarget::Keep) return renameNoReplace(from, to);
  return ::rename(nativeName(from).constData(), nativeName(to).constData()) == 0 ? 0 : errno;
}

bool writeAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  bool close() {
    const int result = ::close(fd);
    fd = -1;
    return result == 0;
  }
};

// A hidden name in Folder for a file on its way in.
QString temporaryName(const QString& folder) {
  return folder + QStringLiteral(".orbelanto-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

// A new file with a unique hidden name in Folder, for writing.
int createTemporary(const QString& folder, QString& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName(folder);
    const int fd = ::open(nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A new link holding Text under a unique hidden name in Folder; 0 or the system's error.
int createTemporaryLink(const QString& text, const QString& folder, QString& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName(folder);
    if (::symlink(nativeName(text).constData(), nativeName(name).constData()) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Copies a regular file to a new temporary name in Folder, with its mode,
// modification time and extended attributes; 0 or the system's error.
// Nothing is left at the temporary name when it fails. AttributesLost, when
// given, is set when some user.* attribute could not go with the copy (the
// target's file system cannot hold it): the copy is made without it.
int copyToTemporary(const QString& source, const QString& folder, SyncMode sync, QString& temporary,
                    bool* attributesLost = nullptr) {
  FileDescriptor in;
  in.fd = ::open(nativeName(source).constData(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) return errno;
  struct stat info;
  if (::fstat(in.fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;

  FileDescriptor out;
  out.fd = createTemporary(folder, temporary);
  if (out.fd < 0) return errno;
  int error = 0;
  QByteArray block(kCopyBlock, Qt::Uninitialized);
  for (;;) {
    const ssize_t got = ::read(in.fd, block.data(), static_cast<size_t>(block.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (!writeAll(out.fd, block.constData(), got)) {
      error = errno ? errno : EIO;
      break;
    }
    ProcessPendingMessages(false);
  }
  if (error == 0) {
    // The user's attributes go with the file, as mv and cp -a carry them.
    // Before the mode, which an ACL among them would otherwise change.
    const QString lost = CarryExtendedAttributes(nativeName(source), out.fd);
    if (!lost.isEmpty()) {
      qWarning("%s: %s", qUtf8Printable(ShownFileName(source)), qUtf8Printable(lost));
      if (attributesLost) *attributesLost = true;
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::fchmod(out.fd, info.st_mode & 0777);
    ::futimens(out.fd, times);
    if (sync == SyncMode::EachFile && ::fsync(out.fd) != 0) error = errno;
  }
  if (!out.close() && error == 0) error = errno ? errno : EIO;
  if (error != 0) ::unlink(nativeName(temporary).constData());
  return error;
}

// Gives the temporary file the name Target; 0 or the system's error, and the
// temporary file is left as it is when it fails. An existing Target is
// replaced only with Replace. When Displaced is given, a replaced Target is
// not lost but kept under a hidden name, returned there, so that it can come
// back when the move this belongs to fails; without it, it is gone.
// RenameRefused is set when the folder refused the name itself.
int putInPlace(const QString& temporary, const QString& target, ExistingTarget existing, QString* displaced,
               bool* renameRefused) {
  if (existing == ExistingTarget::Keep || !existsNoFollow(target) || !displaced) {
    const int error = renameInto(temporary, target, existing);
    // The folder took the temporary file, so a refusal here is about the name.
    if (renameRefused && (error == EPERM || error == EINVAL || error == EILSEQ || error == ENAMETOOLONG))
      *renameRefused = true;
    return error;
  }
  const QByteArray from = nativeName(temporary);
  const QByteArray to = nativeName(target);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
    *displaced = temporary;
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // No exchange on this file system: the old file steps aside first.
  const QString folder = ExtractCleanPath(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString aside = temporaryName(folder);
    int error = renameNoReplace(target, aside);
    if (error == EEXIST) continue;
    if (error != 0) return error;
    error = renameNoReplace(temporary, target);
    if (error != 0) {
      ::rename(nativeName(aside).constData(), to.constData());
      return error;
    }
    *displaced = aside;
    return 0;
  }
  return EEXIST;
}

bool copyRegularFile(const QString& source, const QString& target, ExistingTarget existing) {
  QString temporary;
  bool lost = false;
  if (copyToTemporary(source, ExtractCleanPath(target), SyncMode::EachFile, temporary, &lost) != 0) return false;
  if (renameInto(temporary, target, existing) == 0) {
    if (lost) AttributeLosses::Note(target);
    return true;
  }
  ::unlink(nativeName(temporary).constData());
  return false;
}

// Copies a file, link or folder tree to a Target that does not exist yet.
bool copyTree(const QString& source, const QString& target) {
  struct stat info;
  if (!lstatPath(source, info) || existsNoFollow(target)) return false;
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    const auto link = std::filesystem::read_symlink(nativeName(source).toStdString(), error);
    return !error && ::symlink(link.c_str(), nativeName(target).constData()) == 0;
  }
  if (S_ISREG(info.st_mode)) return copyRegularFile(source, target, ExistingTarget::Keep);
  if (!S_ISDIR(info.st_mode)) return false;
  if (::mkdir(nativeName(target).constData(), (info.st_mode & 0777) | S_IRWXU) != 0) return false;
  const QString from = AddTrailingDelimiter(source);
  const QString to = AddTrailingDelimiter(target);
  bool ok = true;
  SearchRec search;
  for (int result = ThreadedFindFirst(from + u'*', kFaAnyFile, search); result == kFindFound;
       result = ThreadedFindNext(search)) {
    const QString& name = search.data.name;
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) continue;
    ok = copyTree(from + name, to + name) && ok;
  }
  CloseSearchRec(search);
  ::chmod(nativeName(target).constData(), info.st_mode & 0777);
  return ok;
}

bool removeTree(const QString& path) {
  std::error_code error;
  std::filesystem::remove_all(nativeName(path).toStdString(), error);
  return !error && !existsNoFollow(path);
}

// Drops the folder-listing cache when it lists Folder or a folder inside it.
void forgetCachedFolderUnder(const QString& folder) {
  const QString prefix = AddTrailingDelimiter(folder);
  if (!prefix.isEmpty() && FolderCacheFolder().startsWith(prefix)) ClearFolderCache();
}

// The link at Path takes Text, through a new link beside it that is checked
// to lead to Leads (when given) and renamed over it.
bool replaceLinkText(const QString& path, const QString& text, const QString& leads) {
  QString temporary;
  if (createTemporaryLink(text, ExtractCleanPath(path), temporary) != 0) return false;
  if ((!leads.isEmpty() && !sameFile(temporary, leads)) ||
      ::rename(nativeName(temporary).constData(), nativeName(path).constData()) != 0) {
    ::unlink(nativeName(temporary).constData());
    return false;
  }
  return true;
}

// Each link of Links, now at or below Moved, gets a text that leads from
// there where it led before. False when one cannot, the ones done given
// their old text again.
bool relinkMoved(const QString& moved, const QList<LeavingLink>& links) {
  auto at = [&](const LeavingLink& link) { return link.relative.isEmpty() ? moved : moved + u'/' + link.relative; };
  for (qsizetype i = 0; i < links.size(); ++i) {
    const QString path = at(links.at(i));
    const QString folder = ResolvedPath(ExtractCleanPath(path).isEmpty() ? QStringLiteral(".") : ExtractCleanPath(path));
    if (!folder.isEmpty() && replaceLinkText(path, RelativeWay(folder, links.at(i).leads), links.at(i).leads)) continue;
    for (qsizetype j = 0; j < i; ++j) replaceLinkText(at(links.at(j)), links.at(j).text, {});
    return false;
  }
  return true;
}

// Moves a file or folder to a Target that does not exist; across file systems
// by copying and then removing the source. A relative link in it that leads
// out of MovingRoot (what moves as a whole) is written anew so that it still
// leads to its file; when that fails nothing moves.
bool movePath(const QString& source, const QString& target, const QString& movingRoot) {
  if (!makeParentFolder(target)) return false;
  const QList<LeavingLink> links = LinksLeaving(source, movingRoot);
  const int error = renameNoReplace(source, target);
  if (error == 0) {
    if (relinkMoved(target, links)) return true;
    renameNoReplace(target, source);
    return false;
  }
  if (error != EXDEV) return false;
  if (!copyTree(source, target) || !relinkMoved(target, links)) {
    removeTree(target);  // only what this copy made: Target did not exist
    return false;
  }
  return removeTree(source);
}

// ShellMovePath, the links judged against MovingRoot (empty: Source itself).
bool shellMove(const QString& source, const QString& target, const QString& movingRoot) {
  try {
    const QString from = StripTrailingDelimiter(source);
    const QString to = StripTrailingDelimiter(target);
    if (from.isEmpty() || to.isEmpty() || sameFile(from, to)) return false;
    if (!existsNoFollow(from) || existsNoFollow(to)) return false;
    const bool folder = isDirectory(from);
    if (!movePath(from, to, movingRoot.isEmpty() ? from : movingRoot)) return false;
    if (folder) {
      forgetCachedFolderUnder(from);
    } else {
      FolderCacheRemove(from);
      FolderCacheAdd(to);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Moves Source into Target, merging into folders that exist on both sides;
// everything in MovingRoot moves so.
bool moveMerging(const QString& source, const QString& target, const QString& movingRoot) {
  if (!existsNoFollow(target)) return shellMove(source, target, movingRoot);
  struct stat from, to;
  if (!lstatPath(source, from) || !lstatPath(target, to) || !S_ISDIR(from.st_mode) || !S_ISDIR(to.st_mode) ||
      sameFile(source, target))
    return false;
  const QString sourceFolder = AddTrailingDelimiter(source);
  const QString targetFolder = AddTrailingDelimiter(target);
  QStringList names;
  SearchRec search;
  for (int result = ThreadedFindFirst(sourceFolder + u'*', kFaAnyFile, search); result == kFindFound;
       result = ThreadedFindNext(search)) {
    if (search.data.name != QStringLiteral(".") && search.data.name != QStringLiteral(".."))
      names.append(search.data.name);
  }
  CloseSearchRec(search);
  bool ok = true;
  for (const QString& name : names) ok = moveMerging(sourceFolder + name, targetFolder + name, movingRoot) && ok;
  if (ok) ::rmdir(nativeName(source).constData());
  return ok;
}

template <typename Operation>
bool forEachPair(const QStringList& sources, const QStringList& targets, QList<bool>* results, Operation operation) {
  if (results) results->clear();
  bool all = true;
  for (qsizetype i = 0; i < targets.size(); ++i) {
    const bool ok = i < sources.size() && operation(sources.at(i), targets.at(i));
    if (results) results->append(ok);
    all = all && ok;
    ProcessPendingMessages(false);
  }
  return all;
}

}  // namespace

bool SameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  struct stat first, second;
  if (statPath(a, first) && statPath(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino)
    return true;
  return IsSameEntryInOtherCase(a, b) || IsSameEntryInOtherCase(b, a);
}

// ---- attributes ----------------------------------------------------------------------------

bool IsReadOnlyFile(const QString& path) {
  struct stat info;
  return statPath(path, info) && !S_ISDIR(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

bool ClearReadOnly(const QString& path) {
  struct stat info;
  if (!statPath(path, info)) return true;
  if (info.st_mode & S_IWUSR) return true;
  ::chmod(nativeName(path).constData(), (info.st_mode & 07777) | S_IWUSR);
  return !IsReadOnlyFile(path);
}

bool ClearArchiveAttribute(const QString& path) {
  Q_UNUSED(path);
  return true;
}

// ---- single files ------------------------------------------------------------------------------

bool RemoveFile(const QString& path) {
  try {
    struct stat info;
    if (!lstatPath(path, info)) return !path.isEmpty() && errno == ENOENT;
    if (S_ISDIR(info.st_mode)) return false;
    // A link is removed itself; its target's permissions stay as they are.
    const bool readOnly = !S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
    if (readOnly) ClearReadOnly(path);
    ::unlink(nativeName(path).constData());
    if (!existsNoFollow(path)) {
      FolderCacheRemove(path);
      return true;
    }
    // Not removed: the file keeps the protection it had.
    if (readOnly) ::chmod(nativeName(path).constData(), info.st_mode & 07777);
    return false;
  } catch (const std::exception&) {
    return !existsNoFollow(path);
  }
}

bool CopyFileData(const QString& source, const QString& target, ExistingTarget existing) {
  try {
    if (source.isEmpty() || target.isEmpty() || sameFile(source, target)) return false;
    struct stat info;
    if (!statPath(source, info) || !S_ISREG(info.st_mode)) return false;
    if (existsNoFollow(target) && (existing == ExistingTarget::Keep || !replaceable(target))) return false;
    if (!makeParentFolder(target)) return false;
    if (!copyRegularFile(source, target, existing)) return false;
    FolderCacheAdd(target);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool MoveFileByCopy(const QString& source, const QString& target, ExistingTarget existing) {
  try {
    if (source.isEmpty() || target.isEmpty() || sameFile(source, target)) return false;
    return MoveFileChecked(source, target, existing).outcome == FileOutcome::Done;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- single files, with the reason of a failure -----------------------------------------------

namespace {

FileResult resultOf(int error) {
  if (error == 0) return {FileOutcome::Done, 0};
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {FileOutcome::SourceGone, error};
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
      return {FileOutcome::Clash, error};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {FileOutcome::DiskFull, error};
    case EROFS:
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return {FileOutcome::ReadOnly, error};
    case EXDEV:
      return {FileOutcome::OtherFileSystem, error};
    case EILSEQ:
    case ENAMETOOLONG:
      return {FileOutcome::NameRefused, error};
    default:
      return {FileOutcome::Failed, error};
  }
}

// Flags the kernel keeps beside the mode bits (chattr): a file or folder
// marked immutable or append-only cannot be renamed, removed or, for a
// folder, lose entries, whoever asks.
bool lockedByAttributes(const QString& path) {
  FileDescriptor fd;
  fd.fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd.fd < 0) return false;
  int flags = 0;
  if (::ioctl(fd.fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
  return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// The source is a plain file; SourceGone when not, Done when it is.
FileResult checkSource(const QString& source) {
  struct stat info;
  if (source.isEmpty() || !statPath(source, info)) return {FileOutcome::SourceGone, ENOENT};
  if (!S_ISREG(info.st_mode)) return {FileOutcome::SourceGone, EINVAL};
  return {FileOutcome::Done, 0};
}

// What stands in the way at Target before anything is written.
FileResult checkTarget(const QString& target, ExistingTarget existing) {
  if (!existsNoFollow(target)) return {FileOutcome::Done, 0};
  if (existing == ExistingTarget::Keep || isDirectory(target)) return {FileOutcome::Clash, EEXIST};
  if (!replaceable(target) || lockedByAttributes(target)) return {FileOutcome::ReadOnly, EPERM};
  return {FileOutcome::Done, 0};
}

// Makes Folder and the folders above it that are missing. A file where one
// of them should be says so, not that some file is gone.
FileResult makeFolder(const QString& folder) {
  std::error_code error;
  std::filesystem::create_directories(nativeName(folder).toStdString(), error);
  if (!error) return {FileOutcome::Done, 0};
  if (error.value() == ENOTDIR || error.value() == EEXIST) return {FileOutcome::FolderNotMade, error.value()};
  return resultOf(error.value());
}

FileResult makeTargetFolder(const QString& target) {
  const QString folder = ExtractCleanPath(target);
  if (folder.isEmpty()) return {FileOutcome::Done, 0};
  return makeFolder(folder);
}

}  // namespace

QString FileOutcomeText(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Done:
      return QStringLiteral("done");
    case FileOutcome::AlreadyThere:
      return QStringLiteral("already in place");
    case FileOutcome::Clash:
      return QStringLiteral("another file has that name");
    case FileOutcome::SourceGone:
      return QStringLiteral("the file is gone");
    case FileOutcome::ReadOnly:
      return QStringLiteral("read-only");
    case FileOutcome::DiskFull:
      return QStringLiteral("disk full");
    case FileOutcome::OtherFileSystem:
      return QStringLiteral("on another file system");
    case FileOutcome::NameRefused:
      return QStringLiteral("the drive refuses the name");
    case FileOutcome::FolderNotMade:
      return QStringLiteral("the target folder cannot be made");
    case FileOutcome::Failed:
      break;
  }
  return QStringLiteral("failed");
}

FileResult StageCopy(const QString& source, const QString& target, ExistingTarget existing, SyncMode sync,
                     StagedCopy& staged) {
  try {
    staged = StagedCopy{};
    if (target.isEmpty()) return {FileOutcome::Failed, EINVAL};
    FileResult check = checkSource(source);
    if (!check.ok()) return check;
    if (sameFile(source, target)) return {FileOutcome::AlreadyThere, 0};
    check = checkTarget(target, existing);
    if (!check.ok()) return check;
    check = makeTargetFolder(target);
    if (!check.ok()) return check;
    QString temporary;
    bool lost = false;
    const FileResult result = resultOf(copyToTemporary(source, ExtractCleanPath(target), sync, temporary, &lost));
    if (result.ok()) staged = StagedCopy{source, target, temporary, existing, lost};
    return result;
  } catch (const std::exception&) {
    return {FileOutcome::Failed, 0};
  }
}

FileResult PlaceStagedCopy(const StagedCopy& staged) {
  try {
    if (staged.temporary.isEmpty()) return {FileOutcome::Failed, EINVAL};
    bool nameRefused = false;
    FileResult result = resultOf(putInPlace(staged.temporary, staged.target, staged.existing, nullptr, &nameRefused));
    if (!result.ok()) {
      DropStagedCopy(staged);
      if (nameRefused) result.outcome = FileOutcome::NameRefused;
      return result;
    }
    FolderCacheAdd(staged.target);
    if (staged.attributesLost) AttributeLosses::Note(staged.target);
    return result;
  } catch (const std::exception&) {
    DropStagedCopy(staged);
    return {FileOutcome::Failed, 0};
  }
}

void DropStagedCopy(const StagedCopy& staged) {
  if (!staged.temporary.isEmpty()) ::unlink(nativeName(staged.temporary).constData());
}

FileResult CopyFileChecked(const QString& source, const QString& target, ExistingTarget existing, SyncMode sync) {
  StagedCopy staged;
  const FileResult result = StageCopy(source, target, existing, sync, staged);
  if (!result.ok() || result.outcome == FileOutcome::AlreadyThere) return result;
  return PlaceStagedCopy(staged);
}

namespace {

// Moves the link Source to Target so that it still leads to its file: when
// its text must change, or it goes to another file system, a new link is
// made beside Target, checked to lead to the same file, and put in place as
// a copy is; the old link goes last.
FileResult moveLink(const QString& source, const QString& target, ExistingTarget existing) {
  std::error_code error;
  const auto read = std::filesystem::read_symlink(nativeName(source).toStdString(), error);
  if (error) return resultOf(error.value());
  const QString text = DecodeFileName(QByteArray::fromStdString(read.string()));
  const QString moved = MovedLinkText(source, text, target);
  if (moved.isEmpty()) return {FileOutcome::Failed, ENOENT};
  if (moved == text) {
    const int renamed = renameInto(source, target, existing);
    if (renamed != EXDEV) {
      if (renamed == 0) {
        FolderCacheRemove(source);
        FolderCacheAdd(target);
      }
      return resultOf(renamed);
    }
  }
  QString temporary;
  const int made = createTemporaryLink(moved, ExtractCleanPath(target), temporary);
  if (made != 0) return resultOf(made);
  if (!sameFile(temporary, source)) {
    ::unlink(nativeName(temporary).constData());
    return {FileOutcome::Failed, ENOENT};
  }
  return FinishMoveByCopy(StagedCopy{source, target, temporary, existing});
}

bool isLink(const QString& path) {
  struct stat info;
  return lstatPath(path, info) && S_ISLNK(info.st_mode);
}

// The capability Capability is in the effective set of this process.
bool hasCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

}  // namespace

FileResult RenameFileChecked(const QString& source, const QString& target, ExistingTarget existing) {
  try {
    if (target.isEmpty()) return {FileOutcome::Failed, EINVAL};
    FileResult check = checkSource(source);
    if (!check.ok()) return check;
    // The song itself under another spelling takes the new one.
    if (IsSameEntryInOtherCase(source, target)) {
      const FileResult result = resultOf(RenameLetterCase(source, target));
      if (result.ok()) {
        FolderCacheRemove(source);
        FolderCacheAdd(target);
      }
      return result;
    }
    if (sameFile(source, target)) return {FileOutcome::AlreadyThere, 0};
    check = checkTarget(target, existing);
    if (!check.ok()) return check;
    check = makeTargetFolder(target);
    if (!check.ok()) return check;
    if (isLink(source)) return moveLink(source, target, existing);
    const FileResult result = resultOf(renameInto(source, target, existing));
    if (result.ok()) {
      FolderCacheRemove(source);
      FolderCacheAdd(target);
    }
    return result;
  } catch (const std::exception&) {
    return {FileOutcome::Failed, 0};
  }
}

FileResult CheckRemovable(const QString& source) {
  const QString folder = ExtractCleanPath(source);
  const QByteArray native = nativeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  // With the effective ids, as unlink judges (access() would take the real ones).
  if (::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) != 0) return resultOf(errno);
  struct statvfs volume;
  if (::statvfs(native.constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY)) return resultOf(EROFS);
  struct stat folderInfo, fileInfo;
  if (::stat(native.constData(), &folderInfo) != 0 || !lstatPath(source, fileInfo)) return resultOf(errno);
  // In a sticky folder (/tmp, a shared drop folder) only the file's owner,
  // the folder's owner or a process that may act as any owner removes a file.
  const uid_t self = ::geteuid();
  if ((folderInfo.st_mode & S_ISVTX) && self != fileInfo.st_uid && self != folderInfo.st_uid &&
      !hasCapability(CAP_FOWNER))
    return {FileOutcome::ReadOnly, EPERM};
  if (lockedByAttributes(source) || lockedByAttributes(folder)) return {FileOutcome::ReadOnly, EPERM};
  return {FileOutcome::Done, 0};
}

FileResult FinishMoveByCopy(const StagedCopy& staged) {
  try {
    if (staged.temporary.isEmpty()) return {FileOutcome::Failed, EINVAL};
    QString displaced;
    bool nameRefused = false;
    int error = putInPlace(staged.temporary, staged.target, staged.existing, &displaced, &nameRefused);
    if (error != 0) {
      DropStagedCopy(staged);
      FileResult result = resultOf(error);
      if (nameRefused) result.outcome = FileOutcome::NameRefused;
      return result;
    }
    if (::unlink(nativeName(staged.source).constData()) != 0) error = errno;
    if (error == 0 || error == ENOENT) {
      // The move is final: only now does a file it replaced go.
      if (!displaced.isEmpty()) ::unlink(nativeName(displaced).constData());
      FolderCacheRemove(staged.source);
      FolderCacheAdd(staged.target);
      if (staged.attributesLost) AttributeLosses::Note(staged.target);
      return {FileOutcome::Done, 0};
    }
    // The source stays: the copy goes and what stood at the target comes back,
    // so every file is in one place only.
    const QByteArray target = nativeName(staged.target);
    if (displaced.isEmpty()) {
      ::unlink(target.constData());
      FolderCacheRemove(staged.target);
    } else {
      ::rename(nativeName(displaced).constData(), target.constData());
    }
    return resultOf(error);
  } catch (const std::exception&) {
    return {FileOutcome::Failed, 0};
  }
}

FileResult MoveFileChecked(const QString& source, const QString& target, ExistingTarget existing) {
  FileResult result = RenameFileChecked(source, target, existing);
  if (result.outcome != FileOutcome::OtherFileSystem) return result;
  result = CheckRemovable(source);
  if (!result.ok()) return result;
  StagedCopy staged;
  result = StageCopy(source, target, existing, SyncMode::EachFile, staged);
  if (!result.ok() || result.outcome == FileOutcome::AlreadyThere) return result;
  return FinishMoveByCopy(staged);
}

bool SyncFileSystemOf(const QString& path) {
  FileDescriptor fd;
  fd.fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd.fd < 0) return false;
  return ::syncfs(fd.fd) == 0;
}

FileResult CheckWritableFolder(const QString& folder) {
  try {
    const QString into = AddTrailingDelimiter(folder);
    if (into.isEmpty()) return {FileOutcome::Failed, EINVAL};
    const FileResult made = makeFolder(into);
    if (!made.ok()) return made;
    QString temporary;
    FileDescriptor fd;
    fd.fd = createTemporary(into, temporary);
    if (fd.fd < 0) return resultOf(errno);
    fd.close();
    ::unlink(nativeName(temporary).constData());
    return {FileOutcome::Done, 0};
  } catch (const std::exception&) {
    return {FileOutcome::Failed, 0};
  }
}

// ---- lists ---------------------------------------------------------------------------------------

bool CopyFileList(const QStringList& sources, const QStringList& targets, ExistingTarget existing,
                  QList<bool>* results) {
  return forEachPair(sources, targets, results,
                     [existing](const QString& s, const QString& t) { return CopyFileData(s, t, existing); });
}

bool MoveFileList(const QStringList& sources, const QStringList& targets, ExistingTarget existing,
                  QList<bool>* results) {
  return forEachPair(sources, targets, results,
                     [existing](const QString& s, const QString& t) { return MoveFileByCopy(s, t, existing); });
}

// ---- the Trash ---------------------------------------------------------------------------------------

bool RecycleFolder(const QString& folder, QString* why) {
  if (why) why->clear();
  const QString path = StripTrailingDelimiter(folder);
  if (!existsNoFollow(path)) return true;
  const TrashResult trashed = MoveToTrash(path);
  forgetCachedFolderUnder(path);
  if (!trashed.ok && why) *why = trashed.why;
  return trashed.ok;
}

bool RecyclePath(const QString& path, QString* why) {
  if (why) why->clear();
  const QString name = StripTrailingDelimiter(path);
  if (!existsNoFollow(name)) return true;
  const TrashResult trashed = MoveToTrash(name);
  ProcessPendingMessages(true);
  FolderCacheRemove(name);
  forgetCachedFolderUnder(name);
  if (!trashed.ok && why) *why = trashed.why;
  return trashed.ok;
}

// ---- moves and copies of files and folders --------------------------------------------------------------

bool ShellMovePath(const QString& source, const QString& target) { return shellMove(source, target, {}); }

namespace {
// Runs Op(source, target) for every file into Folder (created when missing),
// collecting one result per file; fails when any file failed.
template <typename Op>
bool EachIntoFolder(const QStringList& files, const QString& folder, QList<bool>* results, Op op) {
  if (results) results->clear();
  if (files.isEmpty()) return true;
  const QString into = AddTrailingDelimiter(folder);
  const bool made = !into.isEmpty() && QDir().mkpath(into);
  bool all = true;
  for (const QString& file : files) {
    const QString from = StripTrailingDelimiter(file);
    const bool ok = made && op(from, into + ExtractCleanName(from));
    if (results) results->append(ok);
    all = all && ok;
  }
  return all;
}
}  // namespace

bool ShellMoveFiles(const QStringList& files, const QString& folder, QList<bool>* results) {
  return EachIntoFolder(files, folder, results,
                        [](const QString& from, const QString& to) { return ShellMovePath(from, to); });
}

bool ShellCopyFiles(const QStringList& files, const QString& folder, QList<bool>* results) {
  return EachIntoFolder(files, folder, results, [](const QString& from, const QString& to) {
    try {
      if (sameFile(from, to)) return false;
      // Links in a folder that lead out of it lead from the copy to the same files.
      const bool ok = isDirectory(from) ? copyTree(from, to) && relinkMoved(to, LinksLeaving(from, from))
                                        : CopyFileData(from, to);
      if (ok) FolderCacheAdd(to);
      return ok;
    } catch (const std::exception&) {
      return false;
    }
  });
}

bool ShellMoveAborted(const QString& source, const QString& target) {
  const QString pattern = ExtractCleanName(source);
  if (pattern.contains(u'*') || pattern.contains(u'?')) {
    const QString from = ExtractCleanPath(source);
    const QString targetName = ExtractCleanName(target);
    const QString into = (targetName.contains(u'*') || targetName.contains(u'?')) ? ExtractCleanPath(target)
                                                                                  : AddTrailingDelimiter(target);
    if (from.isEmpty() || into.isEmpty()) return true;
    QStringList names;
    SearchRec search;
    for (int result = ThreadedFindFirst(source, kFaAnyFile, search); result == kFindFound;
         result = ThreadedFindNext(search)) {
      if (search.data.name != QStringLiteral(".") && search.data.name != QStringLiteral(".."))
        names.append(search.data.name);
    }
    CloseSearchRec(search);
    bool aborted = false;
    for (const QString& name : names) {
      try {
        if (!moveMerging(from + name, into + name, from)) aborted = true;
      } catch (const std::exception&) {
        aborted = true;
      }
    }
    return aborted;
  }
  return !ShellMovePath(source, target);
}

// ---- folders -----------------------------------------------------------------------------------------------

bool DeleteFolderFiles(const QString& folder, int mode) {
  // An empty folder text must not mean the working directory.
  if (folder.isEmpty()) return false;
  const QString from = AddTrailingDelimiter(folder);
  QStringList doomed;
  SearchRec search;
  for (int result = ThreadedFindFirst(from + u'*', kFaAnyFile, search); result == kFindFound;
       result = ThreadedFindNext(search)) {
    if (search.data.attributes & kFaDirectory) continue;
    const QString& name = search.data.name;
    const QString ext = ExtractLowerExt(name);
    if (ext == QStringLiteral(".exe") || ext == QStringLiteral(".txt")) continue;
    if (mode == 1 && !IsImageFile(name)) continue;
    if (mode == 2 && !IsAudioFile(name)) continue;
    doomed.append(from + name);
  }
  CloseSearchRec(search);
  bool all = true;
  for (const QString& path : doomed) all = RemoveFile(path) && all;
  return all;
}

// ---- other programs ----------------------------------------------------------------------------------------

bool RunHiddenAndWait(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return false;
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A process group of its own: the terminal's keys and our own group's
  // signals never reach it.
  process->setChildProcessModifier([] { ::setpgid(0, 0); });
  process->start();
  if (!process->waitForStarted(30000)) return false;
  while (process->state() != QProcess::NotRunning) {
    if (QCoreApplication::closingDown()) {
      // The program goes on after ours ends; destroying the object would kill it.
      process.release();
      return true;
    }
    process->waitForFinished(20);
    ProcessPendingMessages(false);
  }
  return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

void RegisterServerDll(const QString& dllPath) { Q_UNUSED(dllPath); }

// ---- relocation ----------------------------------------------------------------------------------------------

QString RelocateMissingFile(const QString& path) { return path; }

QString RelocateMissingFolder(const QString& path) { return path; }

}  // namespace core
