// The exported functions: each turns its handle back into the file object,
// keeps every exception inside the plug-in and answers with a neutral result.

#include "plugins/mp4read/mp4read.h"
#include "plugins/mp4read/mp4read_file.h"

#include <taglib/mp4coverart.h>
#include <taglib/mp4item.h>
#include <taglib/tstringlist.h>

#include <filesystem>
#include <string>

#define MP4READ_EXPORT __attribute__((visibility("default")))

using mp4read::Mp4ReadFile;

namespace {

Mp4ReadFile* FileOf(MP4FileHandle handle) { return static_cast<Mp4ReadFile*>(handle); }

template <typename Result, typename Work>
Result Guarded(Result neutral, Work&& work) {
  try {
    return work();
  } catch (...) {
    return neutral;
  }
}

MP4FileHandle OpenHandle(const char* fileName, bool forWriting) {
  return Guarded<MP4FileHandle>(nullptr, [&]() -> MP4FileHandle {
    return Mp4ReadFile::Open(fileName, forWriting).release();
  });
}

bool GetText(MP4FileHandle handle, const char* key, char** value) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || value == nullptr || !file->Has(key)) return false;
    const TagLib::StringList texts = file->Item(key).toStringList();
    if (texts.isEmpty()) return false;
    *value = file->Keep(texts.front().to8Bit(true));
    return true;
  });
}

bool SetText(MP4FileHandle handle, const char* key, const char* value) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr) return false;
    if (value == nullptr || *value == '\0') return file->RemoveItem(key);
    return file->SetItem(key, TagLib::MP4::Item(TagLib::StringList(TagLib::String(value, TagLib::String::UTF8))));
  });
}

bool GetPair(MP4FileHandle handle, const char* key, std::uint16_t* first, std::uint16_t* second) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || !file->Has(key)) return false;
    const TagLib::MP4::Item::IntPair pair = file->Item(key).toIntPair();
    if (first != nullptr) *first = static_cast<std::uint16_t>(pair.first);
    if (second != nullptr) *second = static_cast<std::uint16_t>(pair.second);
    return true;
  });
}

bool SetPair(MP4FileHandle handle, const char* key, std::uint16_t first, std::uint16_t second) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr) return false;
    if (first == 0 && second == 0) return file->RemoveItem(key);
    return file->SetItem(key, TagLib::MP4::Item(static_cast<int>(first), static_cast<int>(second)));
  });
}

// The picture format by its first bytes, as the "covr" data type wants it.
TagLib::MP4::CoverArt::Format PictureFormat(const TagLib::ByteVector& bytes) {
  if (bytes.startsWith(TagLib::ByteVector("\xFF\xD8\xFF", 3))) return TagLib::MP4::CoverArt::JPEG;
  if (bytes.startsWith(TagLib::ByteVector("\x89PNG", 4))) return TagLib::MP4::CoverArt::PNG;
  if (bytes.startsWith(TagLib::ByteVector("BM", 2))) return TagLib::MP4::CoverArt::BMP;
  if (bytes.startsWith(TagLib::ByteVector("GIF8", 4))) return TagLib::MP4::CoverArt::GIF;
  return TagLib::MP4::CoverArt::Unknown;
}

bool IsUtf8(const TagLib::ByteVector& bytes) {
  return TagLib::String(bytes, TagLib::String::UTF8).data(TagLib::String::UTF8) == bytes;
}

const char kCoverArt[] = "covr";

}  // namespace

extern "C" {

// ---- opening and closing ---------------------------------------------------------

MP4READ_EXPORT MP4FileHandle MP4Read(const char* fileName) { return OpenHandle(fileName, false); }

MP4READ_EXPORT MP4FileHandle MP4Modify(const char* fileName, std::uint32_t /*flags*/) {
  return OpenHandle(fileName, true);
}

MP4READ_EXPORT bool MP4Close(MP4FileHandle handle) {
  Mp4ReadFile* file = FileOf(handle);
  if (file == nullptr) return false;
  const bool written = Guarded(false, [&] { return file->Commit(); });
  delete file;
  return written;
}

MP4READ_EXPORT bool MP4Optimize(const char* fileName, const char* newFileName) {
  return Guarded(false, [&] {
    if (fileName == nullptr) return false;
    std::string target = fileName;
    if (newFileName != nullptr && *newFileName != '\0' && target != newFileName) {
      std::filesystem::copy_file(fileName, newFileName, std::filesystem::copy_options::overwrite_existing);
      target = newFileName;
    }
    std::unique_ptr<Mp4ReadFile> file = Mp4ReadFile::Open(target.c_str(), true);
    if (!file) return false;
    // Re-setting an item marks the list changed, so it is rendered again.
    const TagLib::String tool("\251too");
    if (file->Has(tool)) file->SetItem(tool, file->Item(tool));
    else file->RemoveAll();
    return file->Commit();
  });
}

// ---- stream values ---------------------------------------------------------------

MP4READ_EXPORT MP4Duration MP4GetDuration(MP4FileHandle handle) {
  return Guarded<MP4Duration>(0, [&]() -> MP4Duration {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || file->Properties() == nullptr) return 0;
    const int ms = file->Properties()->lengthInMilliseconds();
    return ms > 0 ? static_cast<MP4Duration>(ms) : 0;
  });
}

