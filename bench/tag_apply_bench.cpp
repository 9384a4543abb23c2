// Applying a tag edit to a whole library through the window's command:
// 1,000 MP3s in 100 albums (made by lame, tagged by mutagen with 1 KB of
// padding, every fourth song with a 60 KB picture; bench/tag_apply_corpus.py,
// kept between runs), every album selected, the editor answered at once.
//   GenreEditOfAll   a new genre for every song: the tags fit their padding
//   OutgrowPadding   a 3,000-character comment for every song: every tag outgrows it
// The tag writer waits 100 ms after each write, letting the window paint
// (200 ms for MP4 files; this corpus has none): those waits are kept, counted
// and taken off, so the time reported (manual time) is the time beyond them.
// Every file is checked afterwards with mutagen; the waits counted are the
// files written.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/tag_facade.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/field_marks.h"

namespace {

constexpr int kSongs = 1000;
constexpr double kWaitSeconds = 0.1;  // after every MP3 write

// The corpus, made once per machine (a complete one is kept).
QString CorpusFolder() {
  static const QString folder = [] {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::tempPath();
    const QString path = cache + QStringLiteral("/orbelanto-bench/tag-apply-1");
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ORBELANTO_TAG_APPLY_CORPUS_SCRIPT), path});
    if (!make.waitForFinished(600000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
      qFatal("the corpus could not be made: %s", make.readAllStandardError().constData());
    return path;
  }();
  return folder;
}

class BenchForm : public ui::TForm1 {
 public:
  std::function<void(ui::TEditSongs1&)> change;
  int ExecTagEditDialog(QDialog& dialog) override {
    if (auto* editor = dynamic_cast<ui::TEditSongs1*>(&dialog)) change(*editor);
    return 1;
  }
  void AfterScrollDatabase(bool) override {}
};

// How many files of Folder mutagen finds with Check true (a Python expression over t, the ID3 tag).
int FilesWhere(const QString& folder, const QString& check) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                    QStringLiteral(R"(
import glob, sys
from mutagen.id3 import ID3
n = 0
for f in glob.glob(sys.argv[1] + '/**/*.mp3', recursive=True):
    t = ID3(f)
    if %1:
        n += 1
print(n)
)")
                                                        .arg(check),
                                                    folder});
  python.waitForFinished(600000);
  return python.readAllStandardOutput().trimmed().toInt();
}

void RunEdit(benchmark::State& state, const std::function<void(ui::TEditSongs1&)>& change, const QString& check) {
  bench_support::BenchApplication app;
  const QString corpus = CorpusFolder();
  core::SetPlainMessageHandler([](const QString& text) { qWarning("message: %s", qPrintable(text)); });
  core::SetConfirmHandler([](const QString& text, int) {
    qWarning("asked: %s", qPrintable(text));
    return core::kResultOk;
  });
  ui::SettingsValues& settings = ui::SettingsValues::Instance();
  settings.Reset();
  // Nothing stripped: the pictures stay, so a grown tag is rewritten with them.
  for (const char* show : {"SettingsPlayTAGPerformer", "SettingsPlayTAGConductor", "SettingsPlayTAGComposer"})
    settings.SetBoolean(QString::fromLatin1(show), true);
  for (const char* strip : {"SettingsPlayTAGLyrics", "SettingsPlayTAGOther", "SettingsPlayTAGArt"})
    settings.SetBoolean(QString::fromLatin1(strip), false);

  double beyond = 0;
  int written = 0;
  for (auto _ : state) {
    QTemporaryDir work;
    core::DataFolder = work.path() + QLatin1Char('/');
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), corpus + QStringLiteral("/music"), work.path()});
    if (!copy.waitForFinished(600000) || copy.exitCode() != 0) qFatal("the corpus could not be copied");
    const QString music = work.filePath(QStringLiteral("music")) + QLatin1Char('/');

    auto form = std::make_unique<BenchForm>();
    form->change = change;
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    const QString library = work.filePath(QStringLiteral("bench.adb"));
    if (!form->Data.CreateLibraryFile(library)) qFatal("no library");
    form->Data.SetLibraryFile(library);
    if (form->Data.ConnectLibrary() != ui::OpenResult::Ready) qFatal("the library did not open");
    form->Data.OpenLibraryTables();
    form->AddLibraryFolder(music, false);
    platform::db::Table& albums = form->Data.ACRTable1;
    if (albums.RecordCount() != 100 || form->Data.ACRTable2.RecordCount() != kSongs)
      qFatal("scanned %d albums and %d songs", albums.RecordCount(), form->Data.ACRTable2.RecordCount());
    form->DBCtrlGrid1->ClearSelectedItems();
    for (int recNo = 1; recNo <= albums.RecordCount(); ++recNo) form->DBCtrlGrid1->SelectedItems().Add(recNo);
    form->DBCtrlGrid2->ClearSelectedItems();

    const auto start = std::chrono::steady_clock::now();
    form->MainMenuAlbumEditClick();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    written = FilesWhere(music, check);
    if (written != kSongs) state.SkipWithError("not every file holds the edit");
    if (FilesWhere(music, QStringLiteral("t.getall('APIC') != []")) != kSongs / 4)
      state.SkipWithError("the pictures did not stay");
    beyond = wall - written * kWaitSeconds;
    state.SetIterationTime(beyond);
    form.reset();
  }
  state.counters["files"] = written;
  state.counters["waits_s"] = written * kWaitSeconds;
  state.counters["beyond_waits_s"] = beyond;
}

void GenreEditOfAll(benchmark::State& state) {
  RunEdit(
      state,
      [](ui::TEditSongs1& e) {
        e.ID3Genre->setCurrentText(QStringLiteral("Jazz"));
        ui::field_marks::SetModified(e.ID3Genre, true);
      },
      QStringLiteral("str(t.get('TCON')) == 'Jazz'"));
}

void OutgrowPadding(benchmark::State& state) {
  RunEdit(
      state,
      [](ui::TEditSongs1& e) {
        e.ID3Comment->setPlainText(QString(3000, QLatin1Char('c')));
        ui::field_marks::SetModified(e.ID3Comment, true);
      },
      QStringLiteral("any(len(c.text[0]) == 3000 for c in t.getall('COMM'))"));
}

}  // namespace

BENCHMARK(GenreEditOfAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(OutgrowPadding)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
