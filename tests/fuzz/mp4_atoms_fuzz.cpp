// libFuzzer target: MP4 bytes through the plug-in's own atom parser: the
// boxes in memory (items and stream values of every movie box), and the same
// bytes as a file through the reader the plug-in opens, every getter asked.
#include <cstring>

#include "plugins/mp4read/mp4_items.h"
#include "plugins/mp4read/mp4_stream_values.h"
#include "plugins/mp4read/mp4read_reader.h"
#include "tests/fuzz/fuzz_input.h"

// Two passes over the same bytes. The first walks the top-level boxes in memory and sends each
// moov box to ReadItems and ReadStreamValues. The second writes the bytes to a scratch file, opens
// it with Mp4Reader, and calls every getter on it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mp4read;
  const Bytes held{data, size};
  std::size_t pos = 0;
  Box box;
  // BoxAt fills box from offset pos within the input's size. The walk ends when BoxAt fails or pos
  // reaches the end.
  while (pos < size && BoxAt(held, pos, size, box)) {
    if (box.type == FourCc("moov")) {
      const ItemList items = ReadItems(held, box);
      for (const Bytes& cover : items.covers) {
        // A cover with bytes must point inside the input buffer, so a span running past data +
        // size traps. Empty covers are not checked.
        if (cover.size > 0 && (cover.data < data || cover.data + cover.size > data + size)) __builtin_trap();
      }
      ReadStreamValues(held, box, [] { return std::uint64_t(1000); });
    }
    // A box whose end does not move past pos would keep the walk on the same offset forever, so
    // the walk stops there.
    if (box.end <= pos) break;
    pos = box.end;
  }

  // The scratch file is static, so every run rewrites the same file. Write returns its path,
  // converted here to the local 8-bit form that Open takes.
  static fuzz::ScratchFile scratch(QStringLiteral(".m4a"));
  const QByteArray path = scratch.Write(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).toLocal8Bit();
  const std::unique_ptr<Mp4Reader> reader = Mp4Reader::Open(path.constData());
  // Open returns null for a file it does not accept, and then there is nothing more to ask.
  if (!reader) return 0;
  reader->Milliseconds();
  reader->BitRate();
  reader->SampleRate();
  reader->Channels();
  for (const char* key :
       {"\251nam", "\251ART", "\251alb", "\251gen", "gnre", "\251day", "aART", "\251wrt", "\251cmt"}) {
    char* text = nullptr;
    // strlen walks the returned text to its terminator, so every byte the reader hands back is
    // touched.
    if (reader->GetText(key, &text) && text != nullptr) (void)std::strlen(text);
  }
  std::uint16_t first = 0, second = 0;
  reader->GetPair("trkn", &first, &second);
  reader->GetPair("disk", &first, &second);
  std::uint8_t compilation = 0;
  reader->GetCompilation(&compilation);
  // At most 8 covers are read, however many the reader reports.
  for (std::uint32_t i = 0; i < reader->CoverArtCount() && i < 8; ++i) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (reader->GetCoverArt(i, &bytes, &length) && length > 0) {
      volatile std::uint8_t sum = 0;
      // This reads every 97th byte from offset 0, so a length of 200 reads offsets 0, 97 and 194.
      // A length larger than the real buffer therefore touches memory past it, and volatile keeps
      // the reads from being dropped.
      for (std::uint32_t k = 0; k < length; k += 97) sum = sum + bytes[k];
    }
  }
  std::uint8_t* value = nullptr;
  std::uint32_t length = 0;
  // One free-form lookup passes null as the second argument and the other passes a name, so both
  // paths are exercised.
  reader->GetFreeForm("iTunNORM", nullptr, &value, &length);
  reader->GetFreeForm("MOOD", "com.apple.iTunes", &value, &length);
  return 0;
}
