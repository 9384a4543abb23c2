#pragma once
// An audio CD in a drive, or a CD image (".cue" and its ".bin") opened
// through libcdio's BIN/CUE driver as a drive: its tracks, its table of
// contents, and each audio track as a decode stream read through
// cd-paranoia (44,100 Hz, two channels, 16-bit integer samples).

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

class CdTrackStream;
struct CdDriveHandle;

inline constexpr std::int64_t kCdSectorBytes = 2352;  // one sector of CD audio
inline constexpr std::int64_t kCdBytesPerSecond = 176400;
inline constexpr std::int64_t kCdLeadInSectors = 150;  // before the first track's address 0

struct CdTrack {
  int number = 0;  // as the disc numbers it (usually 1..n)
  bool audio = false;
  std::int64_t firstSector = 0;  // its first sector (LSN, lead-in not counted)
  std::int64_t sectors = 0;
  // Sectors x 2352 for an audio track; -1 for a data track.
  std::int64_t bytes() const { return audio ? sectors * kCdSectorBytes : -1; }
};

// The table of contents in CD frames (75 a second) counted from the start of
// the disc, the 150 frames of lead-in included, as CDDB disc ids use them.
struct CdToc {
  std::vector<std::int64_t> offsets;  // each track's start
  std::int64_t leadOut = 0;           // where the last track ends
};

enum class CdOpenError {
  None,
  NoDrive,   // no such device or image, or it cannot be opened (no access: the "cdrom" group)
  NoDisc,    // the drive has no disc, or no table of contents can be read
  NoAudio,   // cd-paranoia cannot read the disc's audio
};

class CdDisc {
 public:
  ~CdDisc();
  CdDisc(const CdDisc&) = delete;
  CdDisc& operator=(const CdDisc&) = delete;

  // A device path, or a path ending in ".cue" (any case) for an image.
  // Null with Error (and Message, in a few words) when it cannot be opened.
  static std::unique_ptr<CdDisc> Open(const QString& path, CdOpenError* error = nullptr, QString* message = nullptr);

  const QString& path() const { return path_; }
  const QList<CdTrack>& tracks() const { return tracks_; }
  CdToc toc() const { return toc_; }

  // The audio track at Index of tracks(), read from its first sector; null
  // (and Message) for a data track or when cd-paranoia cannot start. The
  // disc must outlive its streams.
  std::unique_ptr<CdTrackStream> openTrack(int index, QString* message = nullptr);

 private:
  CdDisc() = default;
  QString path_;
  QList<CdTrack> tracks_;
  CdToc toc_;
  std::shared_ptr<CdDriveHandle> drive_;
};

}  // namespace platform::audio
