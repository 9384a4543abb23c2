#pragma once
// The C interface of the MP4 tag plug-in (mp4read.so in the program's plug-ins
// folder). The functions carry the mp4v2 names the program binds at run time;
// their exact signatures are ours.
//
// Handles: MP4Read opens a file for reading, MP4Modify for changing it. A read
// handle is served by our own atom parser, which reads only the movie box, and
// refuses every change; a modify handle is served by TagLib's MP4 support and
// answers the getters the same way. Changes are kept in memory and written by
// MP4Close, which reports whether that worked. Texts and bytes handed out by
// the getters belong to the handle and stay valid until MP4Close.
//
// Texts are UTF-8. A setter given an empty text (or a free-form value of 0
// bytes, a track or disk pair of zeros, a compilation flag of 0) removes the
// item, so clearing a value leaves no empty item behind. A text or free-form
// setter given what the item's first value already holds leaves the item as
// it is, with the further values other taggers stored in it; any other value
// replaces them all. Free-form names are matched without regard to ASCII case
// ("replaygain_track_gain" is found as "REPLAYGAIN_TRACK_GAIN"); a null owner
// matches any owner and writes "com.apple.iTunes". Track 1 is the file's
// first audio track.

#include <cstdint>

extern "C" {

typedef void* MP4FileHandle;
typedef std::uint32_t MP4TrackId;
typedef std::uint64_t MP4Duration;

// ---- opening and closing ---------------------------------------------------------
// Null when the file cannot be opened, is no MP4 file, or (for MP4Modify) is
// not writable. Flags are reserved (0).
MP4FileHandle MP4Read(const char* fileName);
MP4FileHandle MP4Modify(const char* fileName, std::uint32_t flags);
// Writes the pending changes of a modify handle and frees the handle; false
// when the changes could not be written (the handle is freed anyway).
bool MP4Close(MP4FileHandle file);
// Renders the item list of FileName again (into a copy named NewFileName
// first, when that is given and differs).
bool MP4Optimize(const char* fileName, const char* newFileName);

// ---- stream values ---------------------------------------------------------------
// The movie's duration in units of MP4GetTimeScale (milliseconds here).
MP4Duration MP4GetDuration(MP4FileHandle file);
std::uint32_t MP4GetTimeScale(MP4FileHandle file);
// Bit/s, samples per second and channel count of a track; 0 when unknown.
std::uint32_t MP4GetTrackBitRate(MP4FileHandle file, MP4TrackId trackId);
std::uint32_t MP4GetTrackTimeScale(MP4FileHandle file, MP4TrackId trackId);
int MP4GetTrackAudioChannels(MP4FileHandle file, MP4TrackId trackId);

// ---- every item ------------------------------------------------------------------
// Removes every metadata item, cover art included.
bool MP4MetadataDelete(MP4FileHandle file);
// The key of the item at Index of a modify handle's item list ("\251nam",
// "trkn", "----:owner:name"), as UTF-8; false past the last item and on a
// read handle. Deleting an item moves the later ones down by one.
bool MP4GetMetadataByIndex(MP4FileHandle file, std::uint32_t index, char** key);
// Removes the item of that key (as MP4GetMetadataByIndex gives it); true when
// it is gone or was never there.
bool MP4DeleteMetadataItem(MP4FileHandle file, const char* key);

// ---- cover art -------------------------------------------------------------------
std::uint32_t MP4GetMetadataCoverArtCount(MP4FileHandle file);
bool MP4GetMetadataCoverArt(MP4FileHandle file, std::uint8_t** coverArt, std::uint32_t* size, std::uint32_t index);
// Appends one picture; its format (JPEG, PNG, BMP, GIF) is taken from its bytes.
bool MP4SetMetadataCoverArt(MP4FileHandle file, const std::uint8_t* coverArt, std::uint32_t size);
// Removes every picture.
bool MP4DeleteMetadataCoverArt(MP4FileHandle file);

// ---- text items (true and a text when the item exists) -----------------------------
bool MP4GetMetadataName(MP4FileHandle file, char** value);
bool MP4GetMetadataArtist(MP4FileHandle file, char** value);
bool MP4GetMetadataAlbum(MP4FileHandle file, char** value);
bool MP4GetMetadataAlbumArtist(MP4FileHandle file, char** value);
bool MP4GetMetadataGrouping(MP4FileHandle file, char** value);
bool MP4GetMetadataComment(MP4FileHandle file, char** value);
bool MP4GetMetadataWriter(MP4FileHandle file, char** value);
bool MP4GetMetadataLyrics(MP4FileHandle file, char** value);
bool MP4GetMetadataGenre(MP4FileHandle file, char** value);
bool MP4GetMetadataYear(MP4FileHandle file, char** value);
bool MP4SetMetadataName(MP4FileHandle file, const char* value);
bool MP4SetMetadataArtist(MP4FileHandle file, const char* value);
bool MP4SetMetadataAlbum(MP4FileHandle file, const char* value);
bool MP4SetMetadataAlbumArtist(MP4FileHandle file, const char* value);
bool MP4SetMetadataGrouping(MP4FileHandle file, const char* value);
bool MP4SetMetadataComment(MP4FileHandle file, const char* value);
bool MP4SetMetadataGenre(MP4FileHandle file, const char* value);
bool MP4SetMetadataWriter(MP4FileHandle file, const char* value);
bool MP4SetMetadataLyrics(MP4FileHandle file, const char* value);
bool MP4SetMetadataYear(MP4FileHandle file, const char* value);

// ---- numbers and flags ------------------------------------------------------------
bool MP4GetMetadataTrack(MP4FileHandle file, std::uint16_t* track, std::uint16_t* totalTracks);
bool MP4GetMetadataDisk(MP4FileHandle file, std::uint16_t* disk, std::uint16_t* totalDisks);
bool MP4GetMetadataCompilation(MP4FileHandle file, std::uint8_t* compilation);
bool MP4SetMetadataTrack(MP4FileHandle file, std::uint16_t track, std::uint16_t totalTracks);
bool MP4SetMetadataDisk(MP4FileHandle file, std::uint16_t disk, std::uint16_t totalDisks);
bool MP4SetMetadataCompilation(MP4FileHandle file, std::uint8_t compilation);

// ---- free-form items ("----:owner:name") -----------------------------------------
// The first value's bytes (text values as UTF-8).
bool MP4GetMetadataFreeForm(MP4FileHandle file, const char* name, std::uint8_t** value, std::uint32_t* valueSize,
                            const char* owner);
// Replaces every value of the item by Value (written as text when it is UTF-8),
// unless Value is what the item's first value holds.
bool MP4SetMetadataFreeForm(MP4FileHandle file, const char* name, const std::uint8_t* value, std::uint32_t valueSize,
                            const char* owner);

}  // extern "C"

