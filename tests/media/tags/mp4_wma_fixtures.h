#pragma once
// Real M4A and WMA files for the MP4 and WMA tests: made with ffmpeg, tagged
// and read back with mutagen, decoded with ffmpeg to prove a save kept the
// audio intact.

#include <QJsonObject>
#include <QString>

namespace mp4wma_tests {

struct M4aKind {
  int sampleRate;
  int channels;
  bool faststart;  // the movie box before the audio, so a growing tag moves the audio
};

// A fresh copy of a generated file at Path; an empty result, or else the
// reason it failed. Each kind is generated once per test run.
QString CopyM4a(const M4aKind& kind, const QString& path);
QString CopyWma(const QString& path);

// A small real picture ("jpg" or "png"), so decoders that look at cover art
// find nothing to complain about.
QString PicturePath(const QString& format);

// Runs a mutagen script (the file is sys.argv[1], More follow) and returns its
// standard output; the test fails when the script does.
QString RunMutagen(const QString& script, const QString& path, const QStringList& more = {});

// Every MP4 item as mutagen sees it: key -> list of values; free-forms as
// {"ff": text, "fmt": data format}, cover art as {"cover": hex, "fmt": format},
// pairs as [a, b]; "_info" holds sample_rate, channels, length and bitrate.
QJsonObject MutagenMp4(const QString& path);
// Every ASF attribute: name -> list of [type name, value as text].
QJsonObject MutagenAsf(const QString& path);

// ffmpeg decodes the whole file without an error; Errors receives what it said.
bool DecodesCleanly(const QString& path, QString* errors = nullptr);

}  // namespace mp4wma_tests
