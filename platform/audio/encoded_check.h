#pragma once
// The check an encoder's new file passes before it counts, for the rip and
// convert commands alike. An encoder may take all its input, exit 0 and
// still leave an empty file, a stub or a cut stream; so the file is opened
// by our own decoder and decoded to its end, and its length must match the
// source's within two codec frames. Only then may it take a song's place.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace platform::audio {

// The most a good file's length may differ from its source's, in frames
// of the file's own rate: two frames of 2,304 samples, more than the
// longest codec frames in common use (MPEG audio 1,152, AAC 1,024, Vorbis
// up to 2,048, Opus 960) together with an MP3 encoder's delay and padding
// where no header tells the decoder to trim them (about 2,300).
inline constexpr std::int64_t kEncodedLengthToleranceFrames = 2 * 2304;

struct EncodedCheck {
  enum class Result { Good, Bad, Cancelled };
  Result result = Result::Bad;
  QString why;         // Bad: what is wrong with the file, for the user
  double seconds = 0;  // the length decoded
  bool good() const { return result == Result::Good; }
};

// Decodes the file at NativePath (the name's bytes as the system has them)
// and compares its length with the source's SourceFrames at SourceRate.
// KeepGoing, when set, is asked after every block; false gives Cancelled.
EncodedCheck CheckEncodedFile(const QByteArray& nativePath, std::int64_t sourceFrames, int sourceRate,
                              const std::function<bool()>& keepGoing = {});

}  // namespace platform::audio
