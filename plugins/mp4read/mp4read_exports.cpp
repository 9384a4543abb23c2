// The exported functions: each checks its arguments, turns its handle back
// into the handle object, keeps every exception inside the plug-in and
// answers with a neutral result.

#include <filesystem>
#include <memory>
#include <string>

#include "plugins/mp4read/mp4read.h"
#include "plugins/mp4read/mp4read_file.h"
#include "plugins/mp4read/mp4read_reader.h"

// Makes each exported function visible from the shared library even when the build hides symbols
// by default; the extern "C" block keeps their names unmangled.
#define MP4READ_EXPORT __attribute__((visibility("default")))

using mp4read::Handle;
using mp4read::Mp4Reader;
using mp4read::Mp4ReadFile;

namespace {

// Turns an opaque handle back into the base-class pointer. It is only meaningful for a value
// returned by MP4Read or MP4Modify that has not yet been passed to MP4Close.
Handle* HandleOf(MP4FileHandle handle) { return static_cast<Handle*>(handle); }

// Handles always carry the base class's address, whatever the object.
MP4FileHandle HandleFor(std::unique_ptr<Handle> handle) { return static_cast<void*>(handle.release()); }

// Runs Work and returns its result, or Neutral when it throws anything, so no exception crosses
// the C boundary. Result is deduced from both arguments, so callers that pass a literal 0 for an
// unsigned or 64-bit result name the type, as in WithHandle<MP4Duration>(h, 0, ...).
template <typename Result, typename Work>
Result Guarded(Result neutral, Work&& work) {
  try {
    return work();
  } catch (...) {
    return neutral;
  }
}

// Work(handle) when the handle is set, else Neutral.
template <typename Result, typename Work>
Result WithHandle(MP4FileHandle h, Result neutral, Work&& work) {
  // The null check runs inside the guard, so Work never sees a null handle, and a throw from Work
  // still gives Neutral.
  return Guarded(neutral, [&]() -> Result { return h == nullptr ? neutral : work(*HandleOf(h)); });
}

// The output pointer is checked here because the handle writes through it once the item is found.
bool GetText(MP4FileHandle h, const char* key, char** value) {
  if (value == nullptr) return false;
  return WithHandle(h, false, [&](Handle& file) { return file.GetText(key, value); });
}

// A null or empty value is passed through unchanged; the handle treats it as removing the item.
bool SetText(MP4FileHandle h, const char* key, const char* value) {
  return WithHandle(h, false, [&](Handle& file) { return file.SetText(key, value); });
}

}  // namespace

