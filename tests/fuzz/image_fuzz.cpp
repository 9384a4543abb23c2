// libFuzzer target: picture bytes (album art, station logos) decoded with the
// size limit, whole or to be shown small, and resampled as the thumbnails and
// panels do.
#include "platform/image/image_codec.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t first = input.Byte();
  const int side = 1 + (first & 0x7F) % 96;  // thumbnails and panels are small; larger only slows the run
  const bool toShow = (first & 0x80) != 0;
  QString refusal;
  const QImage picture =
      toShow ? platform::image::DecodeImageToShow(input.Rest(), QSize(side, side), 64, nullptr, &refusal)
             : platform::image::DecodeImage(input.Rest(), 64, &refusal);
  if (picture.isNull()) return 0;
  if (!refusal.isEmpty()) __builtin_trap();  // a picture refused is not decoded
  for (const QSize target : {QSize(side, side), QSize(side, 1 + side / 3)}) {
    const QImage resampled = platform::image::ResampleLanczos3(picture, target);
    if (!resampled.isNull() && resampled.size() != target) __builtin_trap();
  }
  return 0;
}
