#include "platform/audio/encoder_process.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <vector>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::audio {

namespace {

constexpr int kPollMs = 50;
constexpr int kPipeBytes = 1 << 20;
constexpr qsizetype kKeptOutput = 64 * 1024;
constexpr int kShownOutputLines = 12;
constexpr int kGraceMs = 1000;  // between SIGTERM and SIGKILL
// A file system with less room than this left counts as full: an
// encoder writes in blocks of a few kilobytes, and the one that failed did
// not fit.
constexpr std::uint64_t kFullBelowBytes = 64 * 1024;
// An encoder that removes its output when a write fails (flac does) leaves
// the room free again: its file grown to within this of the room there was
// at its start says it filled the disk. The file is looked at after each
// block fed and each wait, so what it wrote meanwhile is allowed for.
constexpr std::uint64_t kFilledMarginBytes = 4 << 20;

// The room left for files in Folder's file system; nothing when unknown.
std::optional<std::uint64_t> FreeBytes(const QByteArray& folder) {
  struct statvfs volume {};
  if (::statvfs(folder.isEmpty() ? "." : folder.constData(), &volume) != 0) return std::nullopt;
  return std::uint64_t(volume.f_bavail) * volume.f_frsize;
}

QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

bool isExecutableFile(const QByteArray& path) {
  struct stat st {};
  return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.constData(), X_OK) == 0;
}

