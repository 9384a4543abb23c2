// Reading a library's worth of files through the tag facade against TagLib:
// a corpus of small real files of every format the facade reads (made by
// sox, lame, flac, oggenc, wavpack and ffmpeg, tagged by mutagen), each file
// read whole (tags and stream values), warm cache, one thread.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
#include <cstdio>

#include "core/folders.h"
#include "media/tags/tag_facade.h"

namespace {

constexpr int kCopiesPerFormat = 500;

bool Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(60000) && process.exitCode() == 0;
}

const char kTag[] = R"PY(
import sys, mutagen
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TCON, TDRC
path = sys.argv[1]
if path.endswith(".mp3"):
    t = ID3(); t.add(TIT2(encoding=3, text=["Title"])); t.add(TPE1(encoding=3, text=["Artist"]))
    t.add(TALB(encoding=3, text=["Album"])); t.add(TRCK(encoding=3, text=["3/12"]))
    t.add(TCON(encoding=3, text=["Jazz"])); t.add(TDRC(encoding=3, text=["2001"])); t.save(path)
elif path.endswith(".wv"):
    from mutagen.apev2 import APEv2
    t = APEv2(); t.update({"Title": "Title", "Artist": "Artist", "Album": "Album", "Track": "3/12", "Genre": "Jazz", "Year": "2001"}); t.save(path)
elif path.endswith(".m4a"):
    f = mutagen.File(path); f.add_tags() if f.tags is None else None
    f.update({"\xa9nam": ["Title"], "\xa9ART": ["Artist"], "\xa9alb": ["Album"], "trkn": [(3, 12)], "\xa9gen": ["Jazz"], "\xa9day": ["2001"]}); f.save()
elif path.endswith(".wma"):
    f = mutagen.File(path)
    f.update({"Title": ["Title"], "Author": ["Artist"], "WM/AlbumTitle": ["Album"], "WM/TrackNumber": ["3"], "WM/Genre": ["Jazz"], "WM/Year": ["2001"]}); f.save()
elif not path.endswith(".wav"):
    f = mutagen.File(path)
    f.update({"TITLE": ["Title"], "ARTIST": ["Artist"], "ALBUM": ["Album"], "TRACKNUMBER": ["3"], "GENRE": ["Jazz"], "DATE": ["2001"]}); f.save()
)PY";

// One tagged sample per format, copied into album folders.
const QStringList& Corpus() {
  static QTemporaryDir dir;
  static const QStringList files = [] {
    QStringList out;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    Run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440"});
    const QString base = dir.filePath(QStringLiteral("tone"));
    const QList<QPair<QString, QStringList>> makers = {
        {"lame", {"--silent", "-b", "128", wav, base + ".mp3"}},
        {"flac", {"-s", "-f", wav, "-o", base + ".flac"}},
        {"oggenc", {"-Q", wav, "-o", base + ".ogg"}},
        {"wavpack", {"-q", "-y", wav, "-o", base + ".wv"}},
        {"ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k", base + ".m4a"}},
        {"ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", base + ".wma"}},
    };
    QStringList samples{wav};
    for (const auto& [program, arguments] : makers) {
      if (!Run(program, arguments)) std::fprintf(stderr, "%s failed\n", qPrintable(program));
      samples << arguments.last();
    }
    for (const QString& sample : samples) Run(QStringLiteral("/usr/bin/python3"), {"-c", kTag, sample});
    for (int copy = 0; copy < kCopiesPerFormat; ++copy) {
      const QString folder = dir.filePath(QStringLiteral("Artist %1/Album %2").arg(copy % 37).arg(copy));
      QDir().mkpath(folder);
      for (const QString& sample : samples) {
        const QString target = folder + QStringLiteral("/%1 Song%2").arg(copy).arg(sample.mid(sample.lastIndexOf(u'.')));
        QFile::copy(sample, target);
        out << target;
      }
    }
    // Warm the cache.
    for (const QString& file : out) {
      QFile f(file);
      if (f.open(QIODevice::ReadOnly)) f.readAll();
    }
    return out;
  }();
  return files;
}

