/*
 * Implements the bounded big-endian reads and the box walks that the header declares. Every number
 * goes through NumberAt, so a read that runs off the held bytes shrinks instead of overrunning.
 * BoxAt turns a header into a Box, and ListedChildAt relaxes its limit to the parent's. WalkAt
 * recurses through containers and gives both WalkEnd and TagLibGivesUp. FindListedChild runs
 * ForEachListedChild over the two walks in turn.
 */
#include "plugins/mp4read/mp4_atoms.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace mp4read {

namespace {

// Count bytes from Pos (fewer at the end), most significant first.
std::uint64_t NumberAt(Bytes b, std::size_t pos, std::size_t count) {
  if (pos >= b.size) return 0;
  // With 2 bytes left and Count 4, the value is made of those 2 bytes alone: 0x12 0x34 gives
  // 0x1234, not 0x12340000.
  count = std::min(count, b.size - pos);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value << 8 | b.data[pos + i];
  return value;
}

}  // namespace

std::uint32_t UIntAt(Bytes b, std::size_t pos) { return static_cast<std::uint32_t>(NumberAt(b, pos, 4)); }

std::uint64_t LongLongAt(Bytes b, std::size_t pos) { return NumberAt(b, pos, 8); }

std::int16_t ShortAt(Bytes b, std::size_t pos) {
  // Going through uint16_t keeps just the 16 bits before the signed cast, so 0xFFFE reads as -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(NumberAt(b, pos, 2)));
}

std::uint8_t ByteAt(Bytes b, std::size_t pos) { return pos < b.size ? b.data[pos] : 0; }

bool ContainsAt(Bytes b, std::size_t pos, std::string_view pattern) {
  // Checking Pos against the size first keeps b.size - pos from wrapping round.
  return pos <= b.size && pattern.size() <= b.size - pos &&
         std::memcmp(b.data + pos, pattern.data(), pattern.size()) == 0;
}

Bytes Mid(Bytes b, std::size_t pos, std::size_t length) {
  pos = std::min(pos, b.size);
  return {b.data + pos, std::min(length, b.size - pos)};
}

bool BoxAt(Bytes held, std::size_t pos, std::size_t limit, Box& box) {
  // Each bound is tested as a difference, so no sum overflows when Limit is SIZE_MAX.
  if (pos > limit || limit - pos < 8 || pos > held.size || held.size - pos < 8) return false;
  std::uint64_t size = UIntAt(held, pos);
  std::size_t header = 8;
  if (size == 1) {
    if (limit - pos < 16 || held.size - pos < 16) return false;
    size = LongLongAt(held, pos + 8);
    header = 16;
  } else if (size == 0) {
    size = std::min(limit, held.size) - pos;  // to the end of the parent, or of the file when that comes first
  }
  // Example: Pos 100, Limit 200 and size 120 fail, since 120 exceeds the 100 bytes left before
  // Limit.
  if (size < header || size > limit - pos) return false;
  box.type = UIntAt(held, pos + 4);
  box.begin = pos;
  box.body = pos + header;
  box.end = pos + static_cast<std::size_t>(size);
  return true;
}

bool IsContainer(std::uint32_t type) {
  static const std::uint32_t kContainers[] = {FourCc("moov"), FourCc("udta"), FourCc("mdia"), FourCc("meta"),
                                              FourCc("ilst"), FourCc("stbl"), FourCc("minf"), FourCc("moof"),
                                              FourCc("traf"), FourCc("trak"), FourCc("stsd")};
  return std::find(std::begin(kContainers), std::end(kContainers), type) != std::end(kContainers);
}

std::size_t ChildrenBegin(Bytes held, const Box& parent) {
  // Skips the 4-byte version and flags, then the 4-byte entry count.
  if (parent.type == FourCc("stsd")) return parent.body + 8;
  if (parent.type != FourCc("meta")) return parent.body;
  // Some writers leave out the version and flags: then a child's type stands
  // where the first child's would without them.
  for (const char* first : {"hdlr", "ilst", "mhdr", "ctry", "lang"}) {
    // The four bytes at Body + 4 are where a child starting at Body would keep its type.
    if (ContainsAt(held, parent.body + 4, first)) return parent.body;
  }
  return parent.body + 4;
}

bool ListedChildAt(Bytes held, std::size_t pos, const Box& parent, Box& child) {
  // The second try, with no limit, admits a child whose size runs past Parent's end, as TagLib
  // lists it.
  return BoxAt(held, pos, parent.end, child) || BoxAt(held, pos, SIZE_MAX, child);
}

namespace {

constexpr int kDeepestWalk = 16;

struct WalkResult {
  std::size_t end;
  bool gaveUp;
};

WalkResult WalkAt(Bytes held, const Box& box, int depth) {
  // At depth 16 the walk stops descending and treats the box as having no children.
  if (!IsContainer(box.type) || depth == kDeepestWalk) return {box.end, false};
  // TagLib's position after the children. Past a child it cannot read it
  // gives up on the rest of the file; here the child ends its parent.
  WalkResult result{ChildrenBegin(held, box), false};
  Box child;
  while (result.end < box.end) {
    if (!ListedChildAt(held, result.end, box, child)) {
      result.gaveUp = true;
      break;
    }
    const WalkResult inner = WalkAt(held, child, depth + 1);
    // The next child starts where this one's walk ended, which may lie past Box's end; that ends
    // the loop.
    result = {inner.end, result.gaveUp || inner.gaveUp};
  }
  // A walk that stopped short, after giving up or reaching no further, still resumes at Box's own
  // end.
  result.end = std::max(result.end, box.end);
  return result;
}

}  // namespace

std::size_t WalkEnd(Bytes held, const Box& box) { return WalkAt(held, box, 0).end; }

bool TagLibGivesUp(Bytes held, const Box& box) { return WalkAt(held, box, 0).gaveUp; }

bool FindListedChild(Bytes held, const Box& parent, std::uint32_t type, Box& child) {
  // TagLib's walk goes first, so when it finds a child that child is the one returned.
  for (const Walk walk : {Walk::kAsTagLib, Walk::kBySize}) {
    bool found = false;
    ForEachListedChild(held, parent, walk, [&](const Box& each) {
      if (each.type != type) return true;
      child = each;
      found = true;
      return false;
    });
    if (found) return true;
  }
  return false;
}

}  // namespace mp4read
