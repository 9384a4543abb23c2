// Opening a playlist of 1,000 songs into the queue against the tag facade
// reading the same files alone: the queue's rows, the entries' look-ups and
// the playlist's reading should add little to the tag reading (within 1.5x).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "media/tags/tag_facade.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kSongs = 1000;

struct Playlist : bench_support::BenchApplication {
  Playlist() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    const QString first = dir.filePath(QStringLiteral("song0000.flac"));
    const int made = QProcess::execute(
        QStringLiteral("sox"),
        {"-n", "-r", "44100", "-c", "2", "-b", "16", "--comment", "ARTIST=Bench Band", "--add-comment",
         "TITLE=Bench song", "--add-comment", "ALBUM=Bench album", first, "synth", "0.2", "sine", "440"});
    if (made != 0 || !QFile::exists(first)) qFatal("sox could not make the benchmark's song");
    QByteArray m3u = "#EXTM3U\r\n";
    for (int i = 0; i < kSongs; ++i) {
      const QString file = dir.filePath(QStringLiteral("song%1.flac").arg(i, 4, 10, QLatin1Char('0')));
      if (i > 0 && !QFile::copy(first, file)) qFatal("cannot copy the benchmark's songs");
      files << file;
      m3u += "#EXTINF:0,Bench Band - Bench song\r\n" + file.toUtf8() + "\r\n";
    }
    list = dir.filePath(QStringLiteral("bench.m3u"));
    QFile out(list);
    if (!out.open(QIODevice::WriteOnly) || out.write(m3u) != m3u.size())
      qFatal("cannot write the benchmark's playlist");
    out.close();

    form = std::make_unique<ui::TForm1>();
    if (form->Data.OpenQueue() != ui::OpenResult::Ready) qFatal("cannot open the benchmark's queue");
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    form->AudioPlayInfo = std::make_unique<ui::TPlayerInfo>(*form);
  }
  QTemporaryDir dir;
  QStringList files;
  QString list;
  std::unique_ptr<ui::TForm1> form;
};

// Kept to the end of the process: a form must not outlive the application object.
Playlist& Shared() {
  static Playlist* playlist = new Playlist();
  return *playlist;
}

void BM_TagFacadeReadsTheFiles(benchmark::State& state) {
  Playlist& p = Shared();
  media::tags::TVELQTag reader;
  for (auto _ : state) {
    qint64 total = 0;
    for (const QString& file : p.files) {
      reader.ReadFilename(file);
      total += reader.TAG().duration;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kSongs);
}
BENCHMARK(BM_TagFacadeReadsTheFiles)->Unit(benchmark::kMillisecond);

// The playlist's reading and its entries' look-ups alone, without tags or rows.
void BM_ReadPlaylistFile(benchmark::State& state) {
  Playlist& p = Shared();
  for (auto _ : state) {
    const ui::PlaylistReadResult read = ui::ReadPlaylistFile(p.list);
    if (read.files.size() != kSongs) state.SkipWithError("entries were lost");
  }
  state.SetItemsProcessed(state.iterations() * kSongs);
}
BENCHMARK(BM_ReadPlaylistFile)->Unit(benchmark::kMillisecond);

void BM_OpenPlaylistIntoTheQueue(benchmark::State& state) {
  Playlist& p = Shared();
  for (auto _ : state) {
    if (!p.form->OpenPlaylistFile(p.list)) state.SkipWithError("the playlist did not open");
  }
  if (p.form->Data.ACRTable3.RecordCount() != kSongs) state.SkipWithError("the queue lacks rows");
  state.SetItemsProcessed(state.iterations() * kSongs);
}
BENCHMARK(BM_OpenPlaylistIntoTheQueue)->Unit(benchmark::kMillisecond);

}  // namespace
