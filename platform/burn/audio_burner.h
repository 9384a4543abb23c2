#pragma once
// The audio-burning object of the burn dialog: the chosen drive, the tracks
// to burn, the writing mode and speed, the burn itself and its progress.
//
// AddFile takes PCM WAV files of any rate and channel count (the burn
// resamples them to CD audio through the audio layer) and refuses every
// other file, so the caller decodes it to WAV first. Burn checks everything
// it can before the first sector (a drive, a blank that holds the tracks,
// every file still there as it was added), then writes for real and polls
// the drive from the calling thread, raising OnProgress, until the disc is
// finished. Failures raise BurnError; LastError keeps its text.

#include "platform/burn/burn_drive.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::burn {

class BurnError : public std::runtime_error {
 public:
  explicit BurnError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

class AudioTrack {
 public:
  AudioTrack(QString file, std::int64_t fileSize, int rate, std::int64_t frames);
  const QString& File() const { return file_; }
  // Whole seconds, rounded.
  int Length() const;
  std::int64_t CdFrames() const { return cdFrames_; }
  std::int64_t Sectors() const;
  std::int64_t FileSize() const { return fileSize_; }

 private:
  QString file_;
  std::int64_t fileSize_;
  int rate_;
  std::int64_t frames_;
  std::int64_t cdFrames_;
};

class AudioTracks {
 public:
  int Count() const { return int(tracks_.size()); }
  const AudioTrack& Item(int index) const { return tracks_.at(std::size_t(index)); }
  void Clear() { tracks_.clear(); }
  std::int64_t Sectors() const;

 private:
  friend class AudioBurner;
  std::vector<AudioTrack> tracks_;
};

class AudioBurner {
 public:
  // The component's numbers for the writing modes.
  static constexpr int kModeSao = 8;
  static constexpr int kModeTao = 0;
  // The gap before a disc's first track; TAO leaves one before every track.
  static constexpr int kPregapSectors = 150;

  AudioBurner();
  ~AudioBurner();

  void SetDrive(std::shared_ptr<BurnDrive> drive);
  const std::shared_ptr<BurnDrive>& Drive() const { return drive_; }

  AudioTracks& Tracks() { return tracks_; }
  // The track of a PCM WAV file; BurnError for any other file.
  const AudioTrack& AddFile(const QString& fileName);

  // kModeSao or kModeTao; BurnError for another value or a mode the drive lacks.
  void SetMode(int mode);
  int Mode() const { return mode_; }
  void SetWriteSpeed(int kBs) { speed_ = kBs; }
  int WriteSpeed() const { return speed_; }

  // Raised during Burn, on the thread that called it: Percent 0 to 100 and
  // the seconds the burn still needs (-1 while unknown).
  std::function<void(AudioBurner& sender, int percent, int timeRemaining)> OnProgress;

  // The sectors the tracks take on a disc, gaps included.
  std::int64_t SectorsNeeded() const;
  // What Burn would refuse before the first sector; empty when it may start.
  QString CheckBeforeBurn();
  void Burn();
  // Ends a running burn (Burn then raises BurnError); nothing otherwise.
  void Cancel();
  bool Burning() const { return burning_; }
  QString LastError() const { return lastError_; }

 private:
  [[noreturn]] void Fail(const QString& text);
  void Report(int percent, int remaining);

  std::shared_ptr<BurnDrive> drive_;
  AudioTracks tracks_;
  int mode_ = kModeSao;
  int speed_ = 0;
  bool burning_ = false;
  bool cancelled_ = false;
  QString lastError_;
};

}  // namespace platform::burn
