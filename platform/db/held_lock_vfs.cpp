/*
 * Registers an SQLite VFS that wraps the system's default VFS and takes over only the locking of
 * main database files. Each open file is a HeldFile header followed by the system's file in one
 * allocation. HeldOpen opens the system file and, for a main database, also a separate descriptor
 * that carries open-file-description locks on SQLite's lock bytes. Locking, unlocking,
 * reserved-lock checks and lock-state queries use that descriptor; every other method, and every
 * file that is not a main database, goes straight to the system. HeldLockVfsName registers the VFS
 * once, on first use.
 */
#include "platform/db/held_lock_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

namespace platform::db {

namespace {

// The bytes SQLite's file format reserves for locking; every SQLite program
// locks these, so ours must be the same.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// Looked up once: the default VFS at the time of the first call, used by every forwarder below.
sqlite3_vfs* SystemVfs() {
  static sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
  return system;
}

// The system's file follows this header in the same allocation.
struct HeldFile {
  // This must be the first member: SQLite sees only this sqlite3_file and reads pMethods from it.
  sqlite3_file base;
  int lockFd;  // -1: not a main database file, its locks are the system's
  int level;   // SQLITE_LOCK_NONE .. SQLITE_LOCK_EXCLUSIVE
  // The system's file starts just past the header; szOsFile in Register reserves room for both.
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(HeldFile) % 8 == 0, "the system's file must stay aligned");

HeldFile* Held(sqlite3_file* file) { return reinterpret_cast<HeldFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Held(file)->Real(); }

// An open-file-description lock: owned by the descriptor, not the process,
// and in conflict with the POSIX locks of every other SQLite program.
int SetLock(int fd, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  // F_OFD_SETLK requires l_pid to be 0.
  lock.l_pid = 0;
  int rc;
  do {
    // The call never blocks: a conflicting lock fails at once with EAGAIN or EACCES. Only an
    // interruption by a signal is retried.
    rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

// A conflict with another holder maps to SQLITE_BUSY, which SQLite treats as the file being in
// use; any other errno becomes an I/O error.
int LockFailure() { return errno == EAGAIN || errno == EACCES || errno == EBUSY ? SQLITE_BUSY : SQLITE_IOERR_LOCK; }

// The system's own steps, from none to shared, shared to reserved, and on to
// pending and exclusive; the pending byte keeps new readers out while a
// writer waits for the present ones to leave.
int HeldLock(sqlite3_file* file, int level) {
  HeldFile* f = Held(file);
  // Files without a lock descriptor keep the system's locking.
  if (f->lockFd < 0) return Real(file)->pMethods->xLock(Real(file), level);
  // A request for a level already held, or lower, does nothing.
  if (f->level >= level) return SQLITE_OK;
  // The pending byte is read-locked briefly on the way to SHARED. Going from RESERVED to
  // EXCLUSIVE, it is write-locked and then kept.
  if (level == SQLITE_LOCK_SHARED || (level == SQLITE_LOCK_EXCLUSIVE && f->level == SQLITE_LOCK_RESERVED)) {
    if (SetLock(f->lockFd, level == SQLITE_LOCK_SHARED ? F_RDLCK : F_WRLCK, kPendingByte, 1) != 0) {
      return LockFailure();
    }
    // PENDING is recorded before EXCLUSIVE is tried. If the attempt fails, new readers stay shut
    // out, and a retry skips retaking the pending byte because the level is no longer RESERVED.
    if (level == SQLITE_LOCK_EXCLUSIVE) f->level = SQLITE_LOCK_PENDING;
  }
  if (level == SQLITE_LOCK_SHARED) {
    // Readers hold read locks on the 510-byte shared range. The pending byte is released right
    // after, whether or not the shared lock was granted.
    int rc = SetLock(f->lockFd, F_RDLCK, kSharedFirst, kSharedSize) == 0 ? SQLITE_OK : LockFailure();
    // A failed release of the pending byte counts as an error only when the shared lock itself
    // succeeded.
    if (SetLock(f->lockFd, F_UNLCK, kPendingByte, 1) != 0 && rc == SQLITE_OK) rc = SQLITE_IOERR_UNLOCK;
    if (rc == SQLITE_OK) f->level = SQLITE_LOCK_SHARED;
    return rc;
  }
  // RESERVED write-locks the single reserved byte. EXCLUSIVE write-locks the whole shared range,
  // which fails while any other reader still holds a read lock there.
  const bool reserved = level == SQLITE_LOCK_RESERVED;
  if (SetLock(f->lockFd, F_WRLCK, reserved ? kReservedByte : kSharedFirst, reserved ? 1 : kSharedSize) != 0) {
    const int rc = LockFailure();
    if (level == SQLITE_LOCK_EXCLUSIVE) f->level = SQLITE_LOCK_PENDING;
    return rc;
  }
  f->level = level;
  return SQLITE_OK;
}

int HeldUnlock(sqlite3_file* file, int level) {
  HeldFile* f = Held(file);
  if (f->lockFd < 0) return Real(file)->pMethods->xUnlock(Real(file), level);
  // Only lowering is handled here, to SHARED or NONE.
  if (f->level <= level) return SQLITE_OK;
  if (f->level > SQLITE_LOCK_SHARED) {
    // Going down to SHARED first turns the shared range back into a read lock, then releases two
    // bytes from the pending byte: pending and reserved.
    if (level == SQLITE_LOCK_SHARED && SetLock(f->lockFd, F_RDLCK, kSharedFirst, kSharedSize) != 0) {
      return SQLITE_IOERR_RDLOCK;
    }
    if (SetLock(f->lockFd, F_UNLCK, kPendingByte, 2) != 0) return SQLITE_IOERR_UNLOCK;
  }
  // NONE drops every lock this descriptor holds; a length of 0 reaches to the end of the file.
  if (level == SQLITE_LOCK_NONE && SetLock(f->lockFd, F_UNLCK, 0, 0) != 0) return SQLITE_IOERR_UNLOCK;
  f->level = level;
  return SQLITE_OK;
}

int HeldCheckReservedLock(sqlite3_file* file, int* result) {
  HeldFile* f = Held(file);
  if (f->lockFd < 0) return Real(file)->pMethods->xCheckReservedLock(Real(file), result);
  *result = 0;
  // When we hold RESERVED or higher ourselves, the answer is yes without asking the system.
  if (f->level > SQLITE_LOCK_SHARED) {
    *result = 1;
    return SQLITE_OK;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kReservedByte;
  lock.l_len = 1;
  // F_OFD_GETLK tests whether a write lock on the reserved byte would conflict; l_type comes back
  // F_UNLCK only when no other holder has that byte.
  if (::fcntl(f->lockFd, F_OFD_GETLK, &lock) != 0) return SQLITE_IOERR_CHECKRESERVEDLOCK;
  *result = lock.l_type != F_UNLCK;
  return SQLITE_OK;
}

int HeldClose(sqlite3_file* file) {
  HeldFile* f = Held(file);
  // The system file's pMethods is null when its open failed, and its close is then skipped.
  const int rc = Real(file)->pMethods ? Real(file)->pMethods->xClose(Real(file)) : SQLITE_OK;
  if (f->lockFd >= 0) ::close(f->lockFd);  // lets go of the file
  f->lockFd = -1;
  return rc;
}

int HeldFileControl(sqlite3_file* file, int op, void* arg) {
  HeldFile* f = Held(file);
  // The lock state reports our own level, because the system's file never sees the locks taken
  // here.
  if (op == SQLITE_FCNTL_LOCKSTATE && f->lockFd >= 0) {
    *static_cast<int*>(arg) = f->level;
    return SQLITE_OK;
  }
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

// ---- everything else is the system's ------------------------------------------------------

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Real(file)->pMethods->xTruncate(Real(file), size); }
int Sync(sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, pointer);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, pointer);
}

// Version 3, so SQLite also uses the shared-memory and memory-map methods, all of which forward to
// the system.
const sqlite3_io_methods kMethods = {
    3,
    HeldClose,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    HeldLock,
    HeldUnlock,
    HeldCheckReservedLock,
    HeldFileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// A descriptor of its own for the locks, never 0, 1 or 2: a stray write to
// the standard streams must not land in a database.
int OpenLockDescriptor(const char* name, bool readOnly) {
  int fd;
  do {
    // With O_NOFOLLOW, a name that is a symbolic link fails to open here, and HeldOpen then
    // refuses the file.
    fd = ::open(name, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 && fd < 3) {
    // F_DUPFD_CLOEXEC takes the lowest free number from 3 up. If it fails, -1 is returned and the
    // open fails.
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = high;
  }
  return fd;
}

int HeldOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  HeldFile* f = Held(file);
  // pMethods stays null until the open succeeds, so SQLite does not call xClose on a file that
  // never opened.
  f->base.pMethods = nullptr;
  f->lockFd = -1;
  f->level = SQLITE_LOCK_NONE;
  int opened = 0;
  const int rc = SystemVfs()->xOpen(SystemVfs(), name, f->Real(), flags, &opened);
  if (rc != SQLITE_OK) return rc;
  if (outFlags) *outFlags = opened;
  // Journals, WAL files and temporary files keep the system's locks; some temporary files arrive
  // with a null name.
  if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
    // The lock descriptor is opened read-only when the system opened the file that way; a write
    // lock through a read-only descriptor would fail.
    f->lockFd = OpenLockDescriptor(name, (opened & SQLITE_OPEN_READONLY) != 0);
    if (f->lockFd < 0) {
      // Without its lock descriptor the file is closed again and the open fails.
      f->Real()->pMethods->xClose(f->Real());
      return SQLITE_CANTOPEN;
    }
  }
  f->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return SystemVfs()->xDelete(SystemVfs(), name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
  return SystemVfs()->xAccess(SystemVfs(), name, flags, result);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return SystemVfs()->xFullPathname(SystemVfs(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return SystemVfs()->xDlOpen(SystemVfs(), name); }
void DlError(sqlite3_vfs*, int size, char* out) { SystemVfs()->xDlError(SystemVfs(), size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return SystemVfs()->xDlSym(SystemVfs(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { SystemVfs()->xDlClose(SystemVfs(), handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return SystemVfs()->xRandomness(SystemVfs(), size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return SystemVfs()->xSleep(SystemVfs(), microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return SystemVfs()->xCurrentTime(SystemVfs(), now); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return SystemVfs()->xGetLastError(SystemVfs(), size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return SystemVfs()->xCurrentTimeInt64(SystemVfs(), now); }

sqlite3_vfs* Register() {
  static sqlite3_vfs vfs = {};
  sqlite3_vfs* system = SystemVfs();
  // Version 2 covers xCurrentTimeInt64; the version 3 system-call hooks stay unset.
  vfs.iVersion = 2;
  // Room for the header plus the system's own file, which Real locates.
  vfs.szOsFile = int(sizeof(HeldFile)) + system->szOsFile;
  vfs.mxPathname = system->mxPathname;
  vfs.zName = "orbelanto-held-locks";
  vfs.xOpen = HeldOpen;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // Registered by name and not as the default, so other handles in the process keep the system's
  // VFS.
  if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) return nullptr;
  return &vfs;
}

}  // namespace

const char* HeldLockVfsName() {
  // The function-local static runs Register once. If registration fails, null is returned, and a
  // null name given to sqlite3_open_v2 selects the default VFS.
  static sqlite3_vfs* const vfs = Register();
  return vfs ? vfs->zName : nullptr;  // none: the system's own
}

}  // namespace platform::db
