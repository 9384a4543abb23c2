// libFuzzer target: picture bytes (album art, station logos) decoded with the
// size limit and resampled as the thumbnails and panels do.
#include "platform/image/image_codec.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const int side = 1 + input.Byte() % 96;  // thumbnails and panels are small; larger only slows the run
  const QImage picture = platform::image::DecodeImage(input.Rest(), 64);
  if (picture.isNull()) return 0;
  for (const QSize target : {QSize(side, side), QSize(side, 1 + side / 3)}) {
    const QImage resampled = platform::image::ResampleLanczos3(picture, target);
    if (!resampled.isNull() && resampled.size() != target) __builtin_trap();
  }
  return 0;
}
