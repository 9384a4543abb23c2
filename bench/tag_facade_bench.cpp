// Reading a library's worth of files through the tag facade against TagLib:
// a corpus shaped like a real collection (made by sox, lame, flac, oggenc,
// wavpack and ffmpeg, tagged by bench/tag_corpus.py through mutagen: many
// frames, lyrics, replay gain, padding, cover art in a quarter of the files,
// MP3 the largest share), and a second one shaped like an everyday
// collection (short songs, lean tags, few pictures, some MP3s with only an
// ID3v1 tag), each file read whole (tags and stream values), warm
// cache. Read on one thread without an application object, as a scan thread
// reads, and on the GUI thread, where the facade lets events through.

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "core/folders.h"
#include "media/tags/tag_facade.h"

namespace {

bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  const bool done = process.waitForFinished(600000) && process.exitCode() == 0;
  if (output) *output = process.readAllStandardOutput();
  if (!done) std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
  return done;
}

// Untagged samples per format (two for MP3: CBR and VBR), tagged into a
// corpus by one run of the script: 1 s samples for the heavily tagged corpus,
// songs of 1 to 4 s for the collection-shaped one.
QStringList MakeCorpus(QTemporaryDir& dir, bool collection) {
  QStringList arguments{QStringLiteral(ORBELANTO_TAG_CORPUS_SCRIPT)};
  if (collection) arguments << QStringLiteral("--collection");
  arguments << dir.filePath(QStringLiteral("corpus"));
  const int longest = collection ? 4 : 1;
  for (int seconds = 1; seconds <= longest; ++seconds) {
    const QString wav = dir.filePath(QStringLiteral("tone%1.wav").arg(seconds));
    Run(QStringLiteral("sox"),
        {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds), "sine", "440"});
    const QString base = dir.filePath(QStringLiteral("tone%1").arg(seconds));
    const QList<QPair<QString, QStringList>> makers = {
        {"lame", {"--silent", "-b", "128", wav, base + "-cbr.mp3"}},
        {"lame", {"--silent", "-V", "4", wav, base + "-vbr.mp3"}},
        {"flac", {"-s", "-f", wav, "-o", base + ".flac"}},
        {"oggenc", {"-Q", wav, "-o", base + ".ogg"}},
        {"wavpack", {"-q", "-y", wav, "-o", base + ".wv"}},
        {"ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k", base + ".m4a"}},
        {"ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", base + ".wma"}},
    };
    if (seconds == 1) arguments << wav;
    for (const auto& [program, tool] : makers) {
      Run(program, tool);
      arguments << tool.last();
    }
  }
  QByteArray listing;
  Run(QStringLiteral("/usr/bin/python3"), arguments, &listing);
  QStringList out;
  for (const QByteArray& line : listing.split('\n'))
    if (!line.isEmpty()) out << QString::fromUtf8(line);
  // Warm the cache.
  for (const QString& file : out) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) f.readAll();
  }
  return out;
}

const QStringList& Corpus() {
  static QTemporaryDir dir;
  static const QStringList files = MakeCorpus(dir, false);
  return files;
}

