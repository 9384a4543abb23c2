/*
 * Holds 32-bit integers and calls OnChange after each change. The streamed form is a list tag,
 * then one tagged little-endian value per item in the narrowest of one, two or four bytes, then a
 * null tag. The reader parses into a scratch vector first, so bad bytes leave the list as it was.
 */
#include "core/integer_list.h"

#include <algorithm>

namespace core {

namespace {
// Value tags of the binary component stream.
constexpr char kValueNull = 0;  // closes a list
constexpr char kValueList = 1;
constexpr char kValueInt8 = 2;
constexpr char kValueInt16 = 3;
constexpr char kValueInt32 = 4;

void AppendLittleEndian(QByteArray& out, std::int32_t value, int bytes) {
  const auto raw = static_cast<std::uint32_t>(value);
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((raw >> (8 * i)) & 0xFF));
}
}  // namespace

void TIntegerList::Changed() {
  if (OnChange) OnChange(this);
}

void TIntegerList::Add(std::int32_t item) {
  items_.push_back(item);
  Changed();
}

void TIntegerList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TIntegerList::Delete(int index) {
  items_.erase(items_.begin() + index);
  Changed();
}

void TIntegerList::SetItem(int index, std::int32_t value) {
  std::int32_t& slot = items_[static_cast<std::size_t>(index)];
  if (slot == value) return;
  slot = value;
  Changed();
}

void TIntegerList::Copy(const TIntegerList& list) {
  // A copy of itself must not read the items it has just cleared.
  const std::vector<std::int32_t> source = list.items_;
  Clear();
  for (std::int32_t item : source) Add(item);
}

int TIntegerList::IndexOf(std::int32_t item) const {
  // Scanning from the end makes the last duplicate win: in [5, 7, 5], IndexOf(5) gives 2.
  for (int i = Count() - 1; i >= 0; --i) {
    if (items_[static_cast<std::size_t>(i)] == item) return i;
  }
  return -1;
}

bool TIntegerList::ContainsMatch(const TIntegerList& list) const {
  // Each item of List is searched linearly in this list; an empty List gives false.
  return std::any_of(list.items_.begin(), list.items_.end(), [this](std::int32_t item) {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
  });
}

QByteArray TIntegerList::WriteIntegers() const {
  QByteArray out;
  out.append(kValueList);
  for (std::int32_t item : items_) {
    // The smallest integer value that holds the item, as the stream writer does.
    if (item >= -128 && item <= 127) {
      out.append(kValueInt8);
      AppendLittleEndian(out, item, 1);
    } else if (item >= -32768 && item <= 32767) {
      out.append(kValueInt16);
      AppendLittleEndian(out, item, 2);
    } else {
      out.append(kValueInt32);
      AppendLittleEndian(out, item, 4);
    }
  }
  out.append(kValueNull);
  return out;
}

bool TIntegerList::ReadIntegers(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes[0] != kValueList) return false;
  std::vector<std::int32_t> items;
  qsizetype at = 1;
  for (;;) {
    if (at >= bytes.size()) return false;  // no list end
    const char tag = bytes[at++];
    if (tag == kValueNull) break;
    int width = 0;
    if (tag == kValueInt8) width = 1;
    else if (tag == kValueInt16) width = 2;
    else if (tag == kValueInt32) width = 4;
    else return false;
    if (at + width > bytes.size()) return false;
    std::uint32_t raw = 0;
    for (int i = 0; i < width; ++i) raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += width;
    // Sign-extend from the stored width.
    const int shift = 32 - 8 * width;
    // Example: two bytes 0xFF 0x80 read as raw 0x80FF with a shift of 16. 0x80FF0000 shifted back
    // right gives -32513.
    items.push_back(static_cast<std::int32_t>(raw << shift) >> shift);
  }
  // OnChange fires once for the clear (when the list had items) and once for each item added.
  Clear();
  for (std::int32_t item : items) Add(item);
  return true;
}

}  // namespace core