extern "C" {

// ---- opening and closing ---------------------------------------------------------

MP4READ_EXPORT MP4FileHandle MP4Read(const char* fileName) {
  // Ownership of the opened object moves into the returned handle. A null result from Open
  // releases as null, and a throw also gives null.
  return Guarded<MP4FileHandle>(nullptr, [&] { return HandleFor(Mp4Reader::Open(fileName)); });
}

// Opens through TagLib with writing required, so a read-only or non-MP4 file gives null. Flags is
// ignored.
MP4READ_EXPORT MP4FileHandle MP4Modify(const char* fileName, std::uint32_t /*flags*/) {
  return Guarded<MP4FileHandle>(nullptr, [&] { return HandleFor(Mp4ReadFile::Open(fileName, true)); });
}

// Pending changes are written before the object is deleted, and deletion happens even when the
// write fails or throws. The return value reports only the write. The handle and every text or
// byte pointer it handed out are invalid afterwards.
MP4READ_EXPORT bool MP4Close(MP4FileHandle h) {
  Handle* handle = HandleOf(h);
  if (handle == nullptr) return false;
  const bool written = Guarded(false, [&] { return handle->Commit(); });
  delete handle;
  return written;
}

// Works on a copy when NewFileName is set, non-empty and textually different, overwriting any file
// already there; otherwise FileName is changed in place. For example, ("a.m4a", "") rewrites
// a.m4a, while ("a.m4a", "b.m4a") leaves a.m4a as it is and rewrites b.m4a.
MP4READ_EXPORT bool MP4Optimize(const char* fileName, const char* newFileName) {
  return Guarded(false, [&] {
    if (fileName == nullptr) return false;
    std::string target = fileName;
    if (newFileName != nullptr && *newFileName != '\0' && target != newFileName) {
      std::filesystem::copy_file(fileName, newFileName, std::filesystem::copy_options::overwrite_existing);
      target = newFileName;
    }
    // Opening for writing gives null on a read-only or non-MP4 target, which returns false; any
    // copy made above stays on disk.
    std::unique_ptr<Mp4ReadFile> file = Mp4ReadFile::Open(target.c_str(), true);
    if (!file) return false;
    // Re-setting an item marks the list changed, so it is rendered again.
    const TagLib::String tool("\251too");
    if (file->Has(tool))
      file->SetItem(tool, file->Item(tool));
    else
      file->RemoveAll();
    // Writes only when an item change above set the dirty flag; the result is what the save
    // reports.
    return file->Commit();
  });
}

// ---- stream values ---------------------------------------------------------------

MP4READ_EXPORT MP4Duration MP4GetDuration(MP4FileHandle h) {
  // Durations are in milliseconds, matching the fixed time scale of 1000 from MP4GetTimeScale. For
  // example, a 3.5 s file gives 3500.
  return WithHandle<MP4Duration>(h, 0, [](Handle& file) { return file.Milliseconds(); });
}

// Needs no call on the handle object: any non-null handle gets 1000, since durations are given in
// milliseconds.
MP4READ_EXPORT std::uint32_t MP4GetTimeScale(MP4FileHandle h) { return h == nullptr ? 0 : 1000; }

MP4READ_EXPORT std::uint32_t MP4GetTrackBitRate(MP4FileHandle h, MP4TrackId trackId) {
  // Only track id 1, the first sound track, is answered; any other id gives 0. The bit rate is in
  // bit/s.
  return WithHandle<std::uint32_t>(h, 0, [&](Handle& file) { return trackId == 1 ? file.BitRate() : 0; });
}

MP4READ_EXPORT std::uint32_t MP4GetTrackTimeScale(MP4FileHandle h, MP4TrackId trackId) {
  // The track time scale is the sample rate, so a 44.1 kHz track gives 44100, and an unknown rate
  // gives 0.
  return WithHandle<std::uint32_t>(h, 0, [&](Handle& file) { return trackId == 1 ? file.SampleRate() : 0; });
}

MP4READ_EXPORT int MP4GetTrackAudioChannels(MP4FileHandle h, MP4TrackId trackId) {
  // The result type is int on both sides, so no explicit template argument is needed here.
  return WithHandle(h, 0, [&](Handle& file) { return trackId == 1 ? file.Channels() : 0; });
}

// ---- every item ------------------------------------------------------------------

MP4READ_EXPORT bool MP4MetadataDelete(MP4FileHandle h) {
  // Removes every item from the tag, but nothing is written until MP4Close commits.
  return WithHandle(h, false, [](Handle& file) { return file.RemoveAll(); });
}

// Indexes run from 0 to one less than the item count; past the end the result is false. Together
// with MP4DeleteMetadataItem, this lets a caller walk the items and remove them by key.
MP4READ_EXPORT bool MP4GetMetadataByIndex(MP4FileHandle h, std::uint32_t index, char** key) {
  if (key == nullptr) return false;
  return WithHandle(h, false, [&](Handle& file) { return file.ItemKey(index, key); });
}

MP4READ_EXPORT bool MP4DeleteMetadataItem(MP4FileHandle h, const char* key) {
  // An empty key is refused here instead of being passed down as a lookup.
  if (key == nullptr || *key == '\0') return false;
  return WithHandle(h, false, [&](Handle& file) { return file.RemoveItemKey(key); });
}

// ---- cover art -------------------------------------------------------------------

MP4READ_EXPORT std::uint32_t MP4GetMetadataCoverArtCount(MP4FileHandle h) {
  // A file with no cover art gives 0, as does any failure.
  return WithHandle<std::uint32_t>(h, 0, [](Handle& file) { return file.CoverArtCount(); });
}

// The index counts from 0, and the returned bytes stay owned by the handle until MP4Close.
MP4READ_EXPORT bool MP4GetMetadataCoverArt(MP4FileHandle h, std::uint8_t** coverArt, std::uint32_t* size,
                                           std::uint32_t index) {
  if (coverArt == nullptr || size == nullptr) return false;
  return WithHandle(h, false, [&](Handle& file) { return file.GetCoverArt(index, coverArt, size); });
}

MP4READ_EXPORT bool MP4SetMetadataCoverArt(MP4FileHandle h, const std::uint8_t* coverArt, std::uint32_t size) {
  // No buffer or zero bytes is refused. Otherwise the picture is added to the cover art rather
  // than replacing it.
  if (coverArt == nullptr || size == 0) return false;
  return WithHandle(h, false, [&](Handle& file) { return file.AddCoverArt(coverArt, size); });
}

MP4READ_EXPORT bool MP4DeleteMetadataCoverArt(MP4FileHandle h) {
  // Removes all pictures at once; there is no removal by index.
  return WithHandle(h, false, [](Handle& file) { return file.RemoveCoverArt(); });
}

// ---- text items ------------------------------------------------------------------

MP4READ_EXPORT bool MP4GetMetadataName(MP4FileHandle h, char** v) { return GetText(h, "\251nam", v); }
// Each getter hands out the item's first text as UTF-8, in memory owned by the handle. It returns
// false when the item is absent or has no text.
MP4READ_EXPORT bool MP4GetMetadataArtist(MP4FileHandle h, char** v) { return GetText(h, "\251ART", v); }
MP4READ_EXPORT bool MP4GetMetadataAlbum(MP4FileHandle h, char** v) { return GetText(h, "\251alb", v); }
MP4READ_EXPORT bool MP4GetMetadataAlbumArtist(MP4FileHandle h, char** v) { return GetText(h, "aART", v); }
MP4READ_EXPORT bool MP4GetMetadataGrouping(MP4FileHandle h, char** v) { return GetText(h, "\251grp", v); }
MP4READ_EXPORT bool MP4GetMetadataComment(MP4FileHandle h, char** v) { return GetText(h, "\251cmt", v); }
MP4READ_EXPORT bool MP4GetMetadataWriter(MP4FileHandle h, char** v) { return GetText(h, "\251wrt", v); }
MP4READ_EXPORT bool MP4GetMetadataLyrics(MP4FileHandle h, char** v) { return GetText(h, "\251lyr", v); }
MP4READ_EXPORT bool MP4GetMetadataGenre(MP4FileHandle h, char** v) { return GetText(h, "\251gen", v); }
MP4READ_EXPORT bool MP4GetMetadataYear(MP4FileHandle h, char** v) { return GetText(h, "\251day", v); }
// Each setter replaces the item with a single text, or removes it when the value is null or empty.
// Writing waits for MP4Close.
MP4READ_EXPORT bool MP4SetMetadataName(MP4FileHandle h, const char* v) { return SetText(h, "\251nam", v); }
MP4READ_EXPORT bool MP4SetMetadataArtist(MP4FileHandle h, const char* v) { return SetText(h, "\251ART", v); }
MP4READ_EXPORT bool MP4SetMetadataAlbum(MP4FileHandle h, const char* v) { return SetText(h, "\251alb", v); }
MP4READ_EXPORT bool MP4SetMetadataAlbumArtist(MP4FileHandle h, const char* v) { return SetText(h, "aART", v); }
MP4READ_EXPORT bool MP4SetMetadataGrouping(MP4FileHandle h, const char* v) { return SetText(h, "\251grp", v); }
MP4READ_EXPORT bool MP4SetMetadataComment(MP4FileHandle h, const char* v) { return SetText(h, "\251cmt", v); }
MP4READ_EXPORT bool MP4SetMetadataGenre(MP4FileHandle h, const char* v) { return SetText(h, "\251gen", v); }
MP4READ_EXPORT bool MP4SetMetadataWriter(MP4FileHandle h, const char* v) { return SetText(h, "\251wrt", v); }
MP4READ_EXPORT bool MP4SetMetadataLyrics(MP4FileHandle h, const char* v) { return SetText(h, "\251lyr", v); }
MP4READ_EXPORT bool MP4SetMetadataYear(MP4FileHandle h, const char* v) { return SetText(h, "\251day", v); }

// ---- numbers and flags ------------------------------------------------------------

MP4READ_EXPORT bool MP4GetMetadataTrack(MP4FileHandle h, std::uint16_t* track, std::uint16_t* total) {
  // Either output may be null, so a caller can read just the track number. A missing item gives
  // false and leaves both outputs untouched.
  return WithHandle(h, false, [&](Handle& file) { return file.GetPair("trkn", track, total); });
}
MP4READ_EXPORT bool MP4GetMetadataDisk(MP4FileHandle h, std::uint16_t* disk, std::uint16_t* total) {
  return WithHandle(h, false, [&](Handle& file) { return file.GetPair("disk", disk, total); });
}
MP4READ_EXPORT bool MP4SetMetadataTrack(MP4FileHandle h, std::uint16_t track, std::uint16_t total) {
  // Passing 0 for both numbers removes the item. For example, (3, 12) stores track 3 of 12, and
  // (0, 0) deletes it.
  return WithHandle(h, false, [&](Handle& file) { return file.SetPair("trkn", track, total); });
}
MP4READ_EXPORT bool MP4SetMetadataDisk(MP4FileHandle h, std::uint16_t disk, std::uint16_t total) {
  return WithHandle(h, false, [&](Handle& file) { return file.SetPair("disk", disk, total); });
}

MP4READ_EXPORT bool MP4GetMetadataCompilation(MP4FileHandle h, std::uint8_t* compilation) {
  if (compilation == nullptr) return false;
  // Writes 1 or 0. It returns false, with the output untouched, when the item is absent.
  return WithHandle(h, false, [&](Handle& file) { return file.GetCompilation(compilation); });
}

MP4READ_EXPORT bool MP4SetMetadataCompilation(MP4FileHandle h, std::uint8_t compilation) {
  // Any non-zero value sets the flag; 0 removes the item.
  return WithHandle(h, false, [&](Handle& file) { return file.SetCompilation(compilation); });
}

// ---- free-form items -----------------------------------------------------------------

MP4READ_EXPORT bool MP4GetMetadataFreeForm(MP4FileHandle h, const char* name, std::uint8_t** value,
                                           std::uint32_t* valueSize, const char* owner) {
  if (value == nullptr || valueSize == nullptr) return false;
  // A null Name matches nothing and a null Owner matches any owner. The value handed out is the
  // first text as UTF-8, or else the first raw bytes, and it is owned by the handle.
  return WithHandle(h, false, [&](Handle& file) { return file.GetFreeForm(name, owner, value, valueSize); });
}

MP4READ_EXPORT bool MP4SetMetadataFreeForm(MP4FileHandle h, const char* name, const std::uint8_t* value,
                                           std::uint32_t valueSize, const char* owner) {
  // An empty name would build a key with no name part, so it is refused. A null value or size 0
  // removes the item instead.
  if (name == nullptr || *name == '\0') return false;
  return WithHandle(h, false, [&](Handle& file) { return file.SetFreeForm(name, value, valueSize, owner); });
}

}  // extern "C"
