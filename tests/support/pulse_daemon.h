#pragma once
// A private PulseAudio daemon for tests: its own runtime folder, so its null
// sink is the default and nothing else plays into it. This process talks to
// it (PULSE_SERVER) while it lives; environment() serves parec and pactl.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace test_support {

class PulseDaemon {
 public:
  explicit PulseDaemon(const QString& dir) : dir_(dir) {
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("XDG_RUNTIME_DIR", dir);
    env_.insert("PULSE_RUNTIME_PATH", dir + "/pulse");
    env_.insert("HOME", dir);
    env_.remove("PULSE_SERVER");
    QProcess start;
    start.setProcessEnvironment(env_);
    start.start("pulseaudio", {"--start", "--exit-idle-time=-1", "--daemonize=yes"});
    if (!start.waitForFinished(20000) || start.exitCode() != 0) {
      why_ = start.error() == QProcess::FailedToStart ? QStringLiteral("pulseaudio is not installed")
                                                      : QString::fromLocal8Bit(start.readAllStandardError());
      return;
    }
    started_ = true;
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(dir) + "/pulse/native");
  }
  ~PulseDaemon() {
    if (!started_) return;
    QProcess kill;
    kill.setProcessEnvironment(env_);
    kill.start("pulseaudio", {"--kill"});
    kill.waitForFinished(10000);
    qunsetenv("PULSE_SERVER");
  }
  PulseDaemon(const PulseDaemon&) = delete;
  PulseDaemon& operator=(const PulseDaemon&) = delete;

  bool started() const { return started_; }
  QString why() const { return why_; }
  const QProcessEnvironment& environment() const { return env_; }

 private:
  QString dir_;
  QProcessEnvironment env_;
  bool started_ = false;
  QString why_;
};

}  // namespace test_support
