#pragma once
// Boxes ("atoms") of an MP4 file held in memory, and the numbers inside them.
// Every read is bounded by the bytes held: a number that runs past the end is
// made of the bytes there are (as TagLib reads it), a box never reaches past
// the limit it is found within (its parent, but for the way to the items, see
// mp4_items.h), and a broken size ends the walk of its parent. A file cut short
// leaves boxes that end past the bytes held; they are read as far as they go.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mp4read {

// Bytes the reader holds, or a part of them.
struct Bytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;

  std::string_view View() const { return {reinterpret_cast<const char*>(data), size}; }
};

// ---- numbers, big-endian, as TagLib's ByteVector reads them -------------------------
std::uint32_t UIntAt(Bytes b, std::size_t pos);
std::uint64_t LongLongAt(Bytes b, std::size_t pos);
std::int16_t ShortAt(Bytes b, std::size_t pos);
// The byte at Pos; 0 past the end.
std::uint8_t ByteAt(Bytes b, std::size_t pos);
// True when Pattern stands at Pos in full.
bool ContainsAt(Bytes b, std::size_t pos, std::string_view pattern);
// Length bytes from Pos, both clamped to the end.
Bytes Mid(Bytes b, std::size_t pos, std::size_t length);

// A four-character box type as a number ("moov" -> 0x6D6F6F76).
constexpr std::uint32_t FourCc(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// ---- boxes ---------------------------------------------------------------------------
// A box inside the bytes held: offsets from their start.
struct Box {
  std::uint32_t type = 0;
  std::size_t begin = 0;  // the size field
  std::size_t body = 0;   // past the 8- or 16-byte header
  std::size_t end = 0;    // as the size says, which may lie past the bytes held

  // The whole box, header included, and its contents: as much as is held.
  Bytes Whole(Bytes held) const { return Mid(held, begin, end - begin); }
  Bytes Contents(Bytes held) const { return Mid(held, body, end - body); }
};

// The box at Pos that must end by Limit (its parent's end): size 0 runs to
// Limit or to the end of the bytes held, whichever comes first; size 1 takes
// the 64-bit size that follows. False when the header is
// not held in full, the size is below the header's or the box runs past Limit.
bool BoxAt(Bytes held, std::size_t pos, std::size_t limit, Box& box);

// The boxes that hold boxes, as TagLib walks them.
bool IsContainer(std::uint32_t type);

// Whether a box cut short by the end of the bytes held can be read as TagLib
// reads it: when the cut falls in its last box that holds no boxes, through
// last children only, no box header is missing. A whole box can always be
// read.
bool CutIsReadable(Bytes held, const Box& box);

// Where the children of Parent begin: after the version and flags of "meta"
// (unless it lacks them, as some writers do) and after the entry count of
// "stsd".
std::size_t ChildrenBegin(Bytes held, const Box& parent);

// The first child of Parent of Type; false when there is none.
bool FindChild(Bytes held, const Box& parent, std::uint32_t type, Box& child);

// Calls Visit(child) for each child of Parent in order while it returns true.
template <typename Visit>
void ForEachChild(Bytes held, const Box& parent, Visit&& visit) {
  Box child;
  for (std::size_t pos = ChildrenBegin(held, parent); pos < parent.end && BoxAt(held, pos, parent.end, child);
       pos = child.end) {
    if (!visit(child)) return;
  }
}

}  // namespace mp4read