// Every function above, for the binding that looks them up by name.
// clang-format off
#define MP4READ_FUNCTIONS(X)                                                                             \
  X(MP4Read) X(MP4Close) X(MP4Modify) X(MP4Optimize) X(MP4GetDuration) X(MP4GetTimeScale)                \
  X(MP4GetTrackBitRate) X(MP4GetTrackTimeScale) X(MP4GetTrackAudioChannels) X(MP4MetadataDelete)         \
  X(MP4GetMetadataCoverArt) X(MP4GetMetadataCoverArtCount) X(MP4SetMetadataCoverArt)                     \
  X(MP4DeleteMetadataCoverArt) X(MP4GetMetadataCompilation) X(MP4GetMetadataAlbumArtist)                 \
  X(MP4GetMetadataFreeForm) X(MP4GetMetadataGrouping) X(MP4GetMetadataComment) X(MP4GetMetadataWriter)   \
  X(MP4GetMetadataArtist) X(MP4GetMetadataAlbum) X(MP4GetMetadataGenre) X(MP4GetMetadataYear)            \
  X(MP4GetMetadataTrack) X(MP4GetMetadataDisk) X(MP4GetMetadataName) X(MP4SetMetadataGrouping)           \
  X(MP4SetMetadataAlbum) X(MP4SetMetadataArtist) X(MP4SetMetadataName) X(MP4SetMetadataComment)          \
  X(MP4SetMetadataGenre) X(MP4SetMetadataYear) X(MP4SetMetadataTrack) X(MP4SetMetadataDisk)              \
  X(MP4SetMetadataCompilation) X(MP4SetMetadataAlbumArtist) X(MP4SetMetadataFreeForm)                   \
  X(MP4GetMetadataLyrics) X(MP4SetMetadataWriter) X(MP4SetMetadataLyrics) X(MP4GetMetadataByIndex)       \
  X(MP4DeleteMetadataItem)
// clang-format on
