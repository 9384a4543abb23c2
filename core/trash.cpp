#include "core/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/native_names.h"

namespace core {

namespace {

constexpr char kInfoSuffix[] = ".trashinfo";
// A name in files/ leaves room for its info file's suffix within NAME_MAX.
constexpr qsizetype kMaxTrashNameBytes = 255 - qsizetype(sizeof kInfoSuffix - 1);
constexpr int kMaxNameTries = 100000;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

QString shown(const QByteArray& native) { return u'"' + ShownFileName(DecodeFileName(native)) + u'"'; }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray join(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// ---- mounts ------------------------------------------------------------------------------------

// What tells two mounts apart: the kernel's mount id (a bind mount of the
// same file system has its own), else the device.
struct Mount {
  bool known = false;
  bool byId = false;
  quint64 value = 0;
};

Mount mountOf(const QByteArray& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.constData(), 0, STATX_TYPE | STATX_MNT_ID, &info) != 0) return {};
  if (info.stx_mask & STATX_MNT_ID) return {true, true, info.stx_mnt_id};
  return {true, false, quint64(makedev(info.stx_dev_major, info.stx_dev_minor))};
}

bool sameMount(const Mount& a, const Mount& b) { return a.known && b.known && a.byId == b.byId && a.value == b.value; }

// The top folder of the mount that holds Folder (a real path, no links):
// walking up while the parent lies on the same mount.
QByteArray topFolderOf(const QByteArray& folder) {
  const Mount mount = mountOf(folder);
  QByteArray top = folder;
  while (top != "/") {
    const QByteArray up = parentOf(top);
    if (!sameMount(mountOf(up), mount)) break;
    top = up;
  }
  return top;
}

// ---- the home Trash's place ----------------------------------------------------------------------

QByteArray dataHome() {
  const QByteArray xdg = qgetenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is no value (XDG base directories).
  if (xdg.startsWith('/')) return xdg;
  QByteArray home = qgetenv("HOME");
  if (!home.startsWith('/')) {
    const passwd* entry = ::getpwuid(::geteuid());
    home = entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
  }
  return home.startsWith('/') ? join(home, QByteArrayLiteral(".local/share")) : QByteArray();
}

QByteArray existingAncestor(QByteArray path) {
  struct stat info;
  while (path != "/" && ::stat(path.constData(), &info) != 0) path = parentOf(path);
  return path;
}

// mkdir -p, new folders private to the user; 0 or the system's error.
int makeFolders(const QByteArray& path) {
  struct stat info;
  if (::stat(path.constData(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (path == "/" || path == ".") return ENOENT;
  if (const int up = makeFolders(parentOf(path))) return up;
  return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// ---- the Trash folders ---------------------------------------------------------------------------

// What a Trash folder must be before anything of the user's goes in.
enum class Check {
  Folder,      // a folder (links followed): the home Trash, in the user's own home
  Own,         // a real folder (no link) owned by the user
  OwnPrivate,  // ... with mode 0700: $top/.Trash-$uid
};

// Opens the folder Name of Parent (made with mode 0700 when missing and
// Make); -1 with Why when it is not what Check asks. Every check is made on
// the open folder, so a name swapped after it cannot redirect the entry.
int openFolderIn(int parentFd, const QByteArray& parentPath, const QByteArray& name, bool make, Check check,
                 QString& why) {
  const QByteArray path = join(parentPath, name);
  if (make && ::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST) {
    why = QStringLiteral("%1 cannot be made: %2").arg(shown(path), systemText(errno));
    return -1;
  }
  const int follow = check == Check::Folder ? 0 : O_NOFOLLOW;
  const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
  if (fd < 0) {
    const int error = errno;
    struct stat info;
    if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
      why = QStringLiteral("%1 is a symbolic link").arg(shown(path));
    else if (error == ENOTDIR)
      why = QStringLiteral("%1 is not a folder").arg(shown(path));
    else
      why = QStringLiteral("%1 cannot be opened: %2").arg(shown(path), systemText(error));
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = QStringLiteral("%1 is not a folder").arg(shown(path));
  } else if (check != Check::Folder && info.st_uid != ::geteuid()) {
    why = QStringLiteral("%1 belongs to another user").arg(shown(path));
  } else if (check == Check::OwnPrivate && (info.st_mode & 07777) != 0700) {
    why = QStringLiteral("%1 has mode %2, not 0700").arg(shown(path), QString::number(info.st_mode & 07777, 8));
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// One Trash: its files/ and info/, and what its Path lines are relative to.
struct Bin {
  QByteArray folder;      // the folder holding files/ and info/
  QByteArray relativeTo;  // empty: Path lines are absolute
  Descriptor files;
  Descriptor info;
};

bool openFilesAndInfo(int trashFd, Bin& bin, Check check, QString& why) {
  bin.files.reset(openFolderIn(trashFd, bin.folder, QByteArrayLiteral("files"), true, check, why));
  if (!bin.files.valid()) return false;
  bin.info.reset(openFolderIn(trashFd, bin.folder, QByteArrayLiteral("info"), true, check, why));
  return bin.info.valid();
}

bool openHomeBin(Bin& bin, QString& why) {
  const QByteArray data = dataHome();
  if (data.isEmpty()) {
    why = QStringLiteral("there is no home folder for the Trash");
    return false;
  }
  if (const int error = makeFolders(data)) {
    why = QStringLiteral("%1 cannot be made: %2").arg(shown(data), systemText(error));
    return false;
  }
  const Descriptor dataFd(::open(data.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dataFd.valid()) {
    why = QStringLiteral("%1 cannot be opened: %2").arg(shown(data), systemText(errno));
    return false;
  }
  const Descriptor trash(openFolderIn(dataFd.get(), data, QByteArrayLiteral("Trash"), true, Check::Folder, why));
  if (!trash.valid()) return false;
  bin.folder = join(data, QByteArrayLiteral("Trash"));
  return openFilesAndInfo(trash.get(), bin, Check::Folder, why);
}

// $top/.Trash/$uid. Why stays empty when there is no .Trash at all.
bool openSharedTopBin(int topFd, const QByteArray& top, Bin& bin, QString& why) {
  const QByteArray shared = join(top, QByteArrayLiteral(".Trash"));
  struct stat info;
  if (::fstatat(topFd, ".Trash", &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    why = QStringLiteral("%1 is a symbolic link").arg(shown(shared));
    return false;
  }
  const Descriptor sharedFd(::openat(topFd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!sharedFd.valid() || ::fstat(sharedFd.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = QStringLiteral("%1 is not a folder").arg(shown(shared));
    return false;
  }
  if (!(info.st_mode & S_ISVTX)) {
    why = QStringLiteral("%1 has no sticky bit").arg(shown(shared));
    return false;
  }
  const QByteArray uid = QByteArray::number(::geteuid());
  const Descriptor own(openFolderIn(sharedFd.get(), shared, uid, true, Check::Own, why));
  if (!own.valid()) return false;
  bin.folder = join(shared, uid);
  bin.relativeTo = top;
  return openFilesAndInfo(own.get(), bin, Check::Own, why);
}

// $top/.Trash-$uid.
bool openOwnTopBin(int topFd, const QByteArray& top, Bin& bin, QString& why) {
  const QByteArray name = QByteArrayLiteral(".Trash-") + QByteArray::number(::geteuid());
  const Descriptor own(openFolderIn(topFd, top, name, true, Check::OwnPrivate, why));
  if (!own.valid()) return false;
  bin.folder = join(top, name);
  bin.relativeTo = top;
  return openFilesAndInfo(own.get(), bin, Check::Own, why);
}

// ---- the .trashinfo file ---------------------------------------------------------------------------

// Percent-encoding of a path, byte by byte: all but the unreserved
// characters and "/" (so a name that is no UTF-8 keeps its bytes).
QByteArray percentEncoded(const QByteArray& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(path.size() * 3);
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       std::strchr("-._~/", c) != nullptr;
    if (plain && byte != 0) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

QByteArray deletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return QByteArray(text, qsizetype(length));
}

QByteArray infoText(const QByteArray& original, const QByteArray& relativeTo) {
  QByteArray path = original;
  if (!relativeTo.isEmpty()) {
    const QByteArray prefix = relativeTo.endsWith('/') ? relativeTo : relativeTo + '/';
    if (path.startsWith(prefix)) path = path.mid(prefix.size());
  }
  return QByteArrayLiteral("[Trash Info]\nPath=") + percentEncoded(path) + QByteArrayLiteral("\nDeletionDate=") +
         deletionDate() + '\n';
}

// Bytes at most Most long, not cut inside a UTF-8 character.
QByteArray cutToBytes(const QByteArray& bytes, qsizetype most) {
  if (bytes.size() <= most) return bytes;
  qsizetype end = most;
  while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80) --end;
  return bytes.left(end);
}

// The N-th name tried for Name in files/: Name itself, then "song.2.mp3",
// "song.3.mp3", ...; short enough for its info file.
QByteArray trashName(const QByteArray& name, int n) {
  qsizetype dot = name.lastIndexOf('.');
  if (dot <= 0) dot = name.size();  // "Album", ".hidden": no extension
  QByteArray extension = name.mid(dot);
  const QByteArray number = n > 1 ? '.' + QByteArray::number(n) : QByteArray();
  qsizetype room = kMaxTrashNameBytes - number.size() - extension.size();
  if (room < 1) {
    extension.clear();
    room = kMaxTrashNameBytes - number.size();
  }
  return cutToBytes(name.left(dot), room) + number + extension;
}

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t part = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) return false;
    done += part;
  }
  return true;
}

// rename() into Folder that never replaces an entry there; 0 or the error.
int renameInto(const QByteArray& source, int folderFd, const QByteArray& name) {
  if (::renameat2(AT_FDCWD, source.constData(), folderFd, name.constData(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  // A file system without the flag: the name was free a moment ago.
  struct stat info;
  if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(AT_FDCWD, source.constData(), folderFd, name.constData()) == 0 ? 0 : errno;
}

enum class Put { Done, OtherMount, Refused };

// The info file first, which reserves the name, then the rename.
Put putInto(Bin& bin, const QByteArray& source, const QByteArray& original, TrashResult& result) {
  const QByteArray text = infoText(original, bin.relativeTo);
  const QByteArray name = nameOf(original);
  const QByteArray files = join(bin.folder, QByteArrayLiteral("files"));
  const QByteArray info = join(bin.folder, QByteArrayLiteral("info"));
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const QByteArray candidate = trashName(name, n);
    struct stat entry;
    // An entry whose info file went missing keeps its name.
    if (::fstatat(bin.files.get(), candidate.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0) continue;
    const QByteArray infoName = candidate + kInfoSuffix;
    const int fd =
        ::openat(bin.info.get(), infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      result.why = QStringLiteral("%1 cannot be written: %2").arg(shown(info), systemText(errno));
      return Put::Refused;
    }
    const bool written = writeAll(fd, text);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
      const int error = written ? errno : writeError;
      ::unlinkat(bin.info.get(), infoName.constData(), 0);
      result.why = QStringLiteral("%1 cannot be written: %2").arg(shown(info), systemText(error));
      return Put::Refused;
    }
    const int error = renameInto(source, bin.files.get(), candidate);
    if (error == 0) {
      result.ok = true;
      result.trashedAs = DecodeFileName(join(files, candidate));
      return Put::Done;
    }
    ::unlinkat(bin.info.get(), infoName.constData(), 0);
    if (error == EEXIST || error == ENOTEMPTY) continue;  // taken meanwhile
    result.why = QStringLiteral("it could not be moved into %1: %2").arg(shown(files), systemText(error));
    return error == EXDEV ? Put::OtherMount : Put::Refused;
  }
  result.why = QStringLiteral("%1 has no free name for it").arg(shown(files));
  return Put::Refused;
}

}  // namespace

TrashResult MoveToTrash(const QString& path) {
  TrashResult result;
  QByteArray source = EncodeFileName(path);
  while (source.size() > 1 && source.endsWith('/')) source.chop(1);
  struct stat entry;
  if (source.isEmpty() || ::lstat(source.constData(), &entry) != 0) {
    result.why = QStringLiteral("it is not there");
    return result;
  }
  const QByteArray name = nameOf(source);
  if (source == "/" || name == "." || name == "..") {
    result.why = QStringLiteral("it cannot go to the Trash");
    return result;
  }
  // Where the entry really is: its folder with every link resolved (the
  // entry itself, a link perhaps, is what moves).
  char* resolved = ::realpath(parentOf(source).constData(), nullptr);
  if (!resolved) {
    result.why = QStringLiteral("its folder cannot be found: %1").arg(systemText(errno));
    return result;
  }
  const QByteArray folder(resolved);
  std::free(resolved);
  const QByteArray original = join(folder, name);
  const Mount mount = mountOf(folder);

  const QByteArray data = dataHome();
  if (!data.isEmpty() && sameMount(mount, mountOf(existingAncestor(join(data, QByteArrayLiteral("Trash")))))) {
    Bin home;
    if (!openHomeBin(home, result.why)) return result;
    if (putInto(home, source, original, result) != Put::OtherMount) return result;
    // The kernel calls it another mount after all: the top folder's Trash.
    result.why.clear();
  }

  const QByteArray top = topFolderOf(folder);
  const Descriptor topFd(::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!topFd.valid()) {
    result.why = QStringLiteral("%1 cannot be opened: %2").arg(shown(top), systemText(errno));
    return result;
  }
  QString sharedWhy;
  if (Bin shared; openSharedTopBin(topFd.get(), top, shared, sharedWhy)) {
    putInto(shared, source, original, result);
    return result;
  }
  // A .Trash that fails its checks is never used; the administrator hears of it.
  if (!sharedWhy.isEmpty()) qWarning("Trash not used: %s", qUtf8Printable(sharedWhy));
  Bin own;
  QString ownWhy;
  if (!openOwnTopBin(topFd.get(), top, own, ownWhy)) {
    result.why = QStringLiteral("no safe Trash on its file system: %1").arg(ownWhy);
    return result;
  }
  putInto(own, source, original, result);
  return result;
}

}  // namespace core
