#include "platform/wma/asf_empty_texts.h"

#include <cstdint>

#include "platform/wma/asf_header.h"

namespace platform::wma {

namespace {

constexpr qsizetype kObjectHead = 24;  // GUID, 64-bit size
constexpr qsizetype kLengths = 10;     // five 16-bit text lengths

std::uint64_t Le(const char* p, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

void PutLe(char* p, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}

}  // namespace

QByteArray WithoutEmptyTexts(const QByteArray& header, const std::array<bool, 5>& keep) {
  std::size_t at = 0, size = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(header.constData());
  if (!FindContentDescription(data, static_cast<std::size_t>(header.size()), at, size)) return header;
  const qsizetype begin = static_cast<qsizetype>(at), objectSize = static_cast<qsizetype>(size);
  if (objectSize < kObjectHead + kLengths) return header;
  const char* body = header.constData() + begin + kObjectHead;
  QByteArray lengths, texts;
  qsizetype read = kLengths;
  bool dropped = false;
  for (int i = 0; i < 5; ++i) {
    const qsizetype length = static_cast<qsizetype>(Le(body + 2 * i, 2));
    if (length > objectSize - kObjectHead - read) return header;
    const bool empty = length == 2 && body[read] == 0 && body[read + 1] == 0;
    const qsizetype kept = empty && !keep[static_cast<std::size_t>(i)] ? 0 : length;
    dropped = dropped || kept != length;
    char field[2];
    PutLe(field, static_cast<std::uint64_t>(kept), 2);
    lengths.append(field, 2);
    texts.append(body + read, kept);
    read += length;
  }
  if (!dropped) return header;
  // Whatever follows the texts in the object stays after them.
  const QByteArray rest(body + read, objectSize - kObjectHead - read);
  QByteArray object = header.mid(begin, kObjectHead) + lengths + texts + rest;
  PutLe(object.data() + 16, static_cast<std::uint64_t>(object.size()), 8);
  QByteArray out = header.left(begin) + object + header.mid(begin + objectSize);
  PutLe(out.data() + 16, static_cast<std::uint64_t>(out.size()), 8);
  return out;
}

}  // namespace platform::wma
