#include "platform/wma/asf_header.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform::wma {

namespace {

// Object GUIDs as they stand in the file.
using Guid = unsigned char[16];
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                  0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kStreamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                    0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kAudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                              0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
constexpr Guid kContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                              0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr Guid kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kMetadata = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                            0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
constexpr Guid kMetadataLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                   0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
// Protected content: the DRM 1 object, the later one and the PlayReady one.
// (TagLib 1.13 has a stray byte in its Extended Content Encryption GUID and
// so never sees that object; files that carry only it are refused here.)
constexpr Guid kContentEncryption = {0xFB, 0xB3, 0x11, 0x22, 0x23, 0xBD, 0xD2, 0x11,
                                     0xB4, 0xB7, 0x00, 0xA0, 0xC9, 0x55, 0xFC, 0x6E};
constexpr Guid kExtendedContentEncryption = {0x14, 0xE6, 0x8A, 0x29, 0x22, 0x26, 0x17, 0x4C,
                                             0xB9, 0x35, 0xDA, 0xE0, 0x7E, 0xE9, 0x28, 0x9C};
constexpr Guid kAdvancedContentEncryption = {0xB6, 0x9B, 0x07, 0x7A, 0xA4, 0xDA, 0x12, 0x4E,
                                             0xA5, 0xCA, 0x91, 0xD3, 0x8D, 0xC1, 0x1A, 0x8D};

constexpr std::size_t kObjectHead = 24;      // GUID, 64-bit size
constexpr std::size_t kHeaderFixed = 30;     // object head, object count, 2 reserved bytes
constexpr std::size_t kExtensionFixed = 22;  // reserved GUID and WORD, 32-bit data size

// A bounded view of bytes; every read checks what is left.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t left() const { return size_ - at_; }
  const unsigned char* here() const { return data_ + at_; }
  bool skip(std::size_t n) {
    if (n > left()) return false;
    at_ += n;
    return true;
  }
  bool u16(std::uint32_t& v) { return little(2, v); }
  bool u32(std::uint32_t& v) { return little(4, v); }
  bool bytes(std::size_t n, const unsigned char*& p) {
    if (n > left()) return false;
    p = data_ + at_;
    at_ += n;
    return true;
  }

 private:
  bool little(int width, std::uint32_t& v) {
    if (left() < static_cast<std::size_t>(width)) return false;
    v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | data_[at_ + i];
    at_ += width;
    return true;
  }
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool Is(const unsigned char* p, const Guid& guid) { return std::memcmp(p, guid, sizeof(Guid)) == 0; }

std::uint64_t Le(const unsigned char* p, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = width; i > 0; --i) v = v << 8 | p[i - 1];
  return v;
}

// UTF-16LE as TagLib reads it: an odd last byte is dropped and the text ends
// at the first NUL (trailing NULs included).
QString Units(const unsigned char* p, std::size_t bytes) {
  std::size_t n = 0;
  while (n < bytes / 2 && (p[2 * n] | p[2 * n + 1]) != 0) ++n;
  QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
  return text;
}

// A value's bytes by its type. Numbers take the width their type has (a Bool
// is a DWORD in the extended content description, a WORD elsewhere; any value
// but 0 is true), read from the bytes stored; a value stored shorter reads as
// far as it goes, so a wrong length never moves the next record. Binary
// values, WM/Picture included, are kept as they stand.
void SetValue(AsfStoredValue& v, const unsigned char* p, std::size_t size) {
  auto number = [&](std::size_t width) { v.number = Le(p, std::min(width, size)); };
  switch (v.rawType) {
    case 0:
      v.type = AttributeType::String;
      v.text = Units(p, size);
      break;
    case 1:
      v.type = AttributeType::Binary;
      break;
    case 2:
      v.type = AttributeType::Bool;
      number(v.home == AsfHome::ExtendedContent ? 4 : 2);
      break;
    case 3:
      v.type = AttributeType::DWord;
      number(4);
      break;
    case 4:
      v.type = AttributeType::QWord;
      number(8);
      break;
    case 5:
      v.type = AttributeType::Word;
      number(2);
      break;
    case 6:
      v.type = AttributeType::Guid;
      break;
    default:  // an unknown type keeps its bytes
      v.type = AttributeType::Binary;
      break;
  }
  if (v.type == AttributeType::Binary || v.type == AttributeType::Guid)
    v.bytes = QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(size));
}

