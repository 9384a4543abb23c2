// The handle's getters and setters over TagLib's item map.

#include "plugins/mp4read/mp4read_file.h"

#include <taglib/mp4coverart.h>
#include <taglib/mp4item.h>
#include <taglib/mp4tag.h>
#include <taglib/tstringlist.h>

#include <utility>

namespace mp4read {

namespace {

// The picture format by its first bytes, as the "covr" data type wants it.
TagLib::MP4::CoverArt::Format PictureFormat(const TagLib::ByteVector& bytes) {
  if (bytes.startsWith(TagLib::ByteVector("\xFF\xD8\xFF", 3))) return TagLib::MP4::CoverArt::JPEG;
  if (bytes.startsWith(TagLib::ByteVector("\x89PNG", 4))) return TagLib::MP4::CoverArt::PNG;
  if (bytes.startsWith(TagLib::ByteVector("BM", 2))) return TagLib::MP4::CoverArt::BMP;
  if (bytes.startsWith(TagLib::ByteVector("GIF8", 4))) return TagLib::MP4::CoverArt::GIF;
  return TagLib::MP4::CoverArt::Unknown;
}

bool IsUtf8(const TagLib::ByteVector& bytes) {
  // Decodes the bytes as UTF-8 and encodes them again; only bytes that come back unchanged count
  // as UTF-8.
  return TagLib::String(bytes, TagLib::String::UTF8).data(TagLib::String::UTF8) == bytes;
}

const char kCoverArt[] = "covr";
const char kCompilation[] = "cpil";

}  // namespace

// ---- the first sound track --------------------------------------------------------------

std::uint64_t Mp4ReadFile::Milliseconds() const {
  if (Properties() == nullptr) return 0;
  const int ms = Properties()->lengthInMilliseconds();
  // A zero or negative length counts as unknown and gives 0.
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::uint32_t Mp4ReadFile::BitRate() const {
  if (Properties() == nullptr) return 0;
  const int kbps = Properties()->bitrate();
  // TagLib reports kbit/s, so 128 becomes 128000 bit/s; zero or negative gives 0.
  return kbps > 0 ? static_cast<std::uint32_t>(kbps) * 1000u : 0;
}

std::uint32_t Mp4ReadFile::SampleRate() const {
  if (Properties() == nullptr) return 0;
  const int rate = Properties()->sampleRate();
  return rate > 0 ? static_cast<std::uint32_t>(rate) : 0;
}

int Mp4ReadFile::Channels() const { return channels_ > 0 ? channels_ : 0; }

// ---- reading items ----------------------------------------------------------------------

bool Mp4ReadFile::GetText(const char* key, char** value) {
  if (!Has(key)) return false;
  const TagLib::StringList texts = Item(key).toStringList();
  // Only the first text is returned; any later values stay in the item.
  if (texts.isEmpty()) return false;
  *value = Keep(texts.front().to8Bit(true));
  return true;
}

bool Mp4ReadFile::GetPair(const char* key, std::uint16_t* first, std::uint16_t* second) {
  if (!Has(key)) return false;
  const TagLib::MP4::Item::IntPair pair = Item(key).toIntPair();
  if (first != nullptr) *first = static_cast<std::uint16_t>(pair.first);
  if (second != nullptr) *second = static_cast<std::uint16_t>(pair.second);
  return true;
}

bool Mp4ReadFile::GetCompilation(std::uint8_t* compilation) {
  if (!Has(kCompilation)) return false;
  *compilation = Item(kCompilation).toBool() ? 1 : 0;
  return true;
}

std::uint32_t Mp4ReadFile::CoverArtCount() {
  if (!Has(kCoverArt)) return 0;
  // Counts the pictures inside the single cover-art item.
  return static_cast<std::uint32_t>(Item(kCoverArt).toCoverArtList().size());
}

bool Mp4ReadFile::GetCoverArt(std::uint32_t index, std::uint8_t** bytes, std::uint32_t* size) {
  if (!Has(kCoverArt)) return false;
  const TagLib::MP4::CoverArtList pictures = Item(kCoverArt).toCoverArtList();
  if (index >= pictures.size()) return false;
  // The index is checked above, and the bytes are copied into kept storage, so the pointer stays
  // valid after later tag changes.
  const TagLib::ByteVector data = pictures[index].data();
  *bytes = reinterpret_cast<std::uint8_t*>(Keep(std::string(data.data(), data.size())));
  *size = data.size();
  return true;
}

std::optional<std::string> Mp4ReadFile::FirstFreeFormValue(const TagLib::String& key) const {
  const TagLib::MP4::Item item = Item(key);
  // Text values take precedence; raw bytes are used only when the item holds no text.
  const TagLib::StringList texts = item.toStringList();
  if (!texts.isEmpty()) return texts.front().to8Bit(true);
  const TagLib::ByteVectorList data = item.toByteVectorList();
  if (!data.isEmpty()) return std::string(data.front().data(), data.front().size());
  return std::nullopt;
}

bool Mp4ReadFile::GetFreeForm(const char* name, const char* owner, std::uint8_t** value, std::uint32_t* size) {
  const std::optional<TagLib::String> key = FindFreeForm(name, owner);
  if (!key) return false;
  std::optional<std::string> first = FirstFreeFormValue(*key);
  if (!first) return false;
  // The size must be read before the string is moved into Keep, because the moved-from local can
  // no longer be relied on.
  std::string bytes = std::move(*first);
  *size = static_cast<std::uint32_t>(bytes.size());
  *value = reinterpret_cast<std::uint8_t*>(Keep(std::move(bytes)));
  return true;
}

// ---- changing items ---------------------------------------------------------------------

bool Mp4ReadFile::SetText(const char* key, const char* value) {
  // A null or empty value removes the item; on a read-only handle RemoveItem returns false.
  if (value == nullptr || *value == '\0') return RemoveItem(key);
  const TagLib::String text(value, TagLib::String::UTF8);
  // The value the item shows already: the item stays as it is, with the
  // values other taggers stored after its first.
  if (writable_ && Has(key)) {
    const TagLib::StringList texts = Item(key).toStringList();
    // Returning early keeps the tag from being marked dirty. The writable_ check above makes a
    // read-only handle still fail through SetItem.
    if (!texts.isEmpty() && texts.front() == text) return true;
  }
  return SetItem(key, TagLib::MP4::Item(TagLib::StringList(text)));
}

bool Mp4ReadFile::SetPair(const char* key, std::uint16_t first, std::uint16_t second) {
  // Both zero removes the item; otherwise each number is widened to int for TagLib's pair item.
  if (first == 0 && second == 0) return RemoveItem(key);
  return SetItem(key, TagLib::MP4::Item(static_cast<int>(first), static_cast<int>(second)));
}

bool Mp4ReadFile::SetCompilation(std::uint8_t compilation) {
  if (compilation == 0) return RemoveItem(kCompilation);
  // Any non-zero value is stored as true.
  return SetItem(kCompilation, TagLib::MP4::Item(true));
}

bool Mp4ReadFile::AddCoverArt(const std::uint8_t* bytes, std::uint32_t size) {
  const TagLib::ByteVector data(reinterpret_cast<const char*>(bytes), size);
  TagLib::MP4::CoverArtList pictures;
  // Existing pictures are kept and the new one is added last, with its format taken from its
  // leading bytes.
  if (Has(kCoverArt)) pictures = Item(kCoverArt).toCoverArtList();
  pictures.append(TagLib::MP4::CoverArt(PictureFormat(data), data));
  return SetItem(kCoverArt, TagLib::MP4::Item(pictures));
}

bool Mp4ReadFile::RemoveCoverArt() { return RemoveItem(kCoverArt); }

bool Mp4ReadFile::SetFreeForm(const char* name, const std::uint8_t* value, std::uint32_t size, const char* owner) {
  const std::optional<TagLib::String> existing = FindFreeForm(name, owner);
  // With nothing to write, an existing item is removed, and a missing one already needs no change,
  // so true.
  if (value == nullptr || size == 0) return existing ? RemoveItem(*existing) : true;
  // An item found under another spelling keeps its key, so no twin appears.
  const TagLib::String key =
      existing ? *existing
               : TagLib::String("----:") + TagLib::String(owner != nullptr ? owner : "com.apple.iTunes") +
                     TagLib::String(":") + TagLib::String(name, TagLib::String::UTF8);
  // The value the item shows already: its further values stay, as for texts.
  if (writable_ && existing && FirstFreeFormValue(*existing) == std::string(reinterpret_cast<const char*>(value), size))
    return true;
  // With no existing item, name "MOOD" and owner null, the key built above is
  // "----:com.apple.iTunes:MOOD".
  const TagLib::ByteVector bytes(reinterpret_cast<const char*>(value), size);
  // Bytes that are valid UTF-8 are stored as a text item typed UTF-8. Other bytes go in as one
  // implicit-type data value, which FirstFreeFormValue hands back as raw bytes.
  if (IsUtf8(bytes)) {
    TagLib::MP4::Item item(TagLib::StringList(TagLib::String(bytes, TagLib::String::UTF8)));
    item.setAtomDataType(TagLib::MP4::TypeUTF8);
    return SetItem(key, item);
  }
  TagLib::ByteVectorList data;
  data.append(bytes);
  TagLib::MP4::Item item(data);
  item.setAtomDataType(TagLib::MP4::TypeImplicit);
  return SetItem(key, item);
}

}  // namespace mp4read