// Name on PATH, the way a shell would find it.
QByteArray findOnPath(const QByteArray& name) {
  const char* env = std::getenv("PATH");
  const QByteArray path = env ? QByteArray(env) : QByteArray("/usr/local/bin:/usr/bin:/bin");
  for (const QByteArray& folder : path.split(':')) {
    const QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return {};
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// write() with SIGPIPE held back: a pipe whose reader went gives EPIPE
// here, and the signal it raised on this thread is taken off again.
ssize_t writeWithoutSigpipe(int fd, const void* data, std::size_t bytes) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  sigset_t pending;
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t n = ::write(fd, data, bytes);
  const int error = errno;
  if (n < 0 && error == EPIPE && !wasPending) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

}  // namespace

QStringList SplitCommandLine(const QString& line) {
  QStringList words;
  QString word;
  bool inWord = false, quoted = false;
  for (const QChar c : line) {
    if (c == u'"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (inWord) words.append(word);
      word.clear();
      inWord = false;
    } else {
      word.append(c);
      inWord = true;
    }
  }
  if (inWord) words.append(word);
  return words;
}

EncoderCommand BuildEncoderCommand(const QString& commandLine, const QByteArray& nativeTarget,
                                   const QByteArray& nativeRipperFolder) {
  EncoderCommand command;
  const QStringList words = SplitCommandLine(commandLine);
  if (words.isEmpty()) {
    command.error = QStringLiteral("The encoder's command line is empty.");
    return command;
  }
  bool placed = false;
  for (int i = 1; i < words.size(); ++i) {
    const QString& word = words.at(i);
    const qsizetype at = placed ? -1 : word.indexOf(QStringLiteral("%f"));
    if (at < 0) {
      command.arguments.append(word.toUtf8());
      continue;
    }
    placed = true;
    command.arguments.append(word.left(at).toUtf8() + nativeTarget + word.mid(at + 2).toUtf8());
  }
  if (!placed) {
    command.error = QStringLiteral("The encoder's command line \"%1\" has no %f for the file to write.").arg(commandLine);
    return command;
  }
  const QByteArray name = words.first().toUtf8();
  if (name.startsWith('/')) {
    if (isExecutableFile(name)) command.program = name;
  } else {
    QByteArray folder = nativeRipperFolder;
    if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
    if (!folder.isEmpty() && isExecutableFile(folder + name)) command.program = folder + name;
    else if (!name.contains('/')) command.program = findOnPath(name);
  }
  if (command.program.isEmpty())
    command.error = QStringLiteral("The encoder \"%1\" was found neither in the ripper folder nor on the PATH.")
                        .arg(words.first());
  return command;
}

EncoderProcess::~EncoderProcess() {
  if (Running() || GroupAlive()) Abort();
  CloseInput();
  if (outputFd_ >= 0) ::close(outputFd_);
}

bool EncoderProcess::Start(const QString& commandLine, const QByteArray& nativeTarget,
                           const QByteArray& nativeRipperFolder) {
  const QStringList words = SplitCommandLine(commandLine);
  target_ = nativeTarget;
  roomAtStart_ = FreeBytes(FolderOf(target_));
  return StartNamed(BuildEncoderCommand(commandLine, nativeTarget, nativeRipperFolder),
                    words.isEmpty() ? QString() : words.first());
}

bool EncoderProcess::Start(const EncoderCommand& command) {
  target_.clear();
  roomAtStart_.reset();
  return StartNamed(command, QFile::decodeName(command.program.mid(command.program.lastIndexOf('/') + 1)));
}

bool EncoderProcess::StartNamed(const EncoderCommand& command, const QString& name) {
  if (Running() || GroupAlive()) Abort();
  CloseInput();
  if (outputFd_ >= 0) ::close(outputFd_);
  outputFd_ = -1;
  output_.clear();
  reason_.clear();
  failed_ = false;
  inputRefused_ = false;
  stopped_ = false;
  diskFull_ = false;
  targetBytes_ = 0;
  exitCode_ = -1;
  signal_ = 0;
  written_ = 0;
  program_ = name;
  if (!command.error.isEmpty()) {
    Fail(command.error);
    return false;
  }
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    Fail(QStringLiteral("No pipe for the encoder: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    Fail(QStringLiteral("No pipe for the encoder: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The encoder starts with every signal at its default and none blocked,
  // whatever this thread holds back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // A process group of its own: a cancel ends every program the encoder
  // started (a shell's children too), and the terminal's keys reach none.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  QList<QByteArray> argv{command.program};
  argv += command.arguments;
  std::vector<char*> pointers;
  for (QByteArray& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, command.program.constData(), &actions, &attributes, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(in[0]);
  ::close(out[1]);
  if (error != 0) {
    ::close(in[1]);
    ::close(out[0]);
    Fail(QStringLiteral("The encoder \"%1\" could not be started: %2")
             .arg(program_, QString::fromLocal8Bit(std::strerror(error))));
    return false;
  }
  pid_ = pid;
  group_ = pid;
  input_ = in[1];
  outputFd_ = out[0];
  setNonBlocking(input_);
  setNonBlocking(outputFd_);
  // A larger pipe lets the decoder run ahead of the encoder a little; the
  // memory stays bounded all the same. The system's default is kept when it refuses.
  ::fcntl(input_, F_SETPIPE_SZ, kPipeBytes);
  return true;
}

void EncoderProcess::Fail(const QString& reason) {
  if (reason_.isEmpty()) reason_ = reason;
  failed_ = true;
}

void EncoderProcess::DrainOutput() {
  if (outputFd_ < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, n);
      if (output_.size() > kKeptOutput) output_.remove(0, output_.size() - kKeptOutput);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {  // every writer closed it
      ::close(outputFd_);
      outputFd_ = -1;
    }
    return;
  }
}

bool EncoderProcess::Wait(short events, int fd) {
  for (;;) {
    pollfd fds[2];
    nfds_t count = 0;
    if (fd >= 0) fds[count++] = {fd, events, 0};
    const nfds_t outputSlot = count;
    if (outputFd_ >= 0) fds[count++] = {outputFd_, POLLIN, 0};
    const int ready = count ? ::poll(fds, count, kPollMs) : 0;
    if (ready < 0 && errno != EINTR) return true;
    if (ready > 0 && outputFd_ >= 0 && fds[outputSlot].revents) DrainOutput();
    if (ready > 0 && fd >= 0 && fds[0].revents) return true;
    if (count == 0 || fd < 0) return true;  // nothing to wait on but the output: one round done
    WatchTarget();
    if (waitHook_ && !waitHook_()) return false;
  }
}

bool EncoderProcess::Write(const void* data, std::size_t bytes) {
  if (failed_) return false;
  if (!Running() || input_ < 0) {
    Fail(QStringLiteral("The encoder is not running."));
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = writeWithoutSigpipe(input_, p, bytes);
    if (n > 0) {
      p += n;
      bytes -= std::size_t(n);
      written_ += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!Wait(POLLOUT, input_)) {
        Fail(QStringLiteral("The encoder was stopped."));
        Abort();
        return false;
      }
      continue;
    }
    if (errno == EPIPE) {
      // Told by Finish, after the encoder's own exit status.
      inputRefused_ = true;
      failed_ = true;
    } else {
      Fail(QStringLiteral("The encoder's input could not be written: %1")
               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    CloseInput();
    return false;
  }
  WatchTarget();
  DrainOutput();
  return true;
}

void EncoderProcess::CloseInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void EncoderProcess::Reap(bool block) {
  if (pid_ <= 0) return;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return;
  pid_ = -1;
  if (got < 0) {
    Fail(QStringLiteral("The encoder's end could not be seen."));
    return;
  }
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
}

int EncoderProcess::UntakenInput() const {
  int pending = 0;
  if (input_ < 0 || ::ioctl(input_, FIONREAD, &pending) != 0) return 0;
  return pending;
}

// One step of waiting for the running encoder: its end seen, its output
// read meanwhile, the hook asked. False when the hook stopped it.
bool EncoderProcess::WaitStep() {
  WatchTarget();
  Reap(false);
  if (!Running()) return true;
  if (outputFd_ < 0) {
    // No output left to read: wait in steps so the hook still runs.
    ::poll(nullptr, 0, kPollMs);
  } else {
    Wait(0, -1);
  }
  if (Running() && waitHook_ && !waitHook_()) {
    Fail(QStringLiteral("The encoder was stopped."));
    Abort();
    return false;
  }
  return true;
}

bool EncoderProcess::Finish() {
  // Every byte fed must be taken before the input ends: an encoder that
  // ends with input left in the pipe (status 0 or not) wrote a file of part
  // of it. Fed input can sit in the pipe unread, so a write that went
  // through does not say the encoder took it.
  while (!failed_ && Running() && UntakenInput() > 0) {
    if (!WaitStep()) return false;
  }
  if (!failed_ && !Running() && UntakenInput() > 0) {
    inputRefused_ = true;
    failed_ = true;
  }
  CloseInput();
  while (Running()) {
    if (!WaitStep()) break;
  }
  // What the encoder started and left running ends with it: nothing may
  // still write the file once it is checked.
  if (GroupAlive()) EndGroup();
  group_ = -1;
  DrainOutput();
  if (signal_ != 0)
    Fail(QStringLiteral("The encoder \"%1\" was ended by signal %2 (%3).")
             .arg(program_)
             .arg(signal_)
             .arg(QString::fromLocal8Bit(strsignal(signal_))));
  else if (exitCode_ != 0)
    Fail(QStringLiteral("The encoder \"%1\" ended with exit code %2.").arg(program_).arg(exitCode_));
  // An encoder that failed on its own may have met a full disk; it seldom
  // says so in words a user knows ("Error writing mp3 output").
  if (failed_ && !stopped_) diskFull_ = TargetDiskFilled();
  return !failed_;
}

void EncoderProcess::Abort() {
  CloseInput();
  Fail(QStringLiteral("The encoder was stopped."));
  stopped_ = true;
  EndGroup();
  DrainOutput();
}

bool EncoderProcess::GroupAlive() const {
  // A member that cannot be signalled (EPERM) cannot be ended either.
  return group_ > 0 && ::kill(-group_, 0) == 0;
}

void EncoderProcess::EndGroup() {
  if (group_ <= 0) {
    if (Running()) {  // not started in a group of its own: never the case, but never left running
      ::kill(pid_, SIGKILL);
      Reap(true);
    }
    return;
  }
  // SIGTERM to the whole group, SIGKILL to what is left after the grace;
  // the encoder itself is reaped meanwhile, so it does not count as left.
  ::kill(-group_, SIGTERM);
  for (int i = 0; i < kGraceMs / 10; ++i) {
    Reap(false);
    if (!Running() && !GroupAlive()) break;
    DrainOutput();
    ::poll(nullptr, 0, 10);
  }
  if (Running() || GroupAlive()) ::kill(-group_, SIGKILL);
  Reap(true);
  group_ = -1;
}

QString EncoderProcess::ErrorText() const {
  if (!failed_) return {};
  QString text = reason_;
  if (text.isEmpty() && inputRefused_)
    text = QStringLiteral("The encoder \"%1\" stopped reading its input before the end.").arg(program_);
  if (diskFull_) text = DiskFullText() + u'\n' + text;
  // Stopped by us, its output tells nothing of why; its own failure may be
  // told by its last words when none of them names an error.
  if (stopped_) return text;
  QStringList lines = EncoderErrorLines(QString::fromLocal8Bit(output_), exitCode_ > 0 || signal_ != 0);
  if (lines.size() > kShownOutputLines) lines = lines.mid(lines.size() - kShownOutputLines);
  if (!lines.isEmpty()) text += QStringLiteral("\n\n") + lines.join(u'\n');
  return text;
}

void EncoderProcess::WatchTarget() {
  if (target_.isEmpty()) return;
  struct stat st {};
  if (::stat(target_.constData(), &st) == 0 && S_ISREG(st.st_mode))
    targetBytes_ = std::max<std::uint64_t>(targetBytes_, std::uint64_t(st.st_size));
}

bool EncoderProcess::TargetDiskFilled() const {
  if (target_.isEmpty()) return false;
  const std::optional<std::uint64_t> room = FreeBytes(FolderOf(target_));
  if (room && *room < kFullBelowBytes) return true;
  // Its own words, when it says so (flac: "... the disk is full.").
  static const QRegularExpression kFullWords(QStringLiteral("no space left|disk is full|disk full"),
                                             QRegularExpression::CaseInsensitiveOption);
  if (QString::fromLocal8Bit(output_).contains(kFullWords)) return true;
  // Grown to take at least half the room there was, and to within the margin of all of it.
  return roomAtStart_ && targetBytes_ > 0 && targetBytes_ * 2 >= *roomAtStart_ &&
         targetBytes_ + kFilledMarginBytes >= *roomAtStart_;
}

QString EncoderProcess::DiskFullText() const {
  if (!TargetDiskFilled()) return {};
  const QByteArray folder = FolderOf(target_);
  return QStringLiteral("The disk that holds %1 is full.").arg(QFile::decodeName(folder.isEmpty() ? "." : folder));
}

QStringList EncoderErrorLines(const QString& output, bool lastWordsWhenNoError) {
  static const QRegularExpression kErrorWords(
      QStringLiteral("error|fail|cannot|can't|could not|couldn't|unable|invalid|unsupported|not supported|"
                     "denied|refus|no space|not found|no such"),
      QRegularExpression::CaseInsensitiveOption);
  // Paragraphs: runs of lines between blank ones; a progress line ended by
  // a carriage return is a line of its own.
  QList<QStringList> paragraphs(1);
  for (const QString& raw : output.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) {
      if (!paragraphs.last().isEmpty()) paragraphs.append(QStringList());
    } else {
      paragraphs.last().append(line);
    }
  }
  if (paragraphs.last().isEmpty()) paragraphs.removeLast();
  QStringList told;
  for (const QStringList& paragraph : paragraphs) {
    qsizetype from = 0;
    while (from < paragraph.size() && !paragraph.at(from).contains(kErrorWords)) ++from;
    told += paragraph.mid(from);
  }
  if (told.isEmpty() && lastWordsWhenNoError && !paragraphs.isEmpty()) told = paragraphs.last();
  return told;
}

}  // namespace platform::audio
