/*
 * Shared helpers for the playback tests. EnsureApplication makes one QCoreApplication for the
 * process, and WaitUntil polls a condition while delivering events, so callbacks posted to the
 * main thread arrive. Sox and MakeSine generate sound files with the sox tool. WavData pulls the
 * raw samples out of a RIFF file, and FfmpegDecodeS16 gives ffmpeg's decode to compare with.
 */
#include "tests/media/playback/playback_test_support.h"

#include "tests/support/peer_tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace playback_test {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps references to argc and argv, so they are static and live as long as the
  // static application.
  static int argc = 1;
  static char name[] = "orbelanto_playback_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // On a timeout the condition is asked once more, so one that came true during the last sleep
    // still counts.
    if (timer.elapsed() > ms) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

bool Sox(const QStringList& arguments, QString* error) {
  test_support::ToolResult r = test_support::RunTool(QStringLiteral("sox"), arguments);
  if (error) *error = r.err;
  // This also fails when sox could not be started at all.
  return r.started && r.exitCode == 0;
}

bool MakeSine(const QString& path, double seconds, int hz, double amplitude) {
  return Sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
              QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
              QString::number(seconds), QStringLiteral("sine"), QString::number(hz), QStringLiteral("vol"),
              QString::number(amplitude)});
}

QByteArray WavData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray all = file.readAll();
  // Skips the 12-byte RIFF header. Each chunk then has a 4-byte id and a little-endian 4-byte
  // size.
  qsizetype at = 12;
  while (at + 8 <= all.size()) {
    const QByteArray id = all.mid(at, 4);
    const quint32 size = quint32(quint8(all[at + 4])) | quint32(quint8(all[at + 5])) << 8 |
                         quint32(quint8(all[at + 6])) << 16 | quint32(quint8(all[at + 7])) << 24;
    // mid stops at the end of the file when the size claims more bytes than are there.
    if (id == "data") return all.mid(at + 8, size);
    // Chunks are padded to an even length: a 17-byte chunk puts the next header 8 + 17 + 1 = 26
    // bytes on.
    at += 8 + size + (size & 1);
  }
  return {};
}

QByteArray FfmpegDecodeS16(const QString& path) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                          QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
  // A timeout, or an ffmpeg that never started, gives an empty result.
  if (!ffmpeg.waitForFinished(60000)) return {};
  return ffmpeg.readAllStandardOutput();
}

}  // namespace playback_test
