#pragma once
// The field words of the template expanders, as data. Each table lists its
// words in the order they are replaced: a word that contains another word
// of the same table (TRACKS and TRACK, ALBUMARTIST and ARTIST) comes first,
// so the shorter word cannot eat part of the longer one.

#include <span>

namespace core::templates {

// How a value is shown.
enum class ValueFormat {
  Text,         // as it is
  Index,        // the song record: the file's name part; rows: the album key as it is
  NamePart,     // the file's name part, as the file system spells it
  Count,        // TRACK, TRACKS, DISCS: "-" shows nothing
  Disc,         // without leading zeros, unless the disc count has two digits
  Bitrate,      // "128kbps"
  SampleRate,   // "44khz"
  ChannelMode,  // "Mono", "Stereo", "Dual"
  Date,         // short date
  Stars,        // one "*" per point
};

// A word of the song expanders with its code in each of them; 0 where the
// word is not used.
struct SongWord {
  const char* word;
  ValueFormat format;
  int recordCode;   // ExpandSongTemplate, ExpandFileNameTemplate
  int queueCode;    // ExpandQueueRowTemplate
  int songRowCode;  // ExpandSongRowTemplate, ExpandTargetPathTemplate
};

// Words of the album and station expanders.
struct Word {
  const char* word;
  ValueFormat format;
  int code;
};

// Words that stand for fixed marks in the song expanders (not for values).
struct MarkWord {
  const char* word;
  const char* mark;
};

std::span<const SongWord> SongWords();
std::span<const Word> AlbumWords();
std::span<const Word> StationWords();
std::span<const MarkWord> MarkWords();

// Codes that are not read as field number (code - 10) of their source.
inline constexpr int kRecordRatingCode = 48;
inline constexpr int kRecordAlbumArtistCode = 49;  // file names only
inline constexpr int kQueueRatingCode = 48;
inline constexpr int kSongRowRatingCode = 47;
inline constexpr int kSongRowAlbumArtistCode = 48;  // target paths only
inline constexpr int kSongRowArtistCode = 13;
inline constexpr int kRecordFileNameCode = 12;

}  // namespace core::templates
