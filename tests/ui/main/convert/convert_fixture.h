/*
 * Replaces the tag editor fixture's form with a ConvertForm that drives the convert dialog
 * directly. ExecConvertDialog answers the options box through the RunModal hook, sets the encoder,
 * sample rate and mode from public fields, starts the conversion and records each row's final
 * progress. ConvertTest::SetUp puts that form in place, writes an encoder table into the settings
 * file and reopens. It also sends plain messages to `messages` and every confirmation to `asked`,
 * always answering OK. The helpers build tagged songs with external tools, select a whole album in
 * both grids, and read results back through ffprobe, mutagen, md5sum, directory listings and the
 * songs table. Tests set the form's fields before calling the menu action.
 */
#pragma once
// The tag editor's library fixture with "Convert songs" played by the test:
// the encoder table in the settings file, songs made by sox, lame and
// ffmpeg and tagged by mutagen, the dialog answered without a modal run.

#include <QProgressBar>
#include <QTreeWidget>

#include "tests/support/fixtures.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"
#include "ui/operations/convert/convert_targets.h"
#include "ui/operations/dialogs/convert_songs_dialog.h"
#include "ui/operations/dialogs/options_dialog.h"

namespace test_support {

class ConvertForm : public TagEditForm {
 public:
  QString encoder = QStringLiteral("flac");  // the encoder's name in the table
  // Passed straight to the Samplerate combo's setCurrentIndex, so it is a position in that combo,
  // not a rate.
  int rateIndex = 0;
  // Picks the options box radio button: Replace checks RadioButton1, Copy checks RadioButton3, and
  // Keep falls through to RadioButton2.
  ui::convert::ConvertMode mode = ui::convert::ConvertMode::Keep;
  // Called with each row's progress; false cancels: Escape pressed in the
  // shown dialog when EscapeCancels, else the Cancel button's click.
  std::function<bool(int row, int percent)> during;
  // Besides choosing Escape over CancelClick, this makes ExecConvertDialog show the dialog and
  // wait for it to be exposed, so the key click reaches a visible tree widget.
  bool escapeCancels = false;
  std::vector<int> lastProgress;  // each row's bar when the dialog closed
  // Copied from dialog.IsVarious before the conversion starts, for tests to inspect after the
  // call.
  bool various = false;
  // Order matters: the RunModal hook is installed before ConvertClick so the options box is
  // answered, and the progress connections are made before it so every value change reaches
  // `during`.
  int ExecConvertDialog(ui::TConvertSongs1& dialog) override {
    // Every modal box opened during the conversion passes through here; anything other than the
    // options box gets 2 without being shown, and the options box gets its radio button checked
    // and returns 1.
    dialog.RunModal = [this](QDialog& box) {
      auto* options = dynamic_cast<ui::TOptionsdialog1*>(&box);
      if (!options) return 2;
      (mode == ui::convert::ConvertMode::Replace ? options->RadioButton1
       : mode == ui::convert::ConvertMode::Copy  ? options->RadioButton3
                                                 : options->RadioButton2)
          ->setChecked(true);
      return 1;
    };
    // findText gives -1 for a name not in the table, which leaves the combo with no current entry.
    dialog.Encoder->setCurrentIndex(dialog.Encoder->findText(encoder));
    dialog.Samplerate->setCurrentIndex(rateIndex);
    various = dialog.IsVarious;
    if (during) {
      // One connection per row; each lambda captures its own row number so `during` knows which
      // song's bar moved.
      for (int row = 0; row < dialog.RowCount(); ++row) {
        auto* bar = qobject_cast<QProgressBar*>(
            dialog.Tracks->itemWidget(dialog.Tracks->topLevelItem(row), ui::TConvertSongs1::ProgressColumn));
        // The dialog is the connection's context, so these lambdas are disconnected when the
        // dialog is destroyed.
        QObject::connect(bar, &QProgressBar::valueChanged, &dialog, [this, row, &dialog](int percent) {
          if (during(row, percent)) return;
          // Escape goes through the dialog's own key handling on the tree; otherwise Cancel is
          // clicked in code.
          if (escapeCancels)
            QTest::keyClick(dialog.Tracks, Qt::Key_Escape);
          else
            dialog.CancelClick();
        });
      }
    }
    if (escapeCancels) {
      dialog.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
    }
    // The bars are read right after this returns, so lastProgress holds each row's value at the
    // end of the conversion or the cancel.
    dialog.ConvertClick();
    lastProgress.clear();
    for (int row = 0; row < dialog.RowCount(); ++row) {
      auto* bar = qobject_cast<QProgressBar*>(
          dialog.Tracks->itemWidget(dialog.Tracks->topLevelItem(row), ui::TConvertSongs1::ProgressColumn));
      lastProgress.push_back(bar->value());
    }
    // Whatever result the dialog was finished with is handed back to the form.
    return dialog.result();
  }
};

class ConvertTest : public TagEditTest {
 protected:
  void SetUp() override {
    TagEditTest::SetUp();
    if (HasFatalFailure()) return;
    // The base fixture's form is destroyed before the ConvertForm is built, so only one form
    // exists at a time.
    form.reset();
    convertForm = new ConvertForm();
    // form owns the new object; convertForm is a non-owning pointer that stays valid while form
    // holds it.
    form.reset(convertForm);
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    const QString ini = dir.filePath(QStringLiteral("orbelanto.ini"));
    // Each row is "command | name | extension": %f is the output file, and "-" makes an encoder
    // read the song from standard input. The name is what the form's encoder field is matched
    // against. broken copies its input, then prints an error and exits 1; short keeps only the
    // first 1000 bytes; missing names a program the tests expect not to exist. Tests add their own
    // rows from Settings20 on.
    WriteFileBytes(ini, "[Ripper]\n"
                        "Settings10=flac -s -o %f - | flac | .flac\n"
                        "Settings11=lame --quiet -b 192 - %f | mp3 | .mp3\n"
                        "Settings12=oggenc -Q -o %f - | ogg | .ogg\n"
                        "Settings13=sh -c \"cat >$0; echo codec exploded >&2; exit 1\" %f | broken | .flac\n"
                        "Settings14=sh -c \"head -c 1000 >$0\" %f | short | .flac\n"
                        "Settings15=no-such-encoder-here -o %f - | missing | .flac\n");
    form->LMDIniCtrl1.SetFileName(ini);
    // Reopen comes after SetFileName so the form starts with this table.
    Reopen();
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    // Each question is recorded and answered OK; failure tests count and search `asked`.
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return core::kResultOk;
    });
  }

  // A song made by Make (a sox, lame or ffmpeg run writing Path), tagged by mutagen.
  void MakeSong(const QString& relative, const QStringList& make, const QJsonObject& tags) {
    // In `make`, the first entry is the program and every "OUT" becomes the song's full path,
    // which lies under `music`.
    const QString path = music + relative;
    QDir().mkpath(QFileInfo(path).path());
    QStringList arguments = make;
    const QString program = arguments.takeFirst();
    arguments.replaceInStrings(QStringLiteral("OUT"), path);
    const auto made = RunTool(program, arguments);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // MP3s get an empty ID3v2.3 tag saved first because EasyID3 needs a tag header to open; other
    // formats use mutagen's easy interface directly. Tags travel as compact JSON in argv.
    const auto tagged = RunPython(QStringLiteral(R"(
import json, sys, mutagen
from mutagen.easyid3 import EasyID3
from mutagen.id3 import ID3
path, tags = sys.argv[1], json.loads(sys.argv[2])
if path.endswith('.mp3'):
    ID3().save(path, v2_version=3)
    t = EasyID3(path)
else:
    t = mutagen.File(path, easy=True)
for k, v in tags.items():
    t[k] = v
t.save(**({'v2_version': 3} if path.endswith('.mp3') else {}))
)"),
                                  {path, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  }
  void MakeFlac(const QString& relative, const QJsonObject& tags, const QString& seconds = QStringLiteral("1")) {
    // A 44.1 kHz, 16-bit stereo 440 Hz sine, `seconds` long.
    MakeSong(relative, {"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "OUT", "synth", seconds, "sine", "440"},
             tags);
  }
  static QJsonObject Tags(const QString& album, const QString& title, int track) {
    return {{"artist", "Band"}, {"album", album}, {"title", title}, {"tracknumber", QString::number(track)}};
  }

  // Every song of Album selected, as view 7 shows them.
  void SelectWholeAlbum(const QString& album) {
    // The album's song count is taken before the grid is filtered, so rows 1..count can be
    // selected afterwards.
    const int count = Query("SELECT count(*) FROM songs s NOT INDEXED JOIN master m ON m.albumindex = s.albumindex "
                            "COLLATE BINARY WHERE m.album = '" +
                            album + "' COLLATE BINARY")
                          .toInt();
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), album));
    // The song grid shows only the located album, so exactly one album is selected.
    form->DBCtrlGrid1->ClearSelectedItems();
    form->DBCtrlGrid1->SelectedItem = albums().RecNo();
    // The songs dataset is narrowed to the album's albumindex; the loop below then selects record
    // numbers 1 to count, which covers every song of that album.
    songs().SetFilter(
        platform::db::Filter::Equal(QStringLiteral("albumindex"), albums().AsString(QStringLiteral("albumindex"))));
    songs().SetFiltered(true);
    form->DBCtrlGrid2->ClearSelectedItems();
    for (int n = 1; n <= count; ++n) form->DBCtrlGrid2->SelectedItems().Add(n);
  }

  // ffprobe's value of a stream entry ("sample_rate").
  static QString Probe(const QString& file, const QString& entry) {
    // The first audio stream only, printed as a bare value without its key.
    return RunTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entry, "-of",
                               "default=nw=1:nk=1", file})
        .out.trimmed();
  }
  static QString Mutagen(const QString& file, const QString& key) {
    // Several values are joined with '/'; a missing key prints an empty line, so an empty string
    // comes back.
    const auto r = RunPython(QStringLiteral("import sys, mutagen\nt = mutagen.File(sys.argv[1], easy=True)\n"
                                            "print('/'.join(t.get(sys.argv[2], [])))\n"),
                             {file, key});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }
  static QString Md5(const QString& file) { return RunTool("md5sum", {file}).out.section(' ', 0, 0); }
  // The names in Folder (hidden ones too), sorted.
  static QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  // Every filename, one per line, sorted bytewise, for comparing whole tables before and after.
  QString Rows() { return Query("SELECT filename FROM songs NOT INDEXED ORDER BY filename COLLATE BINARY"); }

  ConvertForm* convertForm = nullptr;
};

}  // namespace test_support
