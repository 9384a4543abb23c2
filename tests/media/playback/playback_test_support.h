#pragma once
// Helpers of the playback tests: generated sound files, an application
// object for posted events, waiting with events delivered, raw WAV data.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace playback_test {

// The application object posted events need (created once).
void EnsureApplication();
// Delivers events until Done or Ms pass; Done's last answer.
bool WaitUntil(const std::function<bool()>& done, int ms);
// Runs sox with Arguments; false (with the reason in Error) when it fails.
bool Sox(const QStringList& arguments, QString* error = nullptr);
// A stereo 16-bit 44.1 kHz sine of Seconds at Hz into Path.
bool MakeSine(const QString& path, double seconds, int hz, double amplitude = 0.5);
// The sample bytes of a WAV file (its "data" chunk).
QByteArray WavData(const QString& path);
// The 16-bit samples of a file decoded by ffmpeg (the peer decoder).
QByteArray FfmpegDecodeS16(const QString& path);

}  // namespace playback_test
