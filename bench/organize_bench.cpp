// Organize, copy and delete through the window's commands over a scanned
// library of small MP3s (one MPEG stream made by lame, each file with its own
// ID3v2.3 tag written here), every album selected, the dialogs answered at once.
//   OrganizeNewLayout     10,000 songs in 1,000 albums moved into a new layout
//                         on the same file system (renames), rows following
//   CopyToOtherFileSystem 1,000 songs (about 65 MB) in 100 albums copied into
//                         /dev/shm; counter cp_sync_s is `cp -r` plus `sync`
//                         of the same files in the same run, ratio the two
//   DeleteWithFiles       10,000 songs deleted with their files
// Only the command is timed (manual time); making and scanning the files is not.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/tag_facade.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace {

// A form whose dialogs answer themselves: a folder picker gets root as its path with Removesongs
// unchecked, and every dialog returns 1 without being shown, so a command runs straight through to
// its file work.
class BenchForm : public ui::TForm1 {
 public:
  QString root;
  // The picker is told apart by dynamic_cast; any other dialog, such as a preview, falls through
  // to the plain return 1.
  int ExecOrganizeDialog(QDialog& dialog) override {
    if (auto* picker = dynamic_cast<ui::TSelectfolder1*>(&dialog)) {
      picker->SetPath(root);
      picker->Removesongs->setChecked(false);
      return 1;
    }
    return 1;  // a preview: Select as verified
  }
  // Overridden with an empty body, so whatever the form does on a scroll is not run inside the
  // timed commands.
  void AfterScrollDatabase(bool) override {}
};

// Waits up to ten minutes; a timeout, a crash or a nonzero exit code ends the whole process
// through qFatal with the program's stderr.
void Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
}

// An MPEG stream of about Bytes bytes (lame's frames of a tone, repeated).
QByteArray MpegStream(const QString& work, qint64 bytes) {
  // sox makes 0.3 s of a 440 Hz stereo 16-bit tone and lame encodes it at 128 kbit/s; that one
  // file is then repeated whole, so the stream is the fewest copies that reach Bytes and
  // overshoots by less than one copy.
  const QString wav = work + QStringLiteral("/tone.wav"), mp3 = work + QStringLiteral("/tone.mp3");
  Run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.3", "sine", "440"});
  Run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, mp3});
  QFile f(mp3);
  if (!f.open(QIODevice::ReadOnly)) qFatal("no tone");
  const QByteArray one = f.readAll();
  QByteArray stream = one;
  while (stream.size() < bytes) stream += one;
  return stream;
}

// One ID3v2.3 text frame: the 4-byte id, the value's size as a plain big-endian 32-bit number, two
// zero flag bytes, then the value led by encoding byte 0 (Latin-1); "Song 7" gives a value of 7
// bytes and size bytes 00 00 00 07.
QByteArray TextFrame(const char* id, const QString& text) {
  const QByteArray value = '\0' + text.toLatin1();
  QByteArray frame(id, 4);
  const quint32 size = quint32(value.size());
  frame += char(size >> 24);
  frame += char(size >> 16);
  frame += char(size >> 8);
  frame += char(size);
  frame += QByteArray(2, '\0');
  return frame + value;
}

// The 10-byte tag header is "ID3", version 3.0 and no flags, then the frames' size, which leaves
// out the header itself.
QByteArray Id3Tag(const QString& artist, const QString& album, const QString& title, int track) {
  const QByteArray frames = TextFrame("TPE1", artist) + TextFrame("TALB", album) + TextFrame("TIT2", title) +
                            TextFrame("TRCK", QString::number(track));
  QByteArray tag("ID3\x03\x00\x00", 6);
  const quint32 size = quint32(frames.size());
  // The size is written sync-safe, 7 bits per byte: 200 bytes of frames become 0, 0, 1, 72, since
  // 200 = 1×128 + 72.
  for (int shift : {21, 14, 7, 0}) tag += char((size >> shift) & 0x7f);
  return tag + frames;
}

// Albums x Songs files below Work/music/<album>/, each song its own tag.
QString MakeMusic(const QString& work, int albums, int songs, qint64 songBytes) {
  const QByteArray stream = MpegStream(work, songBytes);
  const QString music = work + QStringLiteral("/music/");
  for (int a = 0; a < albums; ++a) {
    // Folders are named Incoming 0000, Incoming 0001 and on; the artist cycles through 97 values,
    // so albums share artists.
    const QString folder = music + QStringLiteral("Incoming %1/").arg(a, 4, 10, QLatin1Char('0'));
    QDir().mkpath(folder);
    for (int s = 1; s <= songs; ++s) {
      QFile f(folder + QStringLiteral("%1.mp3").arg(s));
      if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the songs");
      f.write(Id3Tag(QStringLiteral("Artist %1").arg(a % 97), QStringLiteral("Album %1").arg(a),
                     QStringLiteral("Song %1").arg(s), s));
      f.write(stream);
    }
  }
  return music;
}

