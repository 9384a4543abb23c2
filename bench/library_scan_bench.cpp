// Adding a folder of 10,000 MP3s in 1,000 album folders (a fifth of them with
// a folder picture) to the library, the way the library menu's Add does it:
// into an empty library (files/s), the same folder again with nothing changed
// (its speed-up over the first scan), and into a library that already holds
// 100,000 songs (its rate against the empty library's). The files are made
// once per run: one MP3 by ffmpeg, copied with a distinct ID3v2.3 tag written
// here. Every scan is checked afterwards: one row per file, and a sample of
// rows equal to what the tag facade reads from their files. A last scan adds
// 100,000 files into an empty library (the folder hard-linked ten times) to
// show whether the rate holds at that size, with the main thread's share of
// the wall time and the peak resident size.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/tag_facade.h"
#include "ui/main/databases/databases.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 10;
constexpr int kFiles = kFolders * kFilesPerFolder;
constexpr int kSeededSongs = 100000;
constexpr int kSeededAlbums = 8000;
constexpr int kSampleStep = 97;  // every 97th row is compared with the tag facade
constexpr int kCopies = 10;      // hard-linked copies of the music folder in the large one

QByteArray BigEndian32(quint32 v) {
  const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(bytes, 4);
}

QByteArray SyncSafe32(quint32 v) {
  const char bytes[] = {char((v >> 21) & 0x7f), char((v >> 14) & 0x7f), char((v >> 7) & 0x7f), char(v & 0x7f)};
  return QByteArray(bytes, 4);
}

// An ID3v2.3 tag of Latin-1 text frames, no padding.
QByteArray Id3v23Tag(const QList<QPair<const char*, QString>>& frames) {
  QByteArray body;
  for (const auto& [id, text] : frames) {
    const QByteArray value = '\0' + text.toLatin1();
    body += QByteArray(id, 4) + BigEndian32(quint32(value.size())) + QByteArray(2, '\0') + value;
  }
  return QByteArray("ID3\x03\x00\x00", 6) + SyncSafe32(quint32(body.size())) + body;
}

// The generated music folder: music/artist NN/album NNNN/NN song.mp3.
struct MusicFolder {
  MusicFolder() {
    const QString base = dir.filePath(QStringLiteral("base.mp3"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t",
                                            "0.3", "-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "0", base});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
      qFatal("ffmpeg failed: %s", ffmpeg.readAllStandardError().constData());
    QFile baseFile(base);
    baseFile.open(QIODevice::ReadOnly);
    const QByteArray audio = baseFile.readAll();

    QImage picture(500, 500, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    {
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      picture.save(&buffer, "JPG", 85);
    }

    root = dir.filePath(QStringLiteral("music")) + QLatin1Char('/');
    for (int f = 0; f < kFolders; ++f) {
      const QString folder =
          root +
          QStringLiteral("artist %1/album %2/").arg(f % 50, 2, 10, QLatin1Char('0')).arg(f, 4, 10, QLatin1Char('0'));
      QDir().mkpath(folder);
      if (f % 5 == 0) Write(folder + QStringLiteral("folder.jpg"), jpeg);
      for (int t = 0; t < kFilesPerFolder; ++t) {
        const QByteArray tag = Id3v23Tag({{"TIT2", QStringLiteral("Song %1-%2").arg(f).arg(t)},
                                          {"TALB", QStringLiteral("Album %1").arg(f, 4, 10, QLatin1Char('0'))},
                                          {"TPE1", QStringLiteral("Artist %1").arg(f % 311)},
                                          {"TYER", QString::number(1960 + f % 60)},
                                          {"TRCK", QString::number(t + 1)}});
        Write(folder + QStringLiteral("%1 song.mp3").arg(t + 1, 2, 10, QLatin1Char('0')), tag + audio);
      }
    }
  }
  static void Write(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
      qFatal("cannot write %s", qPrintable(path));
  }
  QTemporaryDir dir;
  QString root;
};

// kCopies hard-linked copies of the music folder: large/copy N/artist NN/...
struct LargeFolder {
  explicit LargeFolder(const MusicFolder& music) {
    namespace fs = std::filesystem;
    root = music.dir.filePath(QStringLiteral("large")) + QLatin1Char('/');
    const fs::path from = music.root.toStdString();
    for (int c = 0; c < kCopies; ++c) {
      const fs::path to = (root + QStringLiteral("copy %1").arg(c)).toStdString();
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
          fs::create_directories(target);
        } else {
          fs::create_hard_link(entry.path(), target);
        }
      }
    }
  }
  QString root;
};

// A data folder whose settings name the library file; the empty and the
// full library are made once and copied over it before each scan.
struct ScanFixture : bench_support::BenchApplication {
  ScanFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::DatabasesFolder = core::DataFolder + QStringLiteral("databases/");
    core::ExeFolder = core::DataFolder;
    core::PluginsFolder = core::DataFolder + QStringLiteral("plugins/");
    core::ExeBaseName = QStringLiteral("orbelanto");
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    library = dir.filePath(QStringLiteral("music.adb"));
    emptyLibrary = dir.filePath(QStringLiteral("empty.adb"));
    fullLibrary = dir.filePath(QStringLiteral("full.adb"));
    {
      ui::Databases d;
      d.CreateLibraryFile(emptyLibrary);
      d.CloseAll();
    }
    {
      // Filled through the program's own connection: the tables use its collations.
      ui::Databases d;
      d.CreateLibraryFile(fullLibrary);
      d.OpenLibraryTables();
      const QByteArray sql =
          QStringLiteral(
              "BEGIN;"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
              "INSERT INTO master (albumindex, album, artist, years, directory, organized, image) "
              "SELECT printf('%08X', i), printf('Old album %05d', i), printf('Artist %d', i % 977), "
              "printf('%d', 1950 + i % 70), printf('/old/%05d/', i), 1, zeroblob(6000) FROM n;"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
              "INSERT INTO songs (albumindex, filename, album, artist, title, track, disc) "
              "SELECT printf('%08X', 1 + i % %1), printf('/old/%05d/%06d song.mp3', 1 + i % %1, i), "
              "printf('Old album %05d', 1 + i % %1), printf('Artist %d', i % 977), printf('Song %d', i), "
              "printf('%d', 1 + i % 13), '1' FROM n;"
              "COMMIT;")
              .arg(kSeededAlbums)
              .arg(kSeededSongs)
              .toUtf8();
      bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
      d.CloseAll();
    }
    QFile ini(core::DataFolder + QStringLiteral("orbelanto.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Settings]\nLast database=%1\n").arg(library).toUtf8());
  }

