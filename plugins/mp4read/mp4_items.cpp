#include "plugins/mp4read/mp4_items.h"

#include <algorithm>
#include <cstdint>

#include "plugins/mp4read/mp4_genres.h"
#include "plugins/mp4read/mp4_text.h"

namespace mp4read {

namespace {

constexpr std::uint32_t kAnyType = 0xFFFFFFFFu;
constexpr std::uint32_t kUtf8 = 1;
const std::uint32_t kTextItems[] = {FourCc("\251nam"), FourCc("\251ART"), FourCc("\251alb"), FourCc("aART"),
                                    FourCc("\251grp"), FourCc("\251cmt"), FourCc("\251wrt"), FourCc("\251gen"),
                                    FourCc("\251day"), FourCc("\251lyr")};

struct Value {
  std::uint32_t type;
  Bytes bytes;
};

// The values of an item's body: its "data" boxes (type, locale, payload),
// after "mean" and "name" in a free-form item. A box that is too short or of
// another kind ends the list; a data box shorter than its header takes the
// rest of the body, and one longer than the body what is there.
std::vector<Value> Values(Bytes body, std::uint32_t wantedType, bool freeForm) {
  std::vector<Value> values;
  std::size_t pos = 0;
  for (int index = 0; pos < body.size; ++index) {
    const std::int32_t length = static_cast<std::int32_t>(UIntAt(body, pos));
    if (length < 12) break;
    const std::uint32_t type = UIntAt(body, pos + 8);
    if (freeForm && index < 2) {
      if (!ContainsAt(body, pos + 4, index == 0 ? "mean" : "name")) break;
      values.push_back({type, Mid(body, pos + 12, static_cast<std::uint32_t>(length - 12))});
    } else {
      if (!ContainsAt(body, pos + 4, "data")) break;
      if (wantedType == kAnyType || type == wantedType)
        values.push_back({type, Mid(body, pos + 16, static_cast<std::uint32_t>(length - 16))});
    }
    pos += static_cast<std::size_t>(length);
  }
  return values;
}

bool IsPicture(std::uint32_t type) {
  return type == 13 || type == 14 || type == 27 || type == 12 || type == 0;  // JPEG, PNG, BMP, GIF, implicit
}

std::pair<std::uint16_t, std::uint16_t> PairOf(Bytes b) {
  return {static_cast<std::uint16_t>(ShortAt(b, 2)), static_cast<std::uint16_t>(ShortAt(b, 4))};
}

class ItemReader {
 public:
  explicit ItemReader(ItemList& list) : list_(list) {}

  void Read(std::uint32_t type, Bytes body) {
    if (type == FourCc("----")) {
      FreeForm(body);
    } else if (type == FourCc("trkn") || type == FourCc("disk")) {
      auto& pair = type == FourCc("trkn") ? list_.track : list_.disk;
      const std::vector<Value> values = Values(body, kAnyType, false);
      if (!values.empty() && !pair) pair = PairOf(values.front().bytes);
    } else if (type == FourCc("cpil")) {
      const std::vector<Value> values = Values(body, kAnyType, false);
      if (!values.empty() && !list_.compilation)
        list_.compilation = values.front().bytes.size > 0 && values.front().bytes.data[0] != 0;
    } else if (type == FourCc("gnre")) {
      // An ID3v1 genre number plus one, read as the genre's name.
      const std::vector<Value> values = Values(body, kAnyType, false);
      const int number = values.empty() ? 0 : ShortAt(values.front().bytes, 0);
      if (number > 0) AddText(FourCc("\251gen"), std::string(GenreName(number - 1)));
    } else if (type == FourCc("covr")) {
      if (covered_) return;
      for (const Value& value : Values(body, kAnyType, false))
        if (IsPicture(value.type)) list_.covers.push_back(value.bytes);
      covered_ = !list_.covers.empty();
    } else if (std::find(std::begin(kTextItems), std::end(kTextItems), type) != std::end(kTextItems)) {
      const std::vector<Value> values = Values(body, kUtf8, false);
      if (!values.empty()) AddText(type, ItemText(values.front().bytes.View()));
    }
  }

