/*
 * Opens an MP4 file through TagLib on a stream it owns, and gives the modify handle its item
 * access over TagLib's tag. Changes go into the in-memory tag and set a dirty flag. Commit saves
 * only when that flag is set. Texts handed to the caller are stored in a deque, so their pointers
 * stay valid until the object is destroyed.
 */
#include "plugins/mp4read/mp4read_file.h"

#include <taglib/mp4tag.h>

#include <iterator>
#include <utility>

#include "plugins/mp4read/audio_config.h"
#include "plugins/mp4read/mp4_text.h"

namespace mp4read {

std::unique_ptr<Mp4ReadFile> Mp4ReadFile::Open(const char* fileName, bool forWriting) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  std::unique_ptr<Mp4ReadFile> result(new Mp4ReadFile());
  // The second argument is read-only, so a read open never asks for write access. stream_ is
  // declared before file_, so file_, which holds the raw stream pointer, is destroyed first.
  result->stream_ = std::make_unique<TagLib::FileStream>(fileName, !forWriting);
  if (!result->stream_->isOpen()) return nullptr;
  // TagLib falls back to a read-only stream when the file is not writable.
  if (forWriting && result->stream_->readOnly()) return nullptr;
  result->file_ = std::make_unique<TagLib::MP4::File>(result->stream_.get(), true, TagLib::AudioProperties::Average);
  if (!result->file_->isValid() || result->file_->tag() == nullptr) return nullptr;
  result->writable_ = forWriting;
  // A positive configured count wins, then TagLib's channel count, then 0. For example, configured
  // 0 with properties reporting 2 gives 2.
  const int configured = ConfiguredChannels(*result->file_);
  const TagLib::MP4::Properties* properties = result->file_->audioProperties();
  result->channels_ = configured > 0 ? configured : properties != nullptr ? properties->channels() : 0;
  return result;
}

bool Mp4ReadFile::Commit() {
  if (!dirty_) return true;
  dirty_ = false;
  return file_->save();
}

bool Mp4ReadFile::Has(const TagLib::String& key) const { return Tag()->contains(key); }

TagLib::MP4::Item Mp4ReadFile::Item(const TagLib::String& key) const { return Tag()->item(key); }

bool Mp4ReadFile::SetItem(const TagLib::String& key, const TagLib::MP4::Item& item) {
  if (!writable_) return false;
  Tag()->setItem(key, item);
  dirty_ = true;
  return true;
}

// Removing an absent key still returns true, and only a real removal marks the tag dirty.
bool Mp4ReadFile::RemoveItem(const TagLib::String& key) {
  if (!writable_) return false;
  if (Tag()->contains(key)) {
    Tag()->removeItem(key);
    dirty_ = true;
  }
  return true;
}

bool Mp4ReadFile::RemoveAll() {
  if (!writable_) return false;
  // Iterates a copy of the map, because removing from the live map would invalidate the loop's
  // iterators.
  const TagLib::MP4::ItemMap items = Tag()->itemMap();
  for (auto it = items.begin(); it != items.end(); ++it) Tag()->removeItem(it->first);
  dirty_ = true;
  return true;
}

bool Mp4ReadFile::ItemKey(std::uint32_t index, char** key) {
  const TagLib::MP4::ItemMap& items = Tag()->itemMap();
  if (index >= items.size()) return false;
  auto it = items.begin();
  std::advance(it, index);
  *key = Keep(it->first.to8Bit(true));
  return true;
}

bool Mp4ReadFile::RemoveItemKey(const char* key) { return RemoveItem(TagLib::String(key, TagLib::String::UTF8)); }

std::optional<TagLib::String> Mp4ReadFile::FindFreeForm(const char* name, const char* owner) const {
  if (name == nullptr) return std::nullopt;
  const TagLib::MP4::ItemMap& items = Tag()->itemMap();
  std::optional<TagLib::String> found;
  for (auto it = items.begin(); it != items.end(); ++it) {
    const FreeFormMatch match = MatchFreeFormKey(it->first.to8Bit(true), name, owner);
    if (match == FreeFormMatch::kNone) continue;
    // The first match is kept unless a kITunes match turns up; that match replaces it and ends the
    // search.
    if (!found || match == FreeFormMatch::kITunes) found = it->first;
    if (match == FreeFormMatch::kITunes) break;
  }
  return found;
}

// A deque leaves earlier strings in place when it grows, so pointers handed out before stay valid.
char* Mp4ReadFile::Keep(std::string bytes) {
  kept_.push_back(std::move(bytes));
  return kept_.back().data();
}

}  // namespace mp4read
