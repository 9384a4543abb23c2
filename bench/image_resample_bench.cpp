// Lanczos-3 resampling of album art: a camera-size cover to a panel thumbnail,
// and the thumbnail's JPEG encoding, the two steps every new album pays for.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>
#include <cstring>

#include "platform/image/image_codec.h"

namespace {

QImage cover(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255);
  }
  return image;
}

void BM_ResampleCover(benchmark::State& state) {
  const QImage source = cover(static_cast<int>(state.range(0)));
  const QSize target(static_cast<int>(state.range(1)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::image::ResampleLanczos3(source, target));
}
BENCHMARK(BM_ResampleCover)->Args({500, 150})->Args({1500, 150})->Args({3000, 300})->Unit(benchmark::kMillisecond);

// A picture from a hostile file: a strip of 1 x N pixels (a 2 KB PNG holds a
// million) to the thumbnail's square; the long side is shrunk first.
void BM_ResampleStrip(benchmark::State& state) {
  QImage strip(1, static_cast<int>(state.range(0)), QImage::Format_RGB32);
  for (int y = 0; y < strip.height(); ++y) strip.setPixel(0, y, qRgb(y & 255, 0, 0));
  for (auto _ : state) benchmark::DoNotOptimize(platform::image::ResampleLanczos3(strip, QSize(150, 150)));
}
BENCHMARK(BM_ResampleStrip)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A damaged embedded cover as the scan's thumbnail workers meet it: the
// bytes decoded, then resampled to the thumbnail. A 16 x 63,500 JPEG (under
// a kilobyte) and a 1 x 1,000,000 PNG (2 KB); the cost should be the
// decode's and little more.
QByteArray damagedCover(int width, int height, const char* format) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = qRgb(90, 40, 200);
  }
  return std::strcmp(format, "JPEG") == 0 ? platform::image::EncodeJpeg(picture, 75)
                                           : platform::image::EncodePng(picture);
}

void BM_DamagedCoverDecodeOnly(benchmark::State& state, int width, int height, const char* format) {
  const QByteArray bytes = damagedCover(width, height, format);
  for (auto _ : state) benchmark::DoNotOptimize(platform::image::DecodeImage(bytes));
}
BENCHMARK_CAPTURE(BM_DamagedCoverDecodeOnly, jpeg_16x63500, 16, 63'500, "JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamagedCoverDecodeOnly, png_1x1000000, 1, 1'000'000, "PNG")->Unit(benchmark::kMillisecond);

void BM_DamagedCoverThumbnail(benchmark::State& state, int width, int height, const char* format) {
  const QByteArray bytes = damagedCover(width, height, format);
  for (auto _ : state) {
    const QImage picture = platform::image::DecodeImage(bytes);
    benchmark::DoNotOptimize(platform::image::ResampleLanczos3(picture, QSize(150, 150)));
  }
}
BENCHMARK_CAPTURE(BM_DamagedCoverThumbnail, jpeg_16x63500, 16, 63'500, "JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamagedCoverThumbnail, png_1x1000000, 1, 1'000'000, "PNG")->Unit(benchmark::kMillisecond);

void BM_EncodeThumbnail(benchmark::State& state) {
  const QImage thumbnail = cover(150);
  for (auto _ : state) benchmark::DoNotOptimize(platform::image::EncodeJpeg(thumbnail, 75));
}
BENCHMARK(BM_EncodeThumbnail)->Unit(benchmark::kMicrosecond);

}  // namespace
