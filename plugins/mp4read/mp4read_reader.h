#pragma once
// A file opened for reading: the movie box read once by our own atom parser
// (mp4_movie_file.h), its items and stream values taken out at once. On a
// whole file it answers every getter as the TagLib-backed handle does for the
// same file; on a damaged one it answers at least what that handle answers,
// and alike, and reads on where a broken size makes TagLib stop or refuse the
// file (mp4_atoms.h, mp4_items.h). It refuses every change, at a fraction of
// the cost: it reads the movie box only (and a little past it, where a grown
// box may run on), and only the boxes the getters need within it.

#include <cstdint>
#include <memory>

#include "plugins/mp4read/mp4_items.h"
#include "plugins/mp4read/mp4_stream_values.h"
#include "plugins/mp4read/mp4read_handle.h"

namespace mp4read {

class Mp4Reader final : public Handle {
 public:
  // Null when the file cannot be read or holds no movie box TagLib would read
  // (a movie box cut short reads as far as it goes where TagLib reads it).
  static std::unique_ptr<Mp4Reader> Open(const char* fileName);

  bool Commit() override { return true; }

  // ---- the first sound track ----------------------------------------------------------
  std::uint64_t Milliseconds() const override;
  std::uint32_t BitRate() const override;
  std::uint32_t SampleRate() const override;
  int Channels() const override;

  // ---- items ------------------------------------------------------------------------
  bool GetText(const char* key, char** value) override;
  bool GetPair(const char* key, std::uint16_t* first, std::uint16_t* second) override;
  bool GetCompilation(std::uint8_t* compilation) override;
  std::uint32_t CoverArtCount() override;
  bool GetCoverArt(std::uint32_t index, std::uint8_t** bytes, std::uint32_t* size) override;
  bool GetFreeForm(const char* name, const char* owner, std::uint8_t** value, std::uint32_t* size) override;

  // ---- changes: refused, as on any handle opened for reading ---------------------------
  bool SetText(const char*, const char*) override { return false; }
  bool SetPair(const char*, std::uint16_t, std::uint16_t) override { return false; }
  bool SetCompilation(std::uint8_t) override { return false; }
  bool AddCoverArt(const std::uint8_t*, std::uint32_t) override { return false; }
  bool RemoveCoverArt() override { return false; }
  // Removing an item that is not there changes nothing, and so succeeds.
  bool SetFreeForm(const char* name, const std::uint8_t* value, std::uint32_t size, const char* owner) override;
  bool RemoveAll() override { return false; }
  bool ItemKey(std::uint32_t, char**) override { return false; }
  bool RemoveItemKey(const char*) override { return false; }

 private:
  Mp4Reader() = default;
  FreeFormItem* FindFreeForm(const char* name, const char* owner);

  std::unique_ptr<std::uint8_t[]> bytes_;  // what the items' pictures point into
  ItemList items_;
  StreamValues stream_;
};

}  // namespace mp4read
