#pragma once
// SIGTERM, SIGINT and SIGHUP delivered on the main thread. The signal handler
// only writes the signal's number into a pipe; a QSocketNotifier on the pipe's
// other end calls the callback from the event loop, once for every signal, so
// a close that was refused (while the library opens) is asked again by the
// next signal.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace core {

class TerminationSignals {
 public:
  // Installs the handlers; OnSignal(signal number) runs on the thread that
  // made this object (which needs an event loop). One object at a time.
  explicit TerminationSignals(std::function<void(int)> onSignal);
  // Puts back the handlers that were there before.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or a handler could not be set up (the signals then
  // keep their earlier handling).
  bool Installed() const;

 private:
  void readPending();

  struct Data;
  std::unique_ptr<Data> d_;
};

}  // namespace core
