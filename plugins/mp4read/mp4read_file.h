#pragma once
// A file opened for changing (and, through MP4Optimize, rendered again):
// TagLib's MP4 file and tag, the changes not yet written, and the texts and
// bytes handed out to the caller.

#include <taglib/mp4file.h>
#include <taglib/tfilestream.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "plugins/mp4read/mp4read_handle.h"

namespace mp4read {

class Mp4ReadFile final : public Handle {
 public:
  // Null when the file cannot be opened as MP4 (or, for writing, is read-only).
  static std::unique_ptr<Mp4ReadFile> Open(const char* fileName, bool forWriting);

  bool Commit() override;

  // ---- the first sound track (mp4read_file_values.cpp) ---------------------------------
  std::uint64_t Milliseconds() const override;
  std::uint32_t BitRate() const override;
  std::uint32_t SampleRate() const override;
  int Channels() const override;

  // ---- the handle's items (mp4read_file_values.cpp) -------------------------------------
  bool GetText(const char* key, char** value) override;
  bool GetPair(const char* key, std::uint16_t* first, std::uint16_t* second) override;
  bool GetCompilation(std::uint8_t* compilation) override;
  std::uint32_t CoverArtCount() override;
  bool GetCoverArt(std::uint32_t index, std::uint8_t** bytes, std::uint32_t* size) override;
  bool GetFreeForm(const char* name, const char* owner, std::uint8_t** value, std::uint32_t* size) override;
  bool SetText(const char* key, const char* value) override;
  bool SetPair(const char* key, std::uint16_t first, std::uint16_t second) override;
  bool SetCompilation(std::uint8_t compilation) override;
  bool AddCoverArt(const std::uint8_t* bytes, std::uint32_t size) override;
  bool RemoveCoverArt() override;
  bool SetFreeForm(const char* name, const std::uint8_t* value, std::uint32_t size, const char* owner) override;
  bool RemoveAll() override;
  bool ItemKey(std::uint32_t index, char** key) override;
  bool RemoveItemKey(const char* key) override;

  // ---- items, by TagLib key ("\251nam", "trkn", "----:com.apple.iTunes:NAME") ----
  bool Has(const TagLib::String& key) const;
  TagLib::MP4::Item Item(const TagLib::String& key) const;
  // False on a read-only handle.
  bool SetItem(const TagLib::String& key, const TagLib::MP4::Item& item);
  bool RemoveItem(const TagLib::String& key);

  // The key of the free-form item Name (any owner when Owner is null), matched
  // without regard to ASCII case; nullopt when there is none.
  std::optional<TagLib::String> FindFreeForm(const char* name, const char* owner) const;
  // The first value of the free-form item Key as GetFreeForm hands it out
  // (a text as UTF-8, else the bytes); nullopt when it has none.
  std::optional<std::string> FirstFreeFormValue(const TagLib::String& key) const;

  // Keeps Bytes until the handle closes and returns them NUL-terminated.
  char* Keep(std::string bytes);

 private:
  Mp4ReadFile() = default;
  TagLib::MP4::Tag* Tag() const { return file_->tag(); }
  const TagLib::MP4::Properties* Properties() const { return file_->audioProperties(); }

  std::unique_ptr<TagLib::FileStream> stream_;
  std::unique_ptr<TagLib::MP4::File> file_;
  int channels_ = 0;
  bool writable_ = false;
  bool dirty_ = false;
  std::deque<std::string> kept_;
};

}  // namespace mp4read
