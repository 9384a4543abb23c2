// Lanczos-3 resampling of album art: a camera-size cover to a panel thumbnail,
// and the thumbnail's JPEG encoding, the two steps every new album pays for.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstring>

#include "platform/image/image_codec.h"
#include "tests/platform/image/hostile_pictures.h"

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

// Pictures whose cost has no bound of their own: headers declaring far more
// pixels than their bytes hold (refused, so their cost is the refusal's), and
// genuine pictures of the largest sizes accepted (3,547 a side at 32 bits,
// 5,291 in a palette) and of sizes past them. Each is decoded to be shown
// at 150 x 150, as the scan's thumbnail is, then resampled and encoded.
// The counters: peak_MB, the resident peak while the picture was decoded
// (its bytes and the program included); added_MB, that peak less what was
// resident before, the decode's own cost. Linux's /proc/self gives both.
void ResetResidentPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}
double ResidentMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

QByteArray Hostile(const char* name) {
  using namespace hostile_pictures;
  const std::string which(name);
  if (which == "bmp_rle_53x182016_631B") return DeclaringBmp(53, 182'016, 8, 1, 631);
  if (which == "bmp_rle_7900x7900_4105B") return DeclaringBmp(7900, 7900, 8, 1, 4105);
  if (which == "bmp_7900x7900_4105B") return DeclaringBmp(7900, 7900, 24, 0, 4105);
  if (which == "bmp_24bit_3547x3547_whole") return DeclaringBmp(3547, 3547, 24, 0, WholeBmpBytes(3547, 3547, 24));
  if (which == "png_1bit_7900x7900") return platform::image::EncodePng(OneBitRing(7900, 7900));
  if (which == "png_palette_7900x7900") return platform::image::EncodePng(PaletteStripes(7900));
  if (which == "png_palette_6900x6900") return platform::image::EncodePng(PaletteStripes(6900));
  if (which == "png_palette_5291x5291") return platform::image::EncodePng(PaletteStripes(5291));
  if (which == "png_rgb_4096x4096") return platform::image::EncodePng(cover(4096));
  if (which == "png_rgb_3547x3547") return platform::image::EncodePng(cover(3547));
  if (which == "jpeg_7900x7900") return platform::image::EncodeJpeg(cover(7900), 75);
  qFatal("no such picture");
}

void ResidentCounters(benchmark::State& state, double before) {
  const double peak = ResidentMb("VmHWM:");
  state.counters["peak_MB"] = peak;
  state.counters["added_MB"] = peak - before;
}

void BM_HostileDecode(benchmark::State& state, const char* name) {
  const QByteArray bytes = Hostile(name);
  ResetResidentPeak();
  const double before = ResidentMb("VmRSS:");
  for (auto _ : state) benchmark::DoNotOptimize(platform::image::DecodeImageToShow(bytes, QSize(150, 150)));
  state.counters["bytes"] = double(bytes.size());
  ResidentCounters(state, before);
}

void BM_HostileThumbnail(benchmark::State& state, const char* name) {
  const QByteArray bytes = Hostile(name);
  ResetResidentPeak();
  const double before = ResidentMb("VmRSS:");
  for (auto _ : state) {
    const QImage picture = platform::image::DecodeImageToShow(bytes, QSize(150, 150));
    const QImage thumbnail = picture.isNull() ? QImage() : platform::image::ResampleLanczos3(picture, QSize(150, 150));
    benchmark::DoNotOptimize(thumbnail.isNull() ? QByteArray() : platform::image::EncodeJpeg(thumbnail, 75));
  }
  ResidentCounters(state, before);
}

#define HOSTILE(name)                                                              \
  BENCHMARK_CAPTURE(BM_HostileDecode, name, #name)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_HostileThumbnail, name, #name)->Unit(benchmark::kMillisecond)
HOSTILE(bmp_rle_53x182016_631B);
HOSTILE(bmp_rle_7900x7900_4105B);
HOSTILE(bmp_7900x7900_4105B);
HOSTILE(bmp_24bit_3547x3547_whole);
HOSTILE(png_1bit_7900x7900);
HOSTILE(png_palette_7900x7900);
HOSTILE(png_palette_6900x6900);
HOSTILE(png_palette_5291x5291);
HOSTILE(png_rgb_4096x4096);
HOSTILE(png_rgb_3547x3547);
HOSTILE(jpeg_7900x7900);
#undef HOSTILE

void BM_EncodeThumbnail(benchmark::State& state) {
  const QImage thumbnail = cover(150);
  for (auto _ : state) benchmark::DoNotOptimize(platform::image::EncodeJpeg(thumbnail, 75));
}
BENCHMARK(BM_EncodeThumbnail)->Unit(benchmark::kMicrosecond);

}  // namespace