bool ParseContentDescription(Reader r, AsfHeader& out) {
  std::uint32_t lengths[5];
  for (std::uint32_t& length : lengths) {
    if (!r.u16(length)) return false;
  }
  for (std::size_t i = 0; i < 5; ++i) {
    const unsigned char* p = nullptr;
    if (!r.bytes(lengths[i], p)) return false;
    out.descriptions[i] = Units(p, lengths[i]);
    out.descriptionStored[i] = lengths[i] > 0;
  }
  return true;
}

bool ParseExtendedContent(Reader r, AsfHeader& out) {
  std::uint32_t count = 0;
  if (!r.u16(count)) return false;
  // Each descriptor takes at least six bytes: a count past them is broken.
  if (count > r.left() / 6) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    AsfStoredValue v;
    v.home = AsfHome::ExtendedContent;
    std::uint32_t nameLength = 0, type = 0, valueLength = 0;
    const unsigned char* name = nullptr;
    const unsigned char* value = nullptr;
    if (!r.u16(nameLength) || !r.bytes(nameLength, name) || !r.u16(type) || !r.u16(valueLength) ||
        !r.bytes(valueLength, value))
      return false;
    v.name = Units(name, nameLength);
    v.rawType = static_cast<std::uint16_t>(type);
    SetValue(v, value, valueLength);
    out.values.push_back(std::move(v));
  }
  return true;
}

// The Metadata and Metadata Library objects share their record layout; only
// the library gives a language (the metadata object's field is reserved).
bool ParseMetadata(Reader r, AsfHome home, AsfHeader& out) {
  std::uint32_t count = 0;
  if (!r.u16(count)) return false;
  if (count > r.left() / 12) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    AsfStoredValue v;
    v.home = home;
    std::uint32_t language = 0, stream = 0, nameLength = 0, type = 0, valueLength = 0;
    const unsigned char* name = nullptr;
    const unsigned char* value = nullptr;
    if (!r.u16(language) || !r.u16(stream) || !r.u16(nameLength) || !r.u16(type) || !r.u32(valueLength) ||
        !r.bytes(nameLength, name) || !r.bytes(valueLength, value))
      return false;
    v.language = home == AsfHome::MetadataLibrary ? static_cast<int>(language) : 0;
    v.stream = static_cast<int>(stream);
    v.name = Units(name, nameLength);
    v.rawType = static_cast<std::uint16_t>(type);
    SetValue(v, value, valueLength);
    out.values.push_back(std::move(v));
  }
  return true;
}

// Calls Visit(guid, body) for each object of [data, data + size), an object
// being a GUID and a 64-bit size that covers its head. Count objects, or as
// many as fit when Count is negative (then a tail too short for an object
// head is padding). False for an object that does not fit.
template <typename Visit>
bool ForEachObject(const unsigned char* data, std::size_t size, long long count, Visit visit) {
  std::size_t at = 0;
  for (long long i = 0; count < 0 || i < count; ++i) {
    if (size - at < kObjectHead) return count < 0;
    const std::uint64_t objectSize = Le(data + at + 16, 8);
    if (objectSize < kObjectHead || objectSize > size - at) return false;
    if (!visit(data + at, Reader(data + at + kObjectHead, static_cast<std::size_t>(objectSize) - kObjectHead)))
      return false;
    at += static_cast<std::size_t>(objectSize);
  }
  return true;
}

bool ParseHeaderExtension(Reader r, AsfHeader& out) {
  std::uint32_t dataSize = 0;
  if (!r.skip(kExtensionFixed - 4) || !r.u32(dataSize) || dataSize > r.left()) return false;
  return ForEachObject(r.here(), dataSize, -1, [&out](const unsigned char* guid, Reader body) {
    if (Is(guid, kMetadata)) return ParseMetadata(body, AsfHome::Metadata, out);
    if (Is(guid, kMetadataLibrary)) return ParseMetadata(body, AsfHome::MetadataLibrary, out);
    return true;
  });
}

