/*
 * Delivers termination signals through a pipe. The constructor makes a nonblocking, close-on-exec
 * pipe and claims the global write-end slot with a compare-exchange, so only one object can hold
 * the handlers. It then watches the read end with a QSocketNotifier and installs the handler for
 * all three signals, saving their earlier actions. The handler writes each signal's number as one
 * byte; readPending drains the bytes on the owner's thread. The destructor restores the earlier
 * actions, frees the slot and only then closes both ends.
 */
#include "core/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace core {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; -1 while no object is installed.
std::atomic<int> signalPipeWriteEnd{-1};

// errno is saved and restored because write may change it under the interrupted code. The pipe is
// nonblocking, so when it is full the write fails and that signal's byte is not queued.
extern "C" void onTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  const int fd = signalPipeWriteEnd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

struct TerminationSignals::Data {
  std::function<void(int)> onSignal;
  int readEnd = -1;
  int writeEnd = -1;
  std::array<struct sigaction, kSignals.size()> previous{};
  bool installed = false;
  std::unique_ptr<QSocketNotifier> notifier;
};

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal) : d_(std::make_unique<Data>()) {
  d_->onSignal = std::move(onSignal);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  d_->readEnd = fds[0];
  d_->writeEnd = fds[1];
  int expected = -1;
  // On this early return the pipe stays open and installed stays false; the destructor closes both
  // ends.
  if (!signalPipeWriteEnd.compare_exchange_strong(expected, d_->writeEnd)) return;  // another object owns them

  d_->notifier = std::make_unique<QSocketNotifier>(d_->readEnd, QSocketNotifier::Read);
  QObject::connect(d_->notifier.get(), &QSocketNotifier::activated, d_->notifier.get(), [this] { readPending(); });

  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &d_->previous[i]);
  d_->installed = true;
}

TerminationSignals::~TerminationSignals() {
  if (d_->installed) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &d_->previous[i], nullptr);
    signalPipeWriteEnd.store(-1);
  }
  // The notifier goes before the read end is closed, so it never watches a closed descriptor.
  d_->notifier.reset();
  if (d_->readEnd >= 0) ::close(d_->readEnd);
  if (d_->writeEnd >= 0) ::close(d_->writeEnd);
}

bool TerminationSignals::Installed() const { return d_->installed; }

void TerminationSignals::readPending() {
  unsigned char bytes[64];
  for (;;) {
    const ssize_t count = ::read(d_->readEnd, bytes, sizeof bytes);
    // The nonblocking read returns -1 (EAGAIN) once the pipe is empty, ending the drain.
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      // Each byte is one delivered signal, so two quick SIGTERMs give two callbacks.
      if (d_->onSignal) d_->onSignal(bytes[i]);
    }
  }
}

}  // namespace core
