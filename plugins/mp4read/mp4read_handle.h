#pragma once
// What an MP4FileHandle stands for: a file opened for reading (our own atom
// parser, Mp4Reader) or for changing (TagLib, Mp4ReadFile). The exported
// functions check their arguments and call these; texts and bytes handed out
// belong to the handle until it closes.

#include <cstdint>

namespace mp4read {

class Handle {
 public:
  virtual ~Handle() = default;

  // Writes the pending changes; true when there were none or they were written.
  virtual bool Commit() = 0;

  // ---- the first sound track (0 when unknown) -------------------------------------
  virtual std::uint64_t Milliseconds() const = 0;
  virtual std::uint32_t BitRate() const = 0;  // bit/s
  virtual std::uint32_t SampleRate() const = 0;
  virtual int Channels() const = 0;

  // ---- items, by key ("\251nam", "trkn"); false when absent -----------------------
  virtual bool GetText(const char* key, char** value) = 0;
  // Either number may be null.
  virtual bool GetPair(const char* key, std::uint16_t* first, std::uint16_t* second) = 0;
  virtual bool GetCompilation(std::uint8_t* compilation) = 0;
  virtual std::uint32_t CoverArtCount() = 0;
  virtual bool GetCoverArt(std::uint32_t index, std::uint8_t** bytes, std::uint32_t* size) = 0;
  // Name may be null (nothing matches); Owner null matches any owner.
  virtual bool GetFreeForm(const char* name, const char* owner, std::uint8_t** value, std::uint32_t* size) = 0;

  // ---- changes, kept until Commit (a read handle refuses them) --------------------
  virtual bool SetText(const char* key, const char* value) = 0;
  virtual bool SetPair(const char* key, std::uint16_t first, std::uint16_t second) = 0;
  virtual bool SetCompilation(std::uint8_t compilation) = 0;
  virtual bool AddCoverArt(const std::uint8_t* bytes, std::uint32_t size) = 0;
  virtual bool RemoveCoverArt() = 0;
  // Name is not empty; an empty Value removes the item.
  virtual bool SetFreeForm(const char* name, const std::uint8_t* value, std::uint32_t size, const char* owner) = 0;
  virtual bool RemoveAll() = 0;

  // ---- the item list, by key (modify handles only) -----------------------------------
  // The key of the item at Index ("\251nam", "----:owner:name"), as UTF-8;
  // false past the last item and on a read handle.
  virtual bool ItemKey(std::uint32_t index, char** key) = 0;
  // Removes the item of that key; true when it is gone (or was never there).
  virtual bool RemoveItemKey(const char* key) = 0;
};

}  // namespace mp4read
