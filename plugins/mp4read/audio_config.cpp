#include "plugins/mp4read/audio_config.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace mp4read {

namespace {

// Reads bit fields, most significant bit first; past the end it gives zeros
// and marks the reader spent.
class BitReader {
 public:
  BitReader(const std::uint8_t* bytes, std::size_t size, std::size_t offset)
      : bytes_(bytes), size_(size), bit_(offset * 8) {}
  unsigned Read(int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      if (bit_ / 8 >= size_) {
        spent_ = true;
        return 0;
      }
      value = value << 1 | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
    }
    return value;
  }
  bool Spent() const { return spent_; }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t bit_;
  bool spent_ = false;
};

// The length of an MPEG-4 descriptor (up to four 7-bit groups) at Pos, which
// moves past it; false when the bytes end first.
bool DescriptorLength(const std::uint8_t* b, std::size_t size, std::size_t& pos, unsigned& length) {
  length = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= size) return false;
    const unsigned char c = b[pos++];
    length = length << 7 | (c & 0x7Fu);
    if ((c & 0x80u) == 0) return true;
  }
  return true;
}

// The AudioSpecificConfig's channel configuration in an "esds" body at Pos.
int ChannelsFromEsds(const std::uint8_t* b, std::size_t size, std::size_t pos) {
  unsigned length = 0;
  pos += 4;  // version and flags
  if (pos >= size || b[pos++] != 0x03 || !DescriptorLength(b, size, pos, length)) return 0;
  if (pos + 3 > size) return 0;
  const unsigned char flags = b[pos + 2];
  pos += 3;
  if (flags & 0x80) pos += 2;
  if (flags & 0x40 && pos < size) pos += 1 + static_cast<std::size_t>(b[pos]);
  if (flags & 0x20) pos += 2;
  if (pos >= size || b[pos++] != 0x04 || !DescriptorLength(b, size, pos, length)) return 0;
  pos += 13;  // object type, stream type, buffer size, bit rates
  if (pos >= size || b[pos++] != 0x05 || !DescriptorLength(b, size, pos, length)) return 0;
  BitReader bits(b, size, pos);
  if (bits.Read(5) == 31) bits.Read(6);
  if (bits.Read(4) == 15) bits.Read(24);
  const unsigned config = bits.Read(4);
  if (bits.Spent() || config == 0 || config > 7) return 0;
  return config == 7 ? 8 : static_cast<int>(config);
}

// One box: where its contents begin and end.
struct Box {
  long long body = 0;
  long long end = 0;
};

// The boxes of Type between Begin and End, in file order; a broken size ends
// the walk.
std::vector<Box> Children(TagLib::File& file, long long begin, long long end, const char* type) {
  std::vector<Box> found;
  for (long long pos = begin; pos + 8 <= end;) {
    file.seek(pos);
    const TagLib::ByteVector head = file.readBlock(16);
    if (head.size() < 8) break;
    long long size = head.toUInt(0U, true);
    long long headSize = 8;
    if (size == 1) {
      if (head.size() < 16) break;
      size = head.toLongLong(8U, true);
      headSize = 16;
    } else if (size == 0) {
      size = end - pos;
    }
    if (size < headSize || pos + size > end) break;
    if (head.mid(4, 4) == type) found.push_back({pos + headSize, pos + size});
    pos += size;
  }
  return found;
}

std::vector<Box> Path(TagLib::File& file, Box from, std::initializer_list<const char*> types) {
  std::vector<Box> level = {from};
  for (const char* type : types) {
    std::vector<Box> next;
    for (const Box& box : level) {
      const std::vector<Box> children = Children(file, box.body, box.end, type);
      next.insert(next.end(), children.begin(), children.end());
    }
    level = next;
  }
  return level;
}

TagLib::ByteVector Body(TagLib::File& file, const Box& box) {
  const long long size = box.end - box.body;
  if (size <= 0 || size > (1 << 20)) return {};
  file.seek(box.body);
  return file.readBlock(static_cast<unsigned long>(size));
}

}  // namespace

int ChannelsOfSampleDescription(const std::uint8_t* body, std::size_t size) {
  static const std::uint8_t kEsds[] = {'e', 's', 'd', 's'};
  const std::uint8_t* end = body + size;
  const std::uint8_t* esds = std::search(body, end, std::begin(kEsds), std::end(kEsds));
  if (esds == end) return 0;
  return ChannelsFromEsds(body, size, static_cast<std::size_t>(esds - body) + 4);
}

int ConfiguredChannels(TagLib::MP4::File& file) {
  const Box whole{0, static_cast<long long>(file.length())};
  for (const Box& trak : Path(file, whole, {"moov", "trak"})) {
    const std::vector<Box> handler = Path(file, trak, {"mdia", "hdlr"});
    if (handler.empty()) continue;
    const TagLib::ByteVector hdlr = Body(file, handler.front());
    if (hdlr.size() < 12 || hdlr.mid(8, 4) != "soun") continue;
    const std::vector<Box> stsd = Path(file, trak, {"mdia", "minf", "stbl", "stsd"});
    if (stsd.empty()) return 0;
    const TagLib::ByteVector entries = Body(file, stsd.front());
    return ChannelsOfSampleDescription(reinterpret_cast<const std::uint8_t*>(entries.data()), entries.size());
  }
  return 0;
}

}  // namespace mp4read
