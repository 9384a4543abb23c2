/*
 * Runs one update. RunUpdate waits in WaitForTermination until the executable opens for writing,
 * then SwapInNewExecutable checks "<exe>.uTMP" with IsRunnableProgram and links and renames it
 * into place. StartMainApp starts the result and uses the swap flag to decide whether to drop
 * "<exe>.old" or restore it. Each step reports a failure as text through an optional Why string,
 * and RunUpdate prints that text to stderr.
 */
#include "updater/updater_steps.h"

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace updater {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// A null Why is allowed here; the text is then dropped.
void Set(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// "/usr/bin/app" gives "/usr/bin", "/app" gives "/", and "app" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A rename is on disk once its folder is.
void SyncFolder(const std::string& path) {
  // Syncing is best effort: a folder that will not open is skipped, and the fsync result is not
  // checked.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

// Short reads are continued and EINTR retried; end of file before Size bytes gives false, so a
// truncated file reads as no ELF program.
bool ReadWhole(int fd, void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// This machine's ELF identity.
#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned kMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr unsigned kMachine = EM_S390;
#else
#error "the ELF machine of this architecture is not known here"
#endif
// These take the values of this build, so a 64-bit updater accepts only ELFCLASS64 files.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

}  // namespace

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string joined;
  // Each argument gets a trailing blank before both ends are trimmed: {"/opt/my", "app"} gives
  // "/opt/my app", and only blanks give "".
  for (const std::string& argument : arguments) joined += argument + ' ';
  const size_t first = joined.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = joined.find_last_not_of(" \t\r\n");
  return joined.substr(first, last - first + 1);
}

WaitResult WaitForTermination(const std::string& exe, std::chrono::milliseconds pause,
                              std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Without O_CREAT or O_TRUNC, a successful open leaves the file as it was.
    const int fd = ::open(exe.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      ::close(fd);
      return WaitResult::Writable;
    }
    // An interrupted open is retried at once, before the deadline check.
    if (errno == EINTR) continue;
    if (errno != ETXTBSY) return WaitResult::Failed;
    // The deadline is checked only after a failed open, so even a zero limit makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) return WaitResult::TimedOut;
    std::this_thread::sleep_for(pause);
  }
}

bool IsRunnableProgram(const std::string& path, std::string* why) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link fails the regular-file test.
  if (::lstat(path.c_str(), &info) != 0) {
    Set(why, path + ": " + ErrnoText(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    Set(why, path + ": not a regular file");
    return false;
  }
  if ((info.st_mode & S_IXUSR) == 0) {
    Set(why, path + ": not executable");
    return false;
  }
  // O_NOFOLLOW makes the open fail if a link has been put at Path since the lstat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    Set(why, path + ": " + ErrnoText(errno));
    return false;
  }
  unsigned char ident[EI_NIDENT] = {};
  // e_type and e_machine follow the identification in both classes.
  uint16_t typeAndMachine[2] = {};
  const bool read = ReadWhole(fd, ident, sizeof ident) && ReadWhole(fd, typeAndMachine, sizeof typeAndMachine);
  ::close(fd);
  if (!read || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
    Set(why, path + ": not an ELF program");
    return false;
  }
  // The two fields are read in this machine's byte order, which is only meaningful because a file
  // of the other byte order fails this same test through EI_DATA.
  if (ident[EI_CLASS] != kClass || ident[EI_DATA] != kByteOrder || typeAndMachine[1] != kMachine) {
    Set(why, path + ": a program for another machine");
    return false;
  }
  if (typeAndMachine[0] != ET_EXEC && typeAndMachine[0] != ET_DYN) {
    Set(why, path + ": not an executable ELF file");
    return false;
  }
  return true;
}

SwapResult SwapInNewExecutable(const std::string& exe, std::string* why) {
  const std::string fresh = exe + kNewSuffix;
  const std::string old = exe + kOldSuffix;
  struct stat info {};
  // A missing new file is not an error for RunUpdate: the old program just starts.
  if (::lstat(fresh.c_str(), &info) != 0) {
    Set(why, fresh + ": " + ErrnoText(errno));
    return SwapResult::NoNewFile;
  }
  if (!IsRunnableProgram(fresh, why)) return SwapResult::Refused;
  // The old program stays reachable under a second name until the new one has started.
  if (::unlink(old.c_str()) != 0 && errno != ENOENT) {
    Set(why, old + ": " + ErrnoText(errno));
    return SwapResult::Failed;
  }
  // link fails on an existing name, hence the removal above; the hard link shares the old file's
  // data.
  if (::link(exe.c_str(), old.c_str()) != 0) {
    Set(why, old + ": " + ErrnoText(errno));
    return SwapResult::Failed;
  }
  // One step: the name names the old file until it names the new one.
  if (::rename(fresh.c_str(), exe.c_str()) != 0) {
    // Exe still names the old file here, so the extra link is dropped.
    Set(why, exe + ": " + ErrnoText(errno));
    ::unlink(old.c_str());
    return SwapResult::Failed;
  }
  SyncFolder(exe);
  return SwapResult::Swapped;
}

bool StartProgram(const std::string& path, std::string* why) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    Set(why, "cannot start a program");
    return false;
  }
  // The flag's result is not checked; a started program leads its own session, apart from the
  // updater's terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string argument0 = path;
  // posix_spawn takes non-const strings, hence the copy of the path.
  char* const arguments[] = {argument0.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself instead of setting errno; the child is not waited
  // for.
  const int error = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    Set(why, path + ": " + ErrnoText(error));
    return false;
  }
  return true;
}

bool StartMainApp(const std::string& exe, bool swapped, std::string* why) {
  if (StartProgram(exe, why)) {
    if (swapped) {
      ::unlink((exe + kOldSuffix).c_str());
      SyncFolder(exe);
    }
    return true;
  }
  // Without a swap there is no backup to restore.
  if (!swapped) return false;
  // The new program does not start here: the old one goes back and starts.
  const std::string old = exe + kOldSuffix;
  // This rename replaces the new file that would not start.
  if (::rename(old.c_str(), exe.c_str()) != 0) {
    Set(why, *why + "; " + exe + ": " + ErrnoText(errno));
    return false;
  }
  SyncFolder(exe);
  return StartProgram(exe, why);
}

int RunUpdate(const std::string& exe, std::chrono::milliseconds waitLimit) {
  std::string why;
  // The program's name is tried for writing every 100 ms.
  const WaitResult wait = WaitForTermination(exe, std::chrono::milliseconds(100), waitLimit);
  bool swapped = false;
  // A wait that fails or times out skips the swap, but the program is still started below.
  if (wait == WaitResult::Writable) {
    const SwapResult swap = SwapInNewExecutable(exe, &why);
    swapped = swap == SwapResult::Swapped;
    // NoNewFile is not printed, since it only means no update was waiting.
    if (swap == SwapResult::Refused || swap == SwapResult::Failed)
      std::fprintf(stderr, "update: the new program was not put in place: %s\n", why.c_str());
  } else {
    std::fprintf(stderr, "update: %s %s; nothing was replaced\n", exe.c_str(),
                 wait == WaitResult::TimedOut ? "stayed in use" : "cannot be written");
  }
  // Exit code 1 only when no program could be started, whatever happened to the swap.
  if (!StartMainApp(exe, swapped, &why)) {
    std::fprintf(stderr, "update: the program could not be started: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace updater
