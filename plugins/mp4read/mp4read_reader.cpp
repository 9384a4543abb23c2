/*
 * Opens an MP4 file for reading through MovieFile, takes its items and first sound track's values
 * out once, and keeps the file's bytes so that cover pictures can keep pointing into them. Every
 * getter answers from those stored copies, with no further file access. Text, picture and
 * free-form getters hand out pointers into storage the reader owns, so they stay valid only while
 * the reader lives. All changes are refused, except removing a free-form item that is not there.
 */
#include "plugins/mp4read/mp4read_reader.h"

#include <cstring>

#include "plugins/mp4read/mp4_movie_file.h"
#include "plugins/mp4read/mp4_text.h"

namespace mp4read {

namespace {

// The box type a four-character key names; 0 for any other key.
std::uint32_t TypeOfKey(const char* key) {
  if (key == nullptr || std::strlen(key) != 4) return 0;
  char name[5] = {key[0], key[1], key[2], key[3], '\0'};
  return FourCc(name);
}

}  // namespace

std::unique_ptr<Mp4Reader> Mp4Reader::Open(const char* fileName) {
  MovieFile file;
  // A file MovieFile cannot open gives no reader at all.
  if (!file.Open(fileName)) return nullptr;
  std::unique_ptr<Mp4Reader> reader(new Mp4Reader());
  // Both reads run before TakeBytes below, while file still holds its bytes. The media data length
  // is handed over as a callback, so it is not worked out here up front.
  reader->items_ = ReadItems(file.Held(), file.Movie());
  reader->stream_ = ReadStreamValues(file.Held(), file.Movie(), [&file] { return file.MediaDataLength(); });
  // Moving the bytes keeps them where they are, so the pictures stay valid.
  reader->bytes_ = file.TakeBytes();
  return reader;
}

// ---- the first sound track -------------------------------------------------------------

std::uint64_t Mp4Reader::Milliseconds() const {
  // Zero or negative values read as 0, as in the three getters below.
  return stream_.milliseconds > 0 ? static_cast<std::uint64_t>(stream_.milliseconds) : 0;
}

std::uint32_t Mp4Reader::BitRate() const {
  // Kilobits become bits: 128 becomes 128000.
  return stream_.kilobitsPerSecond > 0 ? static_cast<std::uint32_t>(stream_.kilobitsPerSecond) * 1000u : 0;
}

std::uint32_t Mp4Reader::SampleRate() const {
  return stream_.sampleRate > 0 ? static_cast<std::uint32_t>(stream_.sampleRate) : 0;
}

int Mp4Reader::Channels() const { return stream_.channels > 0 ? stream_.channels : 0; }

// ---- items ----------------------------------------------------------------------------

bool Mp4Reader::GetText(const char* key, char** value) {
  // A null key or one not four characters long is looked up as type 0. On success the pointer aims
  // into the reader's own string, and the const_cast only fits the char** signature.
  const std::string* text = items_.Text(TypeOfKey(key));
  if (text == nullptr) return false;
  *value = const_cast<char*>(text->c_str());
  return true;
}

bool Mp4Reader::GetPair(const char* key, std::uint16_t* first, std::uint16_t* second) {
  const std::uint32_t type = TypeOfKey(key);
  // Only the "trkn" and "disk" keys have number pairs. An empty pair answers false, the same as
  // any other key.
  const auto* pair = type == FourCc("trkn") ? &items_.track : type == FourCc("disk") ? &items_.disk : nullptr;
  if (pair == nullptr || !*pair) return false;
  // Either out-pointer may be null to skip that half.
  if (first != nullptr) *first = (*pair)->first;
  if (second != nullptr) *second = (*pair)->second;
  return true;
}

bool Mp4Reader::GetCompilation(std::uint8_t* compilation) {
  // A missing flag gives false, while a present one writes 1 or 0.
  if (!items_.compilation) return false;
  *compilation = *items_.compilation ? 1 : 0;
  return true;
}

std::uint32_t Mp4Reader::CoverArtCount() { return static_cast<std::uint32_t>(items_.covers.size()); }

bool Mp4Reader::GetCoverArt(std::uint32_t index, std::uint8_t** bytes, std::uint32_t* size) {
  // An index past the end gives false and leaves the outputs untouched.
  if (index >= items_.covers.size()) return false;
  const Bytes& picture = items_.covers[index];
  *bytes = const_cast<std::uint8_t*>(picture.data);
  *size = static_cast<std::uint32_t>(picture.size);
  return true;
}

FreeFormItem* Mp4Reader::FindFreeForm(const char* name, const char* owner) {
  if (name == nullptr) return nullptr;
  FreeFormItem* found = nullptr;
  // The first matching item is kept unless a kITunes match turns up. That match wins and ends the
  // search: with an other-owner match followed by a kITunes match, the second is returned.
  for (FreeFormItem& item : items_.freeForms) {
    const FreeFormMatch match = MatchFreeFormKey(item.key, name, owner);
    if (match == FreeFormMatch::kNone) continue;
    if (found == nullptr || match == FreeFormMatch::kITunes) found = &item;
    if (match == FreeFormMatch::kITunes) break;
  }
  return found;
}

bool Mp4Reader::GetFreeForm(const char* name, const char* owner, std::uint8_t** value, std::uint32_t* size) {
  FreeFormItem* item = FindFreeForm(name, owner);
  if (item == nullptr) return false;
  *value = reinterpret_cast<std::uint8_t*>(item->value.data());
  *size = static_cast<std::uint32_t>(item->value.size());
  return true;
}

bool Mp4Reader::SetFreeForm(const char* name, const std::uint8_t* value, std::uint32_t size, const char* owner) {
  // True only for a removal (null value or zero size) when FindFreeForm finds nothing. That
  // includes a null name, for which FindFreeForm returns null at once.
  return (value == nullptr || size == 0) && FindFreeForm(name, owner) == nullptr;
}

}  // namespace mp4read