// The library has to be created, named, connected and its tables opened before AddLibraryFolder; a
// scan whose album or song row counts differ from Albums and Albums × Songs aborts the run.
std::unique_ptr<BenchForm> ScannedForm(const QString& work, const QString& music, int albums, int songs) {
  core::DataFolder = work + QLatin1Char('/');
  auto form = std::make_unique<BenchForm>();
  form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
  const QString library = work + QStringLiteral("/bench.adb");
  if (!form->Data.CreateLibraryFile(library)) qFatal("no library");
  form->Data.SetLibraryFile(library);
  if (form->Data.ConnectLibrary() != ui::OpenResult::Ready) qFatal("the library did not open");
  form->Data.OpenLibraryTables();
  form->AddLibraryFolder(music, false);
  platform::db::Table& table = form->Data.ACRTable1;
  if (table.RecordCount() != albums || form->Data.ACRTable2.RecordCount() != albums * songs)
    qFatal("scanned %d albums and %d songs", table.RecordCount(), form->Data.ACRTable2.RecordCount());
  // Every album row, record numbers 1 to the count, is selected and no song row is, so each album
  // command acts on the whole library.
  form->DBCtrlGrid1->ClearSelectedItems();
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) form->DBCtrlGrid1->SelectedItems().Add(recNo);
  form->DBCtrlGrid2->ClearSelectedItems();
  return form;
}

void Prepare() {
  // Messages are only logged, cut to 300 characters, and every confirmation is answered Yes, so no
  // command stops to wait for a person.
  core::SetPlainMessageHandler([](const QString& text) { qWarning("message: %s", qPrintable(text.left(300))); });
  core::SetConfirmHandler([](const QString& text, int) {
    qWarning("asked: %s", qPrintable(text.left(300)));
    return int(core::kResultYes);
  });
  // Settings are reset first, so both templates are the only values set here and nothing from an
  // earlier benchmark carries over.
  ui::SettingsValues& settings = ui::SettingsValues::Instance();
  settings.Reset();
  settings.SetText(QStringLiteral("SettingsGeneralTemplateNormal"), QStringLiteral("ARTIST\\ALBUM\\TRACK TITLE"));
  settings.SetText(QStringLiteral("SettingsGeneralTemplateVarious"), QStringLiteral("Various\\ALBUM\\TRACK TITLE"));
}

// Counts one per line that find prints, so a folder find cannot list counts as 0.
int FilesBelow(const QString& folder) {
  QProcess find;
  find.start(QStringLiteral("find"), {folder, QStringLiteral("-name"), QStringLiteral("*.mp3")});
  find.waitForFinished(600000);
  return int(find.readAllStandardOutput().count('\n'));
}

double Timed(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The files are made and scanned afresh in each iteration, and only the Organize command is timed;
// success means all 10,000 files are found below root.
void OrganizeNewLayout(benchmark::State& state) {
  bench_support::BenchApplication app;
  Prepare();
  for (auto _ : state) {
    QTemporaryDir work;
    const QString music = MakeMusic(work.path(), 1000, 10, 4096);
    auto form = ScannedForm(work.path(), music, 1000, 10);
    form->root = work.filePath(QStringLiteral("Sorted"));
    QDir().mkpath(form->root);
    state.SetIterationTime(Timed([&] { form->MainMenuAlbumOrganizeClick(); }));
    if (FilesBelow(form->root) != 10000) state.SkipWithError("not every song arrived");
    form.reset();
  }
}

void CopyToOtherFileSystem(benchmark::State& state) {
  bench_support::BenchApplication app;
  Prepare();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    QTemporaryDir work;
    const QString music = MakeMusic(work.path(), 100, 10, 65 * 1024);
    auto form = ScannedForm(work.path(), music, 100, 10);
    // A folder under /dev/shm, on another file system than the work folder, so the songs are
    // copied there; it is removed when the iteration ends.
    QTemporaryDir shm(QStringLiteral("/dev/shm/orbelanto-bench-XXXXXX"));
    form->root = shm.path() + QStringLiteral("/ours");
    QDir().mkpath(form->root);
    // Flushing before the timer starts keeps writes left over from making the files out of the
    // command's time.
    Run(QStringLiteral("sync"), {});
    ours = Timed([&] { form->MainMenuAlbumCopyClick(); });
    if (FilesBelow(form->root) != 1000) state.SkipWithError("not every song was copied");
    // The reference copies the same music folder into the same /dev/shm folder; the counters keep
    // the last iteration's values, and ratio is 0 when the reference took no time.
    theirs = Timed([&] {
      Run(QStringLiteral("cp"), {QStringLiteral("-r"), music, shm.path() + QStringLiteral("/cp")});
      Run(QStringLiteral("sync"), {});
    });
    state.SetIterationTime(ours);
    form.reset();
  }
  state.counters["cp_sync_s"] = theirs;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

void DeleteWithFiles(benchmark::State& state) {
  bench_support::BenchApplication app;
  Prepare();
  for (auto _ : state) {
    QTemporaryDir work;
    // XDG_DATA_HOME points into the work folder, so anything written under that location goes with
    // the temporary folder.
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("xdg")).toUtf8());
    const QString music = MakeMusic(work.path(), 1000, 10, 4096);
    auto form = ScannedForm(work.path(), music, 1000, 10);
    state.SetIterationTime(Timed([&] { form->MainMenuAlbumDeleteClick(); }));
    // Success needs both no MP3 left below the music folder and no song row left in the table.
    if (FilesBelow(music) != 0 || form->Data.ACRTable2.RecordCount() != 0) state.SkipWithError("songs left");
    form.reset();
  }
}

}  // namespace

// Each command runs once per benchmark, timed by the manual time set above and reported in
// seconds.
BENCHMARK(OrganizeNewLayout)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(CopyToOtherFileSystem)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(DeleteWithFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