MP4READ_EXPORT std::uint32_t MP4GetTimeScale(MP4FileHandle handle) { return handle == nullptr ? 0 : 1000; }

MP4READ_EXPORT std::uint32_t MP4GetTrackBitRate(MP4FileHandle handle, MP4TrackId trackId) {
  Mp4ReadFile* file = FileOf(handle);
  if (file == nullptr || trackId != 1 || file->Properties() == nullptr) return 0;
  const int kbps = file->Properties()->bitrate();
  return kbps > 0 ? static_cast<std::uint32_t>(kbps) * 1000u : 0;
}

MP4READ_EXPORT std::uint32_t MP4GetTrackTimeScale(MP4FileHandle handle, MP4TrackId trackId) {
  Mp4ReadFile* file = FileOf(handle);
  if (file == nullptr || trackId != 1 || file->Properties() == nullptr) return 0;
  const int rate = file->Properties()->sampleRate();
  return rate > 0 ? static_cast<std::uint32_t>(rate) : 0;
}

MP4READ_EXPORT int MP4GetTrackAudioChannels(MP4FileHandle handle, MP4TrackId trackId) {
  Mp4ReadFile* file = FileOf(handle);
  if (file == nullptr || trackId != 1) return 0;
  return file->Channels() > 0 ? file->Channels() : 0;
}

// ---- every item ------------------------------------------------------------------

MP4READ_EXPORT bool MP4MetadataDelete(MP4FileHandle handle) {
  return Guarded(false, [&] { return FileOf(handle) != nullptr && FileOf(handle)->RemoveAll(); });
}

// ---- cover art -------------------------------------------------------------------

MP4READ_EXPORT std::uint32_t MP4GetMetadataCoverArtCount(MP4FileHandle handle) {
  return Guarded<std::uint32_t>(0, [&]() -> std::uint32_t {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || !file->Has(kCoverArt)) return 0;
    return static_cast<std::uint32_t>(file->Item(kCoverArt).toCoverArtList().size());
  });
}

MP4READ_EXPORT bool MP4GetMetadataCoverArt(MP4FileHandle handle, std::uint8_t** coverArt, std::uint32_t* size,
                                           std::uint32_t index) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || coverArt == nullptr || size == nullptr || !file->Has(kCoverArt)) return false;
    const TagLib::MP4::CoverArtList pictures = file->Item(kCoverArt).toCoverArtList();
    if (index >= pictures.size()) return false;
    const TagLib::ByteVector data = pictures[index].data();
    *coverArt = reinterpret_cast<std::uint8_t*>(file->Keep(std::string(data.data(), data.size())));
    *size = data.size();
    return true;
  });
}

MP4READ_EXPORT bool MP4SetMetadataCoverArt(MP4FileHandle handle, const std::uint8_t* coverArt, std::uint32_t size) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || coverArt == nullptr || size == 0) return false;
    const TagLib::ByteVector data(reinterpret_cast<const char*>(coverArt), size);
    TagLib::MP4::CoverArtList pictures;
    if (file->Has(kCoverArt)) pictures = file->Item(kCoverArt).toCoverArtList();
    pictures.append(TagLib::MP4::CoverArt(PictureFormat(data), data));
    return file->SetItem(kCoverArt, TagLib::MP4::Item(pictures));
  });
}

MP4READ_EXPORT bool MP4DeleteMetadataCoverArt(MP4FileHandle handle) {
  return Guarded(false, [&] { return FileOf(handle) != nullptr && FileOf(handle)->RemoveItem(kCoverArt); });
}

// ---- text items ------------------------------------------------------------------

MP4READ_EXPORT bool MP4GetMetadataName(MP4FileHandle h, char** v) { return GetText(h, "\251nam", v); }
MP4READ_EXPORT bool MP4GetMetadataArtist(MP4FileHandle h, char** v) { return GetText(h, "\251ART", v); }
MP4READ_EXPORT bool MP4GetMetadataAlbum(MP4FileHandle h, char** v) { return GetText(h, "\251alb", v); }
MP4READ_EXPORT bool MP4GetMetadataAlbumArtist(MP4FileHandle h, char** v) { return GetText(h, "aART", v); }
MP4READ_EXPORT bool MP4GetMetadataGrouping(MP4FileHandle h, char** v) { return GetText(h, "\251grp", v); }
MP4READ_EXPORT bool MP4GetMetadataComment(MP4FileHandle h, char** v) { return GetText(h, "\251cmt", v); }
MP4READ_EXPORT bool MP4GetMetadataWriter(MP4FileHandle h, char** v) { return GetText(h, "\251wrt", v); }
MP4READ_EXPORT bool MP4GetMetadataGenre(MP4FileHandle h, char** v) { return GetText(h, "\251gen", v); }
MP4READ_EXPORT bool MP4GetMetadataYear(MP4FileHandle h, char** v) { return GetText(h, "\251day", v); }
MP4READ_EXPORT bool MP4SetMetadataName(MP4FileHandle h, const char* v) { return SetText(h, "\251nam", v); }
MP4READ_EXPORT bool MP4SetMetadataArtist(MP4FileHandle h, const char* v) { return SetText(h, "\251ART", v); }
MP4READ_EXPORT bool MP4SetMetadataAlbum(MP4FileHandle h, const char* v) { return SetText(h, "\251alb", v); }
MP4READ_EXPORT bool MP4SetMetadataAlbumArtist(MP4FileHandle h, const char* v) { return SetText(h, "aART", v); }
MP4READ_EXPORT bool MP4SetMetadataGrouping(MP4FileHandle h, const char* v) { return SetText(h, "\251grp", v); }
MP4READ_EXPORT bool MP4SetMetadataComment(MP4FileHandle h, const char* v) { return SetText(h, "\251cmt", v); }
MP4READ_EXPORT bool MP4SetMetadataGenre(MP4FileHandle h, const char* v) { return SetText(h, "\251gen", v); }
MP4READ_EXPORT bool MP4SetMetadataYear(MP4FileHandle h, const char* v) { return SetText(h, "\251day", v); }

