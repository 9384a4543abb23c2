#pragma once
// Boxes ("atoms") of an MP4 file held in memory, and the numbers inside them.
// Every read is bounded by the bytes held: a number that runs past the end is
// made of the bytes there are (as TagLib reads it), a box is read no further
// than the bytes held, and a broken size ends the walk of its parent. A box
// whose size runs past its parent is listed as TagLib lists it (see below).
// A file cut short leaves boxes that end past the bytes held; they are read
// as far as they go.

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

// Where the children of Parent begin: after the version and flags of "meta"
// (unless it lacks them, as some writers do) and after the entry count of
// "stsd".
std::size_t ChildrenBegin(Bytes held, const Box& parent);

// ---- children, listed as TagLib lists them -----------------------------------------
// TagLib walks a box's children while one starts before the box's end,
// whatever its own size says: a child that runs past its parent is listed all
// the same, as the parent's last, and the walk of the parent's parent goes on
// where that child ended (WalkEnd), not where the parent's size says. That
// is right where a box grew and its parents' sizes were left as they were,
// and lands in rubbish where a size alone was grown; stepping by the sizes
// is right in the second case. A search looks both ways (FindListedChild),
// TagLib's first, so that it finds what TagLib finds, and more.
enum class Walk { kAsTagLib, kBySize };

// The child of Parent at Pos: inside Parent, or running past its end (as far
// as its size says); false when its header is not held in full or its size
// is below its header's.
bool ListedChildAt(Bytes held, std::size_t pos, const Box& parent, Box& child);

// Where TagLib's walk goes on after Box: its end, or where the walk of its
// children ended when that lies further (a child running past it, or a
// "stsd" too short for its entry count). Followed 16 boxes deep at most.
std::size_t WalkEnd(Bytes held, const Box& box);

// Whether TagLib's walk through Box meets a child it cannot read: a header
// not held in full where a child should start (as where a file was cut
// short), or a size below a header's. TagLib refuses the whole file then.
bool TagLibGivesUp(Bytes held, const Box& box);

// Calls Visit(child) for each child of Parent as Walk lists them, while it
// returns true.
template <typename Visit>
void ForEachListedChild(Bytes held, const Box& parent, Walk walk, Visit&& visit) {
  Box child;
  for (std::size_t pos = ChildrenBegin(held, parent); pos < parent.end && ListedChildAt(held, pos, parent, child);
       pos = walk == Walk::kAsTagLib ? WalkEnd(held, child) : child.end) {
    if (!visit(child)) return;
  }
}

// The first child of Parent of Type as TagLib lists them, else as the sizes
// list them; false when neither walk meets one.
bool FindListedChild(Bytes held, const Box& parent, std::uint32_t type, Box& child);

}  // namespace mp4read
