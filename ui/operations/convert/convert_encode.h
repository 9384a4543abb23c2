#pragma once
// One song re-encoded, without widgets: decoded by platform/audio, resampled
// to stereo at the chosen rate, and fed to the encoder as a 24-bit WAV
// stream of unknown length (the decoded length of a resampled MP3 is only
// an estimate, and flac refuses a stream shorter than its header says).
//
// The encoder writes File (a temporary name: see TemporaryTargetName); the
// result is Done only when the whole song was fed, the encoder took it all
// and exited with status 0, and our decoder reads File as audio of the
// song's length (platform/audio/encoded_check.h). Otherwise File is removed
// and Message says why, with the encoder's own words.

#include <QString>

#include <functional>

namespace ui::convert {

struct EncodeSongJob {
  QString source;       // the song's file
  QString file;         // what the encoder writes
  int rate = 44100;     // the new file's sample rate
  QString commandLine;  // the encoder's, "%f" for File
  QString ripperFolder;
};

struct EncodeOutcome {
  enum class Result { Done, Cancelled, Failed };
  Result result = Result::Failed;
  QString message;  // for Failed: why, for the user
  bool done() const { return result == Result::Done; }
};

// Progress gets the percentage of the source read (0..100) after every
// block and whenever the encoder keeps the feed waiting; false cancels.
// It runs on the calling thread, so it may pump the window's messages.
EncodeOutcome EncodeSong(const EncodeSongJob& job, const std::function<bool(int percent)>& progress);

// The chosen rate of the dialog's list: index 0..5 = 44100, 48000, 88200,
// 96000, 176400, 192000 Hz; any other index 44100.
int ConvertRateOfIndex(int index);

}  // namespace ui::convert