  void UseLibrary(const QString& from) {
    QFile::remove(library);
    if (!QFile::copy(from, library)) qFatal("cannot copy the library");
  }

  QTemporaryDir dir;
  QString library, emptyLibrary, fullLibrary;
  QStringList messages;
  MusicFolder music;
  std::unique_ptr<LargeFolder> large;  // made when first scanned
};

ScanFixture& Fixture() {
  static ScanFixture fixture;
  return fixture;
}

std::unique_ptr<ui::TForm1> OpenedForm() {
  auto form = std::make_unique<ui::TForm1>();
  form->FormCreate();
  form->OpenApplication(nullptr);
  return form;
}

void CloseForm(std::unique_ptr<ui::TForm1> form) {
  core::Busy = false;
  form->close();
  form.reset();
  QCoreApplication::processEvents();
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of one Add of the whole folder (the music folder unless named);
// the main thread's CPU seconds meanwhile into Busy.
double TimedScan(ui::TForm1& form, const QString& root = QString(), double* busy = nullptr) {
  const double cpu = ThreadSeconds();
  const auto start = std::chrono::steady_clock::now();
  form.AddLibraryFolder(root.isEmpty() ? Fixture().music.root : root, false);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (busy) *busy = ThreadSeconds() - cpu;
  return wall;
}

QString Text(sqlite3_stmt* st, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

// The library file (the form closed) against the files: one row per file, and
// the sampled rows below Root (the music folder unless named, holding
// BelowRoot files) equal the tag facade's reads. Empty when all is well.
QString CheckLibrary(int expectedSongs, const QString& root = QString(), int belowRoot = kFiles) {
  ScanFixture& f = Fixture();
  if (!f.messages.isEmpty()) return QStringLiteral("the scan said: ") + f.messages.join(QLatin1Char('|'));
  sqlite3* db = nullptr;
  sqlite3_open_v2(f.library.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  QString fault;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), count(DISTINCT filename COLLATE BINARY) FROM songs NOT INDEXED", -1, &st,
                     nullptr);
  if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != expectedSongs ||
      sqlite3_column_int(st, 1) != expectedSongs) {
    fault = QStringLiteral("%1 songs (%2 distinct), %3 expected")
                .arg(sqlite3_column_int(st, 0))
                .arg(sqlite3_column_int(st, 1))
                .arg(expectedSongs);
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(
      db,
      "SELECT s.filename, s.title, s.album, s.artist, s.years, s.bitrate, s.samplerate, s.duration, "
      "s.filesize, s.tag, s.volume, m.album FROM songs s JOIN master m ON m.albumindex = s.albumindex COLLATE BINARY "
      "WHERE s.filename LIKE ?1 ORDER BY s.filename COLLATE BINARY",
      -1, &st, nullptr);
  const QByteArray like = ((root.isEmpty() ? f.music.root : root) + QLatin1Char('%')).toUtf8();
  sqlite3_bind_text(st, 1, like.constData(), -1, SQLITE_TRANSIENT);
  media::tags::TVELQTag reader;
  int row = 0;
  int sampled = 0;
  while (fault.isEmpty() && sqlite3_step(st) == SQLITE_ROW) {
    if (row++ % kSampleStep != 0) continue;
    ++sampled;
    reader.ReadFilename(Text(st, 0));
    const core::TTAGRec t = reader.TAG();
    const QStringList stored{Text(st, 1), Text(st, 2), Text(st, 3), Text(st, 4),  Text(st, 5), Text(st, 6),
                             Text(st, 7), Text(st, 8), Text(st, 9), Text(st, 10), Text(st, 11)};
    const QStringList read{t.title,
                           t.album,
                           t.artist,
                           t.year,
                           QString::number(t.bitrate),
                           QString::number(t.samplerate),
                           QString::number(t.duration),
                           QString::number(t.filesize),
                           t.tag,
                           QString::number(t.gain),
                           t.album};
    if (stored != read || t.title.isEmpty()) {
      fault = QStringLiteral("%1: stored %2, read %3")
                  .arg(Text(st, 0), stored.join(QLatin1Char('|')), read.join(QLatin1Char('|')));
    }
  }
  sqlite3_finalize(st);
  if (fault.isEmpty() && row != belowRoot) fault = QStringLiteral("%1 rows below the music folder").arg(row);
  sqlite3_close(db);
  if (fault.isEmpty() && sampled == 0) fault = QStringLiteral("no row sampled");
  return fault;
}

// One scan of the music folder into a copy of Library; false (with the
// benchmark told) when the rows are wrong.
bool ScanInto(benchmark::State& state, const QString& library, int seeded, double* seconds, double* busy = nullptr) {
  ScanFixture& f = Fixture();
  f.UseLibrary(library);
  f.messages.clear();
  auto form = OpenedForm();
  *seconds = TimedScan(*form, QString(), busy);
  CloseForm(std::move(form));
  const QString fault = CheckLibrary(seeded + kFiles);
  if (fault.isEmpty()) return true;
  state.SkipWithError(fault.toUtf8().constData());
  return false;
}

double emptyRate = 0;  // files/s into an empty library, for the full library's comparison

void BM_ScanIntoEmptyLibrary(benchmark::State& state) {
  double total = 0, busy = 0;
  for (auto _ : state) {
    double seconds = 0, cpu = 0;
    if (!ScanInto(state, Fixture().emptyLibrary, 0, &seconds, &cpu)) return;
    state.SetIterationTime(seconds);
    total += seconds;
    busy += cpu;
  }
  emptyRate = kFiles * double(state.iterations()) / total;
  state.counters["files_per_s"] = emptyRate;
  state.counters["main_busy_share"] = busy / total;
}
BENCHMARK(BM_ScanIntoEmptyLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same folder again: every file is known, so nothing is read or written.
void BM_RescanUnchanged(benchmark::State& state) {
  ScanFixture& f = Fixture();
  double first = 0;
  if (!ScanInto(state, f.emptyLibrary, 0, &first)) return;
  auto form = OpenedForm();
  double total = 0;
  for (auto _ : state) {
    const double seconds = TimedScan(*form);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  CloseForm(std::move(form));
  const QString fault = CheckLibrary(kFiles);
  if (!fault.isEmpty()) {
    state.SkipWithError(fault.toUtf8().constData());
    return;
  }
  const double rescan = total / double(state.iterations());
  state.counters["first_scan_ms"] = first * 1000;
  state.counters["speedup"] = first / rescan;
}
BENCHMARK(BM_RescanUnchanged)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ScanIntoFullLibrary(benchmark::State& state) {
  if (emptyRate == 0) {
    double seconds = 0;
    if (!ScanInto(state, Fixture().emptyLibrary, 0, &seconds)) return;
    emptyRate = kFiles / seconds;
  }
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!ScanInto(state, Fixture().fullLibrary, kSeededSongs, &seconds)) return;
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double rate = kFiles * double(state.iterations()) / total;
  state.counters["files_per_s"] = rate;
  state.counters["empty_rate_over_this"] = emptyRate / rate;
}
BENCHMARK(BM_ScanIntoFullLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// 100,000 files into an empty library: the rate against the 10,000 files',
// how busy the main thread is (its CPU time over the wall time) and the
// process's peak resident size after the scan.
void BM_ScanHundredThousandFiles(benchmark::State& state) {
  ScanFixture& f = Fixture();
  if (!f.large) f.large = std::make_unique<LargeFolder>(f.music);
  constexpr int kLarge = kFiles * kCopies;
  double total = 0, busy = 0;
  for (auto _ : state) {
    f.UseLibrary(f.emptyLibrary);
    f.messages.clear();
    auto form = OpenedForm();
    double cpu = 0;
    const double seconds = TimedScan(*form, f.large->root, &cpu);
    CloseForm(std::move(form));
    const QString fault = CheckLibrary(kLarge, f.large->root, kLarge);
    if (!fault.isEmpty()) {
      state.SkipWithError(fault.toUtf8().constData());
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    busy += cpu;
  }
  const double rate = kLarge * double(state.iterations()) / total;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["files_per_s"] = rate;
  if (emptyRate > 0) state.counters["empty_rate_over_this"] = emptyRate / rate;
  state.counters["main_busy_share"] = busy / total;
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ScanHundredThousandFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
