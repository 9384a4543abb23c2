#pragma once
// A command-line encoder (flac, lame, oggenc ...) fed a WAV stream on its
// standard input, as the rip and convert commands run them.
//
// The command line comes from the user's encoder table: it is split into
// words (blanks part them, double quotes group), the first "%f" is replaced
// by the target file name as one whole argument (inside a word it is
// replaced in place: "--output=%f"), and the first word names the program:
// a file of that name in the ripper folder when there is one, else the
// program found on PATH. No shell is ever involved, so a target holding
// quotes, blanks or "; rm" stays one literal name.
//
// The encoder runs in a process group of its own, so a cancel ends whatever
// it started too (a shell's children).
//
// The encoder's stdin is a pipe that blocks when full: Write waits for the
// encoder to take what it was given (the wait hook runs meanwhile and may
// give up), so memory stays bounded however slow the encoder is. An encoder
// that stops reading early (it quit, crashed or closed its input) makes
// Write fail; the program never gets SIGPIPE. Stdout and stderr are kept
// (the last 64 KiB) for the message a failure shows.
//
// The result counts only when Finish returns true: every byte written was
// taken, the encoder exited with status 0. Callers remove the target when
// it does not.
//
//   EncoderProcess encoder;
//   if (!encoder.Start(commandLine, EncodeFileName(target), EncodeFileName(RipperFolder)))
//     show(encoder.ErrorText());
//   encoder.Write(header...); while (...) if (!encoder.Write(block)) break;
//   if (!encoder.Finish()) { remove target; show(encoder.ErrorText()); }
//
// One thread uses an instance; not copyable.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace platform::audio {

// The words of a command line: blanks and tabs part them, double quotes
// group (and are dropped), "" gives an empty word. No other escapes.
QStringList SplitCommandLine(const QString& line);

// A command line made ready to start. Paths are the bytes the operating
// system has (any name a folder listing gave), words typed by the user UTF-8.
struct EncoderCommand {
  QByteArray program;           // the executable's full path; empty when not found
  QList<QByteArray> arguments;  // without the program
  QString error;                // why it cannot start; empty when it can
};
// Splits CommandLine, puts Target in place of the first "%f" and finds the
// program: RipperFolder + the first word when that is an executable file,
// else (for a bare name) the executable of that name on PATH. A command
// line without "%f" is refused: the encoder would have nowhere to write.
EncoderCommand BuildEncoderCommand(const QString& commandLine, const QByteArray& nativeTarget,
                                   const QByteArray& nativeRipperFolder);

// The lines of an encoder's output that tell what went wrong: in each
// paragraph (lines between blank ones) those from the first that names an
// error ("error", "cannot", "failed" ...) to its end. Banners, progress,
// summaries and warnings before an error drop out. When no line names an
// error: nothing, or with LastWordsWhenNoError (an encoder that failed on
// its own, exit status or signal) its last paragraph.
QStringList EncoderErrorLines(const QString& output, bool lastWordsWhenNoError = false);


class EncoderProcess {
 public:
  // Called about every 50 ms while Write or Finish waits for the encoder;
  // false gives up (the encoder is stopped and the call fails). Runs on
  // the calling thread, so it may pump the window's messages.
  using WaitHook = std::function<bool()>;

  EncoderProcess() = default;
  ~EncoderProcess();  // an encoder still running is stopped
  EncoderProcess(const EncoderProcess&) = delete;
  EncoderProcess& operator=(const EncoderProcess&) = delete;

  void SetWaitHook(WaitHook hook) { waitHook_ = std::move(hook); }

  // Starts the encoder for Target. False (ErrorText says why) when the
  // command line is refused or the program cannot be started.
  bool Start(const QString& commandLine, const QByteArray& nativeTarget, const QByteArray& nativeRipperFolder);
  bool Start(const EncoderCommand& command);
  bool Running() const { return pid_ > 0; }

  // Hands Bytes to the encoder, waiting while the pipe is full. False when
  // the encoder stopped reading or ended, or the wait hook gave up; every
  // later Write fails too.
  bool Write(const void* data, std::size_t bytes);
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), std::size_t(bytes.size())); }

  // Closes the encoder's input and waits for it to end. True only when every
  // Write succeeded and it exited with status 0. Programs it started that
  // are still running then are ended (as Abort ends them).
  bool Finish();
  // Stops the encoder at once (cancel): its input closed, then SIGTERM to
  // its process group (it and every program it started), SIGKILL to what
  // is left after a second, the encoder reaped. Nothing it wrote counts.
  void Abort();

  // What went wrong, for the user: that the target's disk is full when an
  // encoder that failed on its own left it so, the reason, and the
  // encoder's own words about it (EncoderErrorLines of its output, the last
  // 12 of them; none when it was stopped here: a cancel or a wait given up).
  QString ErrorText() const;
  // The target's file system is full, the target grew until it nearly
  // filled it, or the encoder says so (an encoder may remove what it wrote
  // when a write fails, or end well having lost writes): "The disk that
  // holds <folder> is full." when so, else empty. Only for an encoder
  // started with its target.
  QString DiskFullText() const;
  bool TargetDiskFilled() const;
  // The encoder's stdout and stderr (at most the last 64 KiB).
  QByteArray Output() const { return output_; }
  // The exit status once it ended normally; -1 otherwise.
  int ExitCode() const { return exitCode_; }
  std::int64_t BytesWritten() const { return written_; }

 private:
  bool StartNamed(const EncoderCommand& command, const QString& name);
  bool Wait(short events, int fd);
  void DrainOutput();
  void CloseInput();
  // Bytes written into the input pipe that the encoder has not read yet.
  int UntakenInput() const;
  bool WaitStep();
  void Reap(bool block);
  bool GroupAlive() const;
  void EndGroup();
  void Fail(const QString& reason);
  // Notes how far the target has grown.
  void WatchTarget();

  WaitHook waitHook_;
  QString program_;  // its name, for messages
  pid_t pid_ = -1;
  pid_t group_ = -1;  // its process group, until every member ended
  int input_ = -1;   // write end of the encoder's stdin
  int outputFd_ = -1;  // read end of its stdout and stderr
  QByteArray output_;
  QString reason_;   // first failure
  bool failed_ = false;
  bool inputRefused_ = false;  // the encoder closed its input before the end
  bool stopped_ = false;       // ended here (Abort), not by a failure of its own
  bool diskFull_ = false;      // it failed with its target's disk full
  QByteArray target_;          // the file it writes, when Start was given it
  std::optional<std::uint64_t> roomAtStart_;  // free bytes where it writes, at its start
  std::uint64_t targetBytes_ = 0;             // the most the target was seen to hold
  int exitCode_ = -1;
  int signal_ = 0;
  std::int64_t written_ = 0;
};

}  // namespace platform::audio
