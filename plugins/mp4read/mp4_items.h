#pragma once
// The metadata items of a movie box ("moov/udta/meta/ilst"), as the getters
// answer for them: each item's first value, and the first item of a key when
// a key comes twice. The boxes on the way to the list are found as TagLib
// finds them, and as their sizes say where TagLib's walk fails
// (FindListedChild, mp4_atoms.h); an item whose size runs past the list is
// read as far as its size says. Past an item whose size is broken (past the
// list, 0, or below its header's) the walk goes on after the values the item
// holds, where TagLib ends it: damage never costs an item TagLib would read.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/mp4read/mp4_atoms.h"

namespace mp4read {

struct FreeFormItem {
  std::string key;       // "----:owner:name"
  std::u16string order;  // the key in UTF-16, which orders the list
  std::string value;     // the first value: a text, or the bytes as they stand
};

struct ItemList {
  // The first texts of the text items the plug-in reads, by box type.
  std::vector<std::pair<std::uint32_t, std::string>> texts;
  std::optional<std::pair<std::uint16_t, std::uint16_t>> track;
  std::optional<std::pair<std::uint16_t, std::uint16_t>> disk;
  std::optional<bool> compilation;
  // The pictures, within the bytes held.
  std::vector<Bytes> covers;
  // Ordered by key.
  std::vector<FreeFormItem> freeForms;

  const std::string* Text(std::uint32_t type) const;
};

// The items of the first "udta/meta/ilst" in Movie; none when it has none.
ItemList ReadItems(Bytes held, const Box& movie);

}  // namespace mp4read