const QStringList& CollectionCorpus() {
  static QTemporaryDir dir;
  static const QStringList files = MakeCorpus(dir, true);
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

void UsePlugins() { core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/'; }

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

// Files are read in turns of kTurn files, each reader in its own turn, so that
// a load on the machine that comes and goes weighs on both alike.
constexpr qsizetype kTurn = 50;

// Wall seconds, and the reading thread's CPU seconds (user and system): on a
// loaded machine the wall time also holds the waits for a processor, which
// the CPU time leaves out.
struct Timed {
  double seconds = 0;
  double cpuSeconds = 0;
  int titled = 0;
  double PerSecond(double files) const { return files / seconds; }
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Time(Timed& timed, const std::function<int()>& read) {
  const double cpu = ThreadCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  timed.titled += read();
  timed.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  timed.cpuSeconds += ThreadCpuSeconds() - cpu;
}

template <class EachTurn>
void InTurns(const QStringList& files, EachTurn eachTurn) {
  for (qsizetype at = 0; at < files.size(); at += kTurn) eachTurn(files.mid(at, kTurn));
}

// Both readers over the same files: facade and TagLib in turns.
void Compare(const QStringList& files, media::tags::TVELQTag& facade, Timed& ours, Timed& taglib) {
  InTurns(files, [&](const QStringList& turn) {
    Time(ours, [&] { return ReadAllFacade(facade, turn); });
    Time(taglib, [&] { return ReadAllTagLib(turn); });
  });
}

// Both readers over the same corpus in the same run: files per second of
// each and how many times faster the facade is.
void BM_FacadeOverTagLib(benchmark::State& state) {
  UsePlugins();
  const QStringList& files = Corpus();
  media::tags::TVELQTag facade;
  Timed ours, taglib;
  for (auto _ : state) Compare(files, facade, ours, taglib);
  const double n = static_cast<double>(files.size()) * static_cast<double>(state.iterations());
  state.counters["files"] = files.size();
  state.counters["facade_files_per_s"] = ours.PerSecond(n);
  state.counters["taglib_files_per_s"] = taglib.PerSecond(n);
  state.counters["ratio"] = taglib.seconds / ours.seconds;
  state.counters["cpu_ratio"] = taglib.cpuSeconds / ours.cpuSeconds;
  state.counters["titled_facade"] = ours.titled / state.iterations();
  state.counters["titled_taglib"] = taglib.titled / state.iterations();
}
BENCHMARK(BM_FacadeOverTagLib)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same comparison for the files of one format, to show where the time goes.
const char* const kFormats[] = {".wav", ".mp3", ".flac", ".ogg", ".wv", ".m4a", ".wma"};
constexpr int kFormatCount = static_cast<int>(std::size(kFormats));

// The files of format Index; every file for kFormatCount.
QStringList FilesOf(int index) {
  if (index >= kFormatCount) return Corpus();
  QStringList files;
  for (const QString& file : Corpus())
    if (file.endsWith(QLatin1String(kFormats[index]))) files << file;
  return files;
}

const char* FormatLabel(int index) { return index >= kFormatCount ? "all" : kFormats[index]; }

void BM_FacadeOverTagLibByFormat(benchmark::State& state) {
  UsePlugins();
  state.SetLabel(FormatLabel(static_cast<int>(state.range(0))));
  const QStringList files = FilesOf(static_cast<int>(state.range(0)));
  media::tags::TVELQTag facade;
  Timed ours, taglib;
  for (auto _ : state) Compare(files, facade, ours, taglib);
  const double n = static_cast<double>(files.size()) * static_cast<double>(state.iterations());
  state.counters["facade_files_per_s"] = ours.PerSecond(n);
  state.counters["taglib_files_per_s"] = taglib.PerSecond(n);
  state.counters["ratio"] = taglib.seconds / ours.seconds;
  state.counters["cpu_ratio"] = taglib.cpuSeconds / ours.cpuSeconds;
}
BENCHMARK(BM_FacadeOverTagLibByFormat)->DenseRange(0, kFormatCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The collection-shaped corpus, whole and per kind of file: MP3 with ID3v2,
// MP3 with only an ID3v1 tag, then the other formats.
struct CollectionKind {
  const char* label;
  bool (*matches)(const QString& file);
};
const CollectionKind kCollectionKinds[] = {
    {"all", [](const QString&) { return true; }},
    {".mp3 id3v2",
     [](const QString& f) { return f.endsWith(QLatin1String(".mp3")) && !f.endsWith(QLatin1String(" v1.mp3")); }},
    {".mp3 id3v1 only", [](const QString& f) { return f.endsWith(QLatin1String(" v1.mp3")); }},
    {".flac", [](const QString& f) { return f.endsWith(QLatin1String(".flac")); }},
    {".ogg", [](const QString& f) { return f.endsWith(QLatin1String(".ogg")); }},
    {".wv", [](const QString& f) { return f.endsWith(QLatin1String(".wv")); }},
    {".m4a", [](const QString& f) { return f.endsWith(QLatin1String(".m4a")); }},
    {".wma", [](const QString& f) { return f.endsWith(QLatin1String(".wma")); }},
    {".wav", [](const QString& f) { return f.endsWith(QLatin1String(".wav")); }},
};

void BM_CollectionFacadeOverTagLib(benchmark::State& state) {
  UsePlugins();
  const CollectionKind& kind = kCollectionKinds[state.range(0)];
  state.SetLabel(kind.label);
  QStringList files;
  for (const QString& file : CollectionCorpus())
    if (kind.matches(file)) files << file;
  media::tags::TVELQTag facade;
  Timed ours, taglib;
  for (auto _ : state) Compare(files, facade, ours, taglib);
  const double n = static_cast<double>(files.size()) * static_cast<double>(state.iterations());
  state.counters["files"] = files.size();
  state.counters["facade_files_per_s"] = ours.PerSecond(n);
  state.counters["taglib_files_per_s"] = taglib.PerSecond(n);
  state.counters["ratio"] = taglib.seconds / ours.seconds;
  state.counters["cpu_ratio"] = taglib.cpuSeconds / ours.cpuSeconds;
}
BENCHMARK(BM_CollectionFacadeOverTagLib)
    ->DenseRange(0, static_cast<int>(std::size(kCollectionKinds)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A thread that runs one job at a time while the caller waits for it.
class Worker {
 public:
  Worker() : thread_([this] { Loop(); }) {}
  ~Worker() {
    Run({});
    thread_.join();
  }
  // An empty job ends the thread.
  void Run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    job_ = std::move(job);
    pending_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !pending_; });
  }

 private:
  void Loop() {
    for (bool more = true; more;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return pending_; });
      more = static_cast<bool>(job_);
      if (more) job_();
      pending_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool pending_ = false;
  std::thread thread_;
};

// The facade on a worker thread while no application object exists (a scan
// thread), then on the GUI thread of a QApplication with a shown window, where
// reads let events through; TagLib in turns beside each. Ratios are TagLib's
// time over the facade's in the same phase.
void BM_GuiThreadOverScanThread(benchmark::State& state) {
  UsePlugins();
  const int index = static_cast<int>(state.range(0));
  state.SetLabel(FormatLabel(index));
  const QStringList files = FilesOf(index);
  Timed scan, gui, taglibScan, taglibGui;
  for (auto _ : state) {
    {
      Worker worker;
      std::unique_ptr<media::tags::TVELQTag> facade;
      worker.Run([&] { facade = std::make_unique<media::tags::TVELQTag>(); });
      InTurns(files, [&](const QStringList& turn) {
        worker.Run([&] { Time(scan, [&] { return ReadAllFacade(*facade, turn); }); });
        Time(taglibScan, [&] { return ReadAllTagLib(turn); });
      });
      worker.Run([&] { facade.reset(); });
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir runtime;  // created 0700, as Qt wants it
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    static int argc = 1;
    static char name[] = "orbelanto_tag_facade_bench";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    {
      QWidget window;
      window.resize(320, 200);
      window.show();
      QApplication::processEvents();
      media::tags::TVELQTag facade;
      Compare(files, facade, gui, taglibGui);
    }
    app.reset();
  }
  const double n = static_cast<double>(files.size()) * static_cast<double>(state.iterations());
  state.counters["scan_files_per_s"] = scan.PerSecond(n);
  state.counters["gui_files_per_s"] = gui.PerSecond(n);
  state.counters["taglib_files_per_s"] = (taglibScan.PerSecond(n) + taglibGui.PerSecond(n)) / 2;
  state.counters["scan_ratio"] = taglibScan.seconds / scan.seconds;
  state.counters["gui_ratio"] = taglibGui.seconds / gui.seconds;
}
BENCHMARK(BM_GuiThreadOverScanThread)->DenseRange(0, kFormatCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
