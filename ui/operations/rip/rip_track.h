#pragma once
// One CD track ripped into its file: the track's samples, behind a WAV
// header, fed to the encoder of the user's table, which writes a temporary
// file in the target's folder (its name ends in the encoder's extension, as
// encoders that pick the format by extension want). The file takes its name
// only once the encoder exited 0 having taken every sample and our decoder
// reads it as audio of the track's length; otherwise, and on cancel,
// nothing of the track is left.

#include <QString>
#include <cstdint>
#include <functional>

namespace platform::audio {
class DecodeStream;
}

namespace ui::rip {

// The bytes read of the track so far and its length; false cancels.
using RipProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

enum class RipOutcome {
  Done,           // File holds the whole track
  Cancelled,      // the user stopped it; no file
  ReadFailed,     // the disc could not be read whole; no file
  EncoderFailed,  // the encoder did not start, stopped early, did not exit 0 or wrote no good file; no file
  NotKept,        // the encoded file could not take its name; no file
};

struct RipTrackResult {
  RipOutcome outcome = RipOutcome::EncoderFailed;
  QString file;     // the file written (Done only)
  QString message;  // why not, for the user (the encoder's output included)
};

struct RipTrackJob {
  platform::audio::DecodeStream* stream = nullptr;  // 44,100 Hz stereo 16-bit, read to its end
  QString commandLine;   // the encoder's, "%f" for the file
  QString target;        // the file's name without extension, its folder existing or not
  QString extension;     // ".flac"
  QString ripperFolder;  // where the encoder program is looked for first
  // Why the stream ended short, when it did (a sector that cannot be read).
  std::function<QString()> readError;
  RipProgress progress;
  int blockBytes = 80004;  // what is read and handed on at a time
};

RipTrackResult RipTrack(const RipTrackJob& job);

// A name for the encoder to write in Target's folder, not taken now:
// ".<name>.part<n><extension>", hidden so a scan meanwhile passes it by.
QString RipTemporaryName(const QString& target, const QString& extension);

}  // namespace ui::rip