 private:
  void AddText(std::uint32_t type, std::string text) {
    if (list_.Text(type) == nullptr) list_.texts.emplace_back(type, std::move(text));
  }

  void FreeForm(Bytes body) {
    const std::vector<Value> values = Values(body, kAnyType, true);
    if (values.size() < 3) return;
    FreeFormItem item;
    item.key = "----:" + ItemText(values[0].bytes.View()) + ":" + ItemText(values[1].bytes.View());
    for (const FreeFormItem& known : list_.freeForms)
      if (known.key == item.key) return;
    // The first value's type tells whether every value is a text.
    const Value& first = values[2];
    item.value = first.type == kUtf8 ? ItemText(first.bytes.View()) : std::string(first.bytes.View());
    item.order = Utf16Of(item.key);
    list_.freeForms.push_back(std::move(item));
  }

  ItemList& list_;
  bool covered_ = false;
};

// Where the whole value boxes ("mean", "name", "data") from Pos on end before
// Limit: past a damaged item, the next one starts there.
std::size_t ValuesEnd(Bytes held, std::size_t pos, std::size_t limit) {
  while (pos < limit && limit - pos >= 12) {
    const std::uint32_t length = UIntAt(held, pos);
    if (length < 12 || length > limit - pos) break;
    if (!ContainsAt(held, pos + 4, "data") && !ContainsAt(held, pos + 4, "mean") && !ContainsAt(held, pos + 4, "name"))
      break;
    pos += length;
  }
  return pos;
}

// How far an item's body reaches as TagLib reads it: from 8 bytes in to where
// its size says, whatever its parent; a size of 0 runs to the end of the
// bytes held. A size below the header's (which TagLib refuses with the whole
// file) is taken to run to End.
std::size_t TagLibItemEnd(Bytes held, std::size_t pos, std::size_t end) {
  std::uint64_t size = UIntAt(held, pos);
  if (size == 1) size = LongLongAt(held, pos + 8);
  if (size == 0 || size > held.size - pos) return held.size;
  return size < 8 ? end : pos + static_cast<std::size_t>(size);
}

}  // namespace

const std::string* ItemList::Text(std::uint32_t type) const {
  for (const auto& [key, text] : texts)
    if (key == type) return &text;
  return nullptr;
}

ItemList ReadItems(Bytes held, const Box& movie) {
  ItemList list;
  Box udta, meta, ilst;
  if (!FindListedChild(held, movie, FourCc("udta"), udta) || !FindListedChild(held, udta, FourCc("meta"), meta) ||
      !FindListedChild(held, meta, FourCc("ilst"), ilst))
    return list;
  ItemReader reader(list);
  // As TagLib walks a list: while an item starts before its end, whether or
  // not the item's own header or body reaches past it.
  const std::size_t end = std::min(ilst.end, held.size);
  for (std::size_t pos = ChildrenBegin(held, ilst); pos < ilst.end && pos <= held.size && held.size - pos >= 8;) {
    // An item's body starts 8 bytes in, whatever its header's size.
    Box item;
    if (UIntAt(held, pos) != 0 && BoxAt(held, pos, ilst.end, item)) {
      reader.Read(item.type, Mid(held, item.begin + 8, item.end - item.begin - 8));
      pos = item.end;
      continue;
    }
    // A size that runs past the list, to the end or below the header: the
    // item is read as TagLib reads it, and the walk goes on after its values,
    // where the next item starts unless they too are damaged.
    reader.Read(UIntAt(held, pos + 4), Mid(held, pos + 8, TagLibItemEnd(held, pos, std::max(end, pos + 8)) - pos - 8));
    const std::size_t next = ValuesEnd(held, pos + 8, end);
    if (next == pos + 8) break;
    pos = next;
  }
  std::sort(list.freeForms.begin(), list.freeForms.end(),
            [](const FreeFormItem& a, const FreeFormItem& b) { return a.order < b.order; });
  return list;
}

}  // namespace mp4read