// Reads every file once; returns how many gave a title.
int ReadAllFacade(media::tags::TVELQTag& facade, const QStringList& files) {
  int titled = 0;
  for (const QString& file : files) {
    facade.SetFilename(file);
    titled += facade.TAG().title.isEmpty() ? 0 : 1;
  }
  return titled;
}

int ReadAllTagLib(const QStringList& files) {
  int titled = 0;
  for (const QString& file : files) {
    TagLib::FileRef ref(QFile::encodeName(file).constData(), true, TagLib::AudioProperties::Average);
    if (ref.isNull() || !ref.tag()) continue;
    const TagLib::Tag* tag = ref.tag();
    const bool hasTitle = !tag->title().isEmpty();
    benchmark::DoNotOptimize(tag->artist());
    benchmark::DoNotOptimize(tag->album());
    benchmark::DoNotOptimize(tag->track());
    if (ref.audioProperties()) benchmark::DoNotOptimize(ref.audioProperties()->lengthInMilliseconds());
    titled += hasTitle ? 1 : 0;
  }
  return titled;
}

void UsePlugins() {
  core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
}

void BM_FacadeRead(benchmark::State& state) {
  UsePlugins();
  const QStringList& files = Corpus();
  media::tags::TVELQTag facade;
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllFacade(facade, files));
  state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_FacadeRead)->Unit(benchmark::kMillisecond);

void BM_TagLibRead(benchmark::State& state) {
  const QStringList& files = Corpus();
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllTagLib(files));
  state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_TagLibRead)->Unit(benchmark::kMillisecond);

// Both readers over the same corpus in the same run: files per second of
// each and how many times faster the facade is.
void BM_FacadeOverTagLib(benchmark::State& state) {
  UsePlugins();
  const QStringList& files = Corpus();
  media::tags::TVELQTag facade;
  double facadeSeconds = 0, taglibSeconds = 0;
  int titledFacade = 0, titledTagLib = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    titledFacade = ReadAllFacade(facade, files);
    const auto t1 = std::chrono::steady_clock::now();
    titledTagLib = ReadAllTagLib(files);
    const auto t2 = std::chrono::steady_clock::now();
    facadeSeconds += std::chrono::duration<double>(t1 - t0).count();
    taglibSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(files.size()) * static_cast<double>(state.iterations());
  state.counters["files"] = files.size();
  state.counters["facade_files_per_s"] = n / facadeSeconds;
  state.counters["taglib_files_per_s"] = n / taglibSeconds;
  state.counters["ratio"] = taglibSeconds / facadeSeconds;
  state.counters["titled_facade"] = titledFacade;
  state.counters["titled_taglib"] = titledTagLib;
}
BENCHMARK(BM_FacadeOverTagLib)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same comparison for the files of one format, to show where the time goes.
const char* const kFormats[] = {".wav", ".mp3", ".flac", ".ogg", ".wv", ".m4a", ".wma"};

void BM_FacadeOverTagLibByFormat(benchmark::State& state) {
  UsePlugins();
  const char* format = kFormats[state.range(0)];
  state.SetLabel(format);
  QStringList files;
  for (const QString& file : Corpus())
    if (file.endsWith(QLatin1String(format))) files << file;
  media::tags::TVELQTag facade;
  double facadeSeconds = 0, taglibSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadAllFacade(facade, files));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadAllTagLib(files));
    const auto t2 = std::chrono::steady_clock::now();
    facadeSeconds += std::chrono::duration<double>(t1 - t0).count();
    taglibSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(files.size()) * static_cast<double>(state.iterations());
  state.counters["facade_files_per_s"] = n / facadeSeconds;
  state.counters["taglib_files_per_s"] = n / taglibSeconds;
  state.counters["ratio"] = taglibSeconds / facadeSeconds;
}
BENCHMARK(BM_FacadeOverTagLibByFormat)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
