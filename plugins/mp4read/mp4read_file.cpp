#include "plugins/mp4read/mp4read_file.h"

#include <taglib/mp4tag.h>

#include "plugins/mp4read/audio_config.h"

#include <utility>

namespace mp4read {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Mp4ReadFile> Mp4ReadFile::Open(const char* fileName, bool forWriting) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  std::unique_ptr<Mp4ReadFile> result(new Mp4ReadFile());
  result->stream_ = std::make_unique<TagLib::FileStream>(fileName, !forWriting);
  if (!result->stream_->isOpen()) return nullptr;
  // TagLib falls back to a read-only stream when the file is not writable.
  if (forWriting && result->stream_->readOnly()) return nullptr;
  result->file_ = std::make_unique<TagLib::MP4::File>(result->stream_.get(), true, TagLib::AudioProperties::Average);
  if (!result->file_->isValid() || result->file_->tag() == nullptr) return nullptr;
  result->writable_ = forWriting;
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
  const TagLib::MP4::ItemMap items = Tag()->itemMap();
  for (auto it = items.begin(); it != items.end(); ++it) Tag()->removeItem(it->first);
  dirty_ = true;
  return true;
}

std::optional<TagLib::String> Mp4ReadFile::FindFreeForm(const char* name, const char* owner) const {
  if (name == nullptr) return std::nullopt;
  const std::string wanted(name);
  const TagLib::MP4::ItemMap& items = Tag()->itemMap();
  std::optional<TagLib::String> found;
  for (auto it = items.begin(); it != items.end(); ++it) {
    // Free-form keys read "----:owner:name"; the owner holds no ':'.
    const std::string key = it->first.to8Bit(true);
    if (key.rfind("----:", 0) != 0) continue;
    const std::size_t colon = key.find(':', 5);
    if (colon == std::string::npos) continue;
    const std::string keyOwner = key.substr(5, colon - 5);
    if (!SameIgnoringAsciiCase(key.substr(colon + 1), wanted)) continue;
    if (owner != nullptr && keyOwner != owner) continue;
    // With any owner allowed, iTunes' own owner wins over others.
    if (!found || keyOwner == "com.apple.iTunes") found = it->first;
    if (keyOwner == "com.apple.iTunes") break;
  }
  return found;
}

char* Mp4ReadFile::Keep(std::string bytes) {
  kept_.push_back(std::move(bytes));
  return kept_.back().data();
}

}  // namespace mp4read