// TagLib's rounding, static_cast<int>(duration / 10000.0 - preroll + 0.5); a
// result past int is what x86 gives for it, INT_MIN.
int LengthMs(std::int64_t duration, std::int64_t preroll) {
  const double ms = static_cast<double>(duration) / 10000.0 - static_cast<double>(preroll) + 0.5;
  if (!(ms > static_cast<double>(INT_MIN) - 1.0 && ms < static_cast<double>(INT_MAX) + 1.0)) return INT_MIN;
  return static_cast<int>(ms);
}

void ParseFileProperties(Reader r, AsfHeader& out) {
  out.hasFileProperties = true;
  // File ID, file size, creation date, packet count, play duration, send duration, preroll.
  if (r.left() < 64) return;
  const unsigned char* p = r.here();
  out.lengthMs = LengthMs(static_cast<std::int64_t>(Le(p + 40, 8)), static_cast<std::int64_t>(Le(p + 56, 8)));
}

void ParseStreamProperties(Reader r, AsfHeader& out) {
  out.hasStreamProperties = true;
  // Stream type, error correction type, time offset, two lengths, flags,
  // reserved, then the stream's format (WAVEFORMATEX for audio).
  const std::size_t size = r.left();
  const unsigned char* p = r.here();
  if (size >= 70) out.bitrateKbps = static_cast<int>(static_cast<double>(Le(p + 62, 4)) * 8.0 / 1000.0 + 0.5);
  if (!out.audioFound && size >= 62 && Is(p, kAudioMedia)) {
    out.audioFound = true;
    out.channels = static_cast<int>(Le(p + 56, 2));
    out.sampleRate = static_cast<int>(Le(p + 58, 4));
  }
}

bool ParseObject(const unsigned char* guid, Reader body, AsfHeader& out) {
  if (Is(guid, kFileProperties)) {
    ParseFileProperties(body, out);
  } else if (Is(guid, kStreamProperties)) {
    ParseStreamProperties(body, out);
  } else if (Is(guid, kContentDescription)) {
    return ParseContentDescription(body, out);
  } else if (Is(guid, kExtendedContentDescription)) {
    return ParseExtendedContent(body, out);
  } else if (Is(guid, kHeaderExtension)) {
    return ParseHeaderExtension(body, out);
  } else if (Is(guid, kContentEncryption) || Is(guid, kExtendedContentEncryption) ||
             Is(guid, kAdvancedContentEncryption)) {
    out.encrypted = true;
  }
  return true;
}

}  // namespace

bool IsAsfHeader(const unsigned char* data, std::size_t size) {
  return size >= sizeof(Guid) && Is(data, kHeaderObject);
}

QString TextOfUnits(const QString& units) { return units.isValidUtf16() ? units : QString(); }

AsfStatus ParseAsfHeader(const unsigned char* data, std::size_t size, AsfHeader& out) {
  out = AsfHeader();
  if (size < kHeaderFixed || !IsAsfHeader(data, size)) return AsfStatus::NotAsf;
  if (Le(data + 16, 8) != size) return AsfStatus::Broken;
  const std::uint64_t count = Le(data + 24, 4);
  const bool ok =
      ForEachObject(data + kHeaderFixed, size - kHeaderFixed, static_cast<long long>(count),
                    [&out](const unsigned char* guid, Reader body) { return ParseObject(guid, body, out); });
  return ok ? AsfStatus::Ok : AsfStatus::Broken;
}

bool FindContentDescription(const unsigned char* data, std::size_t size, std::size_t& at, std::size_t& objectSize) {
  if (size < kHeaderFixed || !IsAsfHeader(data, size) || Le(data + 16, 8) != size) return false;
  bool found = false;
  const unsigned char* objects = data + kHeaderFixed;
  ForEachObject(objects, size - kHeaderFixed, static_cast<long long>(Le(data + 24, 4)),
                [&](const unsigned char* guid, Reader body) {
                  if (!Is(guid, kContentDescription)) return true;
                  at = static_cast<std::size_t>(guid - data);
                  objectSize = kObjectHead + body.left();
                  found = true;
                  return false;
                });
  return found;
}

}  // namespace platform::wma
