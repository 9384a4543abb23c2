#pragma once
// The steps of the `update` program, a library so tests run them in-process:
// wait until the main program has exited, swap the verified new executable
// ("<exe>.uTMP", written by the update check) in for the old one, and start
// the program again. The executable is at every moment the old file or the
// new one, never neither: the old one is kept as the hard link "<exe>.old"
// and the new one renamed over the name in one step.

#include <chrono>
#include <string>
#include <vector>

namespace updater {

inline constexpr char kNewSuffix[] = ".uTMP";
inline constexpr char kOldSuffix[] = ".old";

// The arguments after the program's name joined with one blank each and
// trimmed, so a path split at its blanks arrives whole. No argument is cut.
std::string JoinArguments(const std::vector<std::string>& arguments);

enum class WaitResult {
  Writable,  // the program has exited: its executable opens for writing
  Failed,    // another error (missing, read-only, no permission): no swap
  TimedOut,  // still running after the limit: no swap
};

// Opens Exe for writing (no create, no truncate) until it opens: ETXTBSY
// means the program still runs, so the open is tried again every Pause, up
// to Limit. Any other error ends the wait at once.
WaitResult WaitForTermination(const std::string& exe, std::chrono::milliseconds pause = std::chrono::milliseconds(100),
                              std::chrono::milliseconds limit = std::chrono::minutes(2));

// True when Path is a regular file (not a link) with its owner's run bit and
// an ELF executable or position-independent program for this machine's
// class, byte order and architecture. Why says what it is not.
bool IsRunnableProgram(const std::string& path, std::string* why);

enum class SwapResult {
  NoNewFile,  // no "<exe>.uTMP": the old program starts
  Refused,    // "<exe>.uTMP" is no runnable program here: left alone, the old one starts
  Swapped,    // the new one stands at Exe, the old one at "<exe>.old"
  Failed,     // a link or rename failed: Exe is the old one
};

// Swaps "<exe>.uTMP" in: the old Exe hard-linked as "<exe>.old" (a stale one
// replaced), the new file renamed over Exe, the folder synced.
SwapResult SwapInNewExecutable(const std::string& exe, std::string* why);

// Starts Path by its path (posix_spawn, no shell, no search of PATH) as the
// leader of a session of its own, with Path as its only argument.
bool StartProgram(const std::string& path, std::string* why);

// After a swap: starts the new program; when that fails the old one goes
// back in its place (rename of "<exe>.old") and starts, else "<exe>.old" is
// removed. Without a swap: starts Exe. True when a program started.
bool StartMainApp(const std::string& exe, bool swapped, std::string* why);

// The whole run on Exe: wait, swap, start. The exit code of `update`: 0 when
// a program was started.
int RunUpdate(const std::string& exe, std::chrono::milliseconds waitLimit = std::chrono::minutes(2));

}  // namespace updater
