#pragma once
// One open MP4 file behind an MP4FileHandle: TagLib's file and tag, the
// changes not yet written, and the texts and bytes handed out to the caller.

#include <taglib/mp4file.h>
#include <taglib/tfilestream.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace mp4read {

class Mp4ReadFile {
 public:
  // Null when the file cannot be opened as MP4 (or, for writing, is read-only).
  static std::unique_ptr<Mp4ReadFile> Open(const char* fileName, bool forWriting);

  // Writes the pending changes; true when there were none or they were written.
  bool Commit();

  const TagLib::MP4::Properties* Properties() const { return file_->audioProperties(); }
  // The track's real channel count: its decoder configuration's, else the sample entry's.
  int Channels() const { return channels_; }

  // ---- items, by TagLib key ("\251nam", "trkn", "----:com.apple.iTunes:NAME") ----
  bool Has(const TagLib::String& key) const;
  TagLib::MP4::Item Item(const TagLib::String& key) const;
  // False on a read-only handle.
  bool SetItem(const TagLib::String& key, const TagLib::MP4::Item& item);
  bool RemoveItem(const TagLib::String& key);
  bool RemoveAll();

  // The key of the free-form item Name (any owner when Owner is null), matched
  // without regard to ASCII case; nullopt when there is none.
  std::optional<TagLib::String> FindFreeForm(const char* name, const char* owner) const;

  // Keeps Bytes until the handle closes and returns them NUL-terminated.
  char* Keep(std::string bytes);

 private:
  Mp4ReadFile() = default;
  TagLib::MP4::Tag* Tag() const { return file_->tag(); }

  std::unique_ptr<TagLib::FileStream> stream_;
  std::unique_ptr<TagLib::MP4::File> file_;
  int channels_ = 0;
  bool writable_ = false;
  bool dirty_ = false;
  std::deque<std::string> kept_;
};

}  // namespace mp4read
