#pragma once
// A main form over a library scanned from real MP3s (made by ffmpeg, tagged
// by mutagen), on the window's own application object, with the tag
// editor's modal runs answered by the test. The files are read back with
// mutagen, the library with the sqlite3 program.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "media/tags/tag_facade.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/field_marks.h"

// Failures show the texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace test_support {

class TagEditForm : public ui::TForm1 {
 public:
  // Answers each run of the editor or the file-name dialog; none: Cancel.
  std::function<int(QDialog&)> answer;
  int runs = 0;
  int ExecTagEditDialog(QDialog& dialog) override {
    ++runs;
    return answer ? answer(dialog) : 2;
  }
  // The CDDB look-up's matches, answered the same way.
  int ExecCddbDialog(QDialog& dialog) override {
    ++runs;
    return answer ? answer(dialog) : 2;
  }
  void AfterScrollDatabase(bool) override {}
};

// One song: its path below the music folder and its tags (mutagen's easy names).
struct SongSpec {
  QString path;
  QJsonObject tags;
};

class TagEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureShellApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::ResetWindowUpdateLock();
    ui::SettingsValues::Instance().Reset();
    // Nothing stripped unless a test asks for it.
    for (const char* show : {"SettingsPlayTAGPerformer", "SettingsPlayTAGConductor", "SettingsPlayTAGComposer"})
      ui::SettingsValues::Instance().SetBoolean(QString::fromLatin1(show), true);
    for (const char* strip : {"SettingsPlayTAGLyrics", "SettingsPlayTAGOther", "SettingsPlayTAGArt"})
      ui::SettingsValues::Instance().SetBoolean(QString::fromLatin1(strip), false);
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return core::kResultOk;
    });
    form = std::make_unique<TagEditForm>();
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    music = dir.filePath(QStringLiteral("music")) + QLatin1Char('/');
    QDir().mkpath(music);
    library = dir.filePath(QStringLiteral("music.adb"));
    auto& d = form->Data;
    ASSERT_TRUE(d.CreateLibraryFile(library));
    Reopen();
  }
  void TearDown() override {
    form.reset();
    core::ResetWindowUpdateLock();
    core::SetPlainMessageHandler({});
    core::SetConfirmHandler({});
    core::AbortRequested = false;
    core::Busy = false;
  }

  void Reopen() {
    auto& d = form->Data;
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
    d.OpenLibraryTables();
  }

  // The songs copied from one silent MP3 and tagged by mutagen (ID3v2.3).
  void MakeSongs(const std::vector<SongSpec>& list) {
    const QString base = dir.filePath(QStringLiteral("base.mp3"));
    if (!QFile::exists(base)) {
      const auto made =
          RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t",
                                             "0.3", "-c:a", "libmp3lame", "-b:a", "128k", base});
      ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    QJsonArray songs;
    for (const SongSpec& s : list) {
      const QString path = music + s.path;
      QDir().mkpath(QFileInfo(path).path());
      QFile::remove(path);
      ASSERT_TRUE(QFile::copy(base, path));
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
      songs.append(QJsonObject{{"path", path}, {"tags", s.tags}});
    }
    const auto tagged = RunPython(QStringLiteral(R"(
import json, sys
from mutagen.easyid3 import EasyID3
from mutagen.id3 import ID3
for s in json.loads(sys.argv[1]):
    ID3().save(s['path'], v2_version=3)
    t = EasyID3(s['path'])
    for k, v in s['tags'].items():
        t[k] = v
    t.save(v2_version=3)
)"),
                                  {QString::fromUtf8(QJsonDocument(songs).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  }

  // A small JPEG picture file.
  static void MakePicture(const QString& path, Qt::GlobalColor colour = Qt::red) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "JPG"));
  }

  void Scan(const QString& folder = QString()) {
    form->AddLibraryFolder(folder.isEmpty() ? music : music + folder, false);
    messages.clear();
  }

  // The library as the sqlite3 program reads it, with the form disconnected
  // meanwhile (it holds the file exclusively).
  QString Query(const QString& sql) {
    form->Data.SetLibraryFile(library);
    const auto r = RunTool(QStringLiteral("sqlite3"), {library, sql});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    Reopen();
    return r.out.trimmed();
  }

  // Mutagen's easy value of Key in File ("" when missing), joined by "/" when repeated.
  static QString Tag(const QString& file, const QString& key) {
    const auto r = RunPython(QStringLiteral(R"(
import sys
from mutagen.easyid3 import EasyID3
t = EasyID3(sys.argv[1])
print('/'.join(t.get(sys.argv[2], [])))
)"),
                             {file, key});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }
  static QString Sha256(const QString& file) {
    const auto r = RunTool(QStringLiteral("sha256sum"), {file});
    return r.out.section(QLatin1Char(' '), 0, 0);
  }

  platform::db::Table& albums() { return form->Data.ACRTable1; }
  platform::db::Table& songs() { return form->Data.ACRTable2; }

  // The album row of Album current, its songs filtered as view 7 shows them,
  // and the songs with the given record numbers (1-based, file order) selected.
  void SelectSongs(const QString& album, std::initializer_list<int> recNos) {
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), album));
    form->DBCtrlGrid1->ClearSelectedItems();
    form->DBCtrlGrid1->SelectedItem = albums().RecNo();
    songs().SetFilter(
        platform::db::Filter::Equal(QStringLiteral("albumindex"), albums().AsString(QStringLiteral("albumindex"))));
    songs().SetFiltered(true);
    form->DBCtrlGrid2->ClearSelectedItems();
    for (int n : recNos) form->DBCtrlGrid2->SelectedItems().Add(n);
  }

  // An editor answer: Change runs on the shown editor, then Save.
  static std::function<int(QDialog&)> SaveAfter(std::function<void(ui::TEditSongs1&)> change) {
    return [change](QDialog& dialog) {
      auto* editor = dynamic_cast<ui::TEditSongs1*>(&dialog);
      EXPECT_NE(editor, nullptr);
      if (!editor) return 2;
      change(*editor);
      return 1;
    };
  }
  // A field as the user leaves it after typing Text.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    ui::field_marks::SetModified(edit, true);
  }

  QTemporaryDir dir;
  std::unique_ptr<TagEditForm> form;
  QString music;
  QString library;
  QStringList messages;
  QStringList asked;
};

}  // namespace test_support