// ---- numbers and flags ------------------------------------------------------------

MP4READ_EXPORT bool MP4GetMetadataTrack(MP4FileHandle h, std::uint16_t* track, std::uint16_t* total) {
  return GetPair(h, "trkn", track, total);
}
MP4READ_EXPORT bool MP4GetMetadataDisk(MP4FileHandle h, std::uint16_t* disk, std::uint16_t* total) {
  return GetPair(h, "disk", disk, total);
}
MP4READ_EXPORT bool MP4SetMetadataTrack(MP4FileHandle h, std::uint16_t track, std::uint16_t total) {
  return SetPair(h, "trkn", track, total);
}
MP4READ_EXPORT bool MP4SetMetadataDisk(MP4FileHandle h, std::uint16_t disk, std::uint16_t total) {
  return SetPair(h, "disk", disk, total);
}

MP4READ_EXPORT bool MP4GetMetadataCompilation(MP4FileHandle handle, std::uint8_t* compilation) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || compilation == nullptr || !file->Has("cpil")) return false;
    *compilation = file->Item("cpil").toBool() ? 1 : 0;
    return true;
  });
}

MP4READ_EXPORT bool MP4SetMetadataCompilation(MP4FileHandle handle, std::uint8_t compilation) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr) return false;
    if (compilation == 0) return file->RemoveItem("cpil");
    return file->SetItem("cpil", TagLib::MP4::Item(true));
  });
}

// ---- free-form items -----------------------------------------------------------------

MP4READ_EXPORT bool MP4GetMetadataFreeForm(MP4FileHandle handle, const char* name, std::uint8_t** value,
                                           std::uint32_t* valueSize, const char* owner) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || value == nullptr || valueSize == nullptr) return false;
    const std::optional<TagLib::String> key = file->FindFreeForm(name, owner);
    if (!key) return false;
    const TagLib::MP4::Item item = file->Item(*key);
    std::string bytes;
    const TagLib::StringList texts = item.toStringList();
    const TagLib::ByteVectorList data = item.toByteVectorList();
    if (!texts.isEmpty()) {
      bytes = texts.front().to8Bit(true);
    } else if (!data.isEmpty()) {
      bytes.assign(data.front().data(), data.front().size());
    } else {
      return false;
    }
    *valueSize = static_cast<std::uint32_t>(bytes.size());
    *value = reinterpret_cast<std::uint8_t*>(file->Keep(std::move(bytes)));
    return true;
  });
}

MP4READ_EXPORT bool MP4SetMetadataFreeForm(MP4FileHandle handle, const char* name, const std::uint8_t* value,
                                           std::uint32_t valueSize, const char* owner) {
  return Guarded(false, [&] {
    Mp4ReadFile* file = FileOf(handle);
    if (file == nullptr || name == nullptr || *name == '\0') return false;
    const std::optional<TagLib::String> existing = file->FindFreeForm(name, owner);
    if (value == nullptr || valueSize == 0) return existing ? file->RemoveItem(*existing) : true;
    // An item found under another spelling keeps its key, so no twin appears.
    const TagLib::String key =
        existing ? *existing
                 : TagLib::String("----:") + TagLib::String(owner != nullptr ? owner : "com.apple.iTunes") +
                       TagLib::String(":") + TagLib::String(name, TagLib::String::UTF8);
    const TagLib::ByteVector bytes(reinterpret_cast<const char*>(value), valueSize);
    if (IsUtf8(bytes)) {
      TagLib::MP4::Item item(TagLib::StringList(TagLib::String(bytes, TagLib::String::UTF8)));
      item.setAtomDataType(TagLib::MP4::TypeUTF8);
      return file->SetItem(key, item);
    }
    TagLib::ByteVectorList data;
    data.append(bytes);
    TagLib::MP4::Item item(data);
    item.setAtomDataType(TagLib::MP4::TypeImplicit);
    return file->SetItem(key, item);
  });
}

}  // extern "C"
