// A page of the album grid as the main window paints it: 3 x 7 album panels
// of 392 x 105 from the built-in look settings, each with its detail lines,
// its rating and a 100-pixel JPEG picture, decoded and resampled to the panel
// at the first paint and drawn from the kept pictures after that. Target: a
// page in 16 ms or less (in a release build).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"
#include "platform/image/image_codec.h"
#include "platform/image/scaled_pictures.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kAlbums = 200;

// A picture with some detail, so the JPEG decode has real work to do.
QByteArray AlbumPicture(int seed) {
  QImage image(100, 100, QImage::Format_RGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      image.setPixel(x, y, qRgb((x * 3 + seed) % 256, (y * 5 + seed * 7) % 256, (x ^ y) % 256));
  return platform::image::EncodeJpeg(image, 85);
}

struct PageFixture : bench_support::BenchApplication {
  PageFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');  // the queue and station files go there
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    auto& d = form->Data;
    const QString library = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(library);
    d.SetLibraryFile(library);
    if (d.ConnectLibrary() != ui::OpenResult::Ready) qFatal("cannot open the benchmark's library");
    d.OpenLibraryTables();
    d.OpenQueue();
    d.OpenRadio();
    platform::db::Table& albums = d.ACRTable1;
    for (int i = 1; i <= kAlbums; ++i) {
      albums.Append();
      albums.SetValue(QStringLiteral("albumindex"), QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')).toUpper());
      albums.SetValue(QStringLiteral("album"), QStringLiteral("Album %1").arg(i, 3, 10, QLatin1Char('0')));
      albums.SetValue(QStringLiteral("artist"), QStringLiteral("Artist %1").arg(i % 37));
      albums.SetValue(QStringLiteral("years"), QStringLiteral("19%1").arg(i % 100, 2, 10, QLatin1Char('0')));
      albums.SetValue(QStringLiteral("genre"), QStringLiteral("Genre %1").arg(i % 11));
      albums.SetValue(QStringLiteral("rating"), i % 6);
      albums.SetValue(QStringLiteral("image"), AlbumPicture(i));
      albums.Post();
    }
    albums.First();
    if (albums.RecordCount() != kAlbums) qFatal("the benchmark's albums were not all written");
    form->resize(1400, 1000);
    form->show();
    form->ShowView(6);
    grid = form->DBCtrlGrid1;
    grid->SetColCount(3);
    grid->SetRowCount(7);
    grid->SetPanelWidth(392);
    grid->SetPanelHeight(105);
  }
  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
  ui::TDBCtrlGrid* grid = nullptr;
};

PageFixture& Fixture() {
  static PageFixture fixture;
  return fixture;
}

void BM_AlbumPageWithPictures(benchmark::State& state) {
  PageFixture& f = Fixture();
  for (auto _ : state) f.grid->repaint();
  state.counters["panels"] = benchmark::Counter(21 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlbumPageWithPictures)->Unit(benchmark::kMillisecond);

// The same page with a picture box of no height: everything but the
// pictures' decode and resampling, to tell the two costs apart.
void BM_AlbumPageWithoutPictures(benchmark::State& state) {
  PageFixture& f = Fixture();
  ui::SettingsValues& s = ui::SettingsValues::Instance();
  s.SetBoolean(QStringLiteral("SettingsLibraryArtTopBottom"), true);
  s.SetInteger(QStringLiteral("SettingsLibraryArtBottom"), 0);
  for (auto _ : state) f.grid->repaint();
  s.SetBoolean(QStringLiteral("SettingsLibraryArtTopBottom"), false);
  s.SetInteger(QStringLiteral("SettingsLibraryArtBottom"), 3);
}
BENCHMARK(BM_AlbumPageWithoutPictures)->Unit(benchmark::kMillisecond);

// The play queue's page while a song with a 3,000 x 3,000 cover plays: its
// header repainted 100 times (a spectrum, a time tick or a hover does that).
// The cover is resampled to the header's box once; every later paint only
// draws. Target: under 1 ms a paint.
void BM_QueuePageWithALargeCover(benchmark::State& state) {
  PageFixture& f = Fixture();
  if (!f.form->AudioPlayer) {
    f.form->AudioOutputFactory = [](int, int) { return std::make_unique<platform::audio::NullOutput>(true); };
    f.form->AudioPlayer = std::make_unique<media::playback::TBassPlayer>(f.form->AudioOutputFactory);
    f.form->AudioPlayInfo = std::make_unique<ui::TPlayerInfo>(*f.form);
  }
  QImage cover(3000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < cover.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cover.scanLine(y));
    for (int x = 0; x < cover.width(); ++x) line[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255);
  }
  f.form->AudioPlayInfo->AlbumArtPicture = cover;
  f.form->AudioPlayer->Status = media::playback::daPlaying;
  f.form->ShowView(1);
  ui::TPaintBox* header = f.form->PanelPlaylistAlbumPaint;
  header->repaint();  // the first paint of this cover at this size
  const std::int64_t before = platform::image::PaintedPictures().Work();
  for (auto _ : state) header->repaint();
  state.counters["pictures_made_per_paint"] =
      double(platform::image::PaintedPictures().Work() - before) / double(state.iterations());
  f.form->AudioPlayer->Status = media::playback::daStopped;
  f.form->ShowView(6);
}
BENCHMARK(BM_QueuePageWithALargeCover)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
