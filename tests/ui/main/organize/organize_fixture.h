#pragma once
// The tag editor's library fixture with the organize commands' modal runs
// answered by the test, a Trash of its own (XDG_DATA_HOME in the test's
// folder, read back by trash-list), and the checks every organize test
// makes with the system's tools.

#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>

#include "core/messages.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"
#include "ui/operations/dialogs/select_folder_dialog.h"
#include "ui/operations/dialogs/select_organize_dialog.h"

namespace test_support {

class OrganizeForm : public TagEditForm {
 public:
  // The folder picker's answer: the root, and the "remove songs" item.
  QString root;
  bool removeSongs = false;
  // Each preview after its folder was listed; none: Select with the marks as verified.
  std::function<int(ui::TSelectOrganize1&)> preview;
  int pickers = 0;
  int previews = 0;
  int ExecOrganizeDialog(QDialog& dialog) override {
    if (auto* picker = dynamic_cast<ui::TSelectfolder1*>(&dialog)) {
      ++pickers;
      if (root.isEmpty()) return 2;
      picker->SetPath(root);
      picker->Removesongs->setChecked(removeSongs);
      return 1;
    }
    if (auto* shown = dynamic_cast<ui::TSelectOrganize1*>(&dialog)) {
      ++previews;
      // Shown, as the modal run would: the dialog lists the folder itself.
      shown->show();
      for (int i = 0; i < 500 && !shown->Listed(); ++i) QTest::qWait(10);
      EXPECT_TRUE(shown->Listed());
      const int choice = preview ? preview(*shown) : 1;
      shown->hide();
      return choice;
    }
    return 2;
  }
};

class OrganizeTest : public TagEditTest {
 protected:
  void SetUp() override {
    TagEditTest::SetUp();
    if (HasFatalFailure()) return;
    // A Trash of the test's own: the user's stays untouched.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("xdg")));
    form.reset();
    organizeForm = new OrganizeForm();
    form.reset(organizeForm);
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("orbelanto.ini")));
    Reopen();
    // The first form took the prompts along when it went.
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return core::kResultOk;
    });
    ui::SettingsValues::Instance().SetText(QStringLiteral("SettingsGeneralTemplateNormal"),
                                           QStringLiteral("ARTIST\\ALBUM\\TRACK TITLE"));
    ui::SettingsValues::Instance().SetText(QStringLiteral("SettingsGeneralTemplateVarious"),
                                           QStringLiteral("Various\\ALBUM\\TRACK ARTIST - TITLE"));
  }
  void TearDown() override {
    TagEditTest::TearDown();
    if (oldDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome_);
  }

  // The album row of Album current and every one of its songs selected.
  void SelectAlbum(const QString& album) {
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), album)) << album.toStdString();
    const int count =
        int(Query("SELECT count(*) FROM songs s NOT INDEXED JOIN master m ON m.albumindex = s.albumindex COLLATE "
                  "BINARY WHERE m.album = '" +
                  album + "' COLLATE BINARY")
                .toInt());
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), album));
    std::vector<int> all;
    for (int i = 1; i <= count; ++i) all.push_back(i);
    form->DBCtrlGrid1->ClearSelectedItems();
    form->DBCtrlGrid1->SelectedItem = albums().RecNo();
    songs().SetFilter(
        platform::db::Filter::Equal(QStringLiteral("albumindex"), albums().AsString(QStringLiteral("albumindex"))));
    songs().SetFiltered(true);
    form->DBCtrlGrid2->ClearSelectedItems();
    for (int n : all) form->DBCtrlGrid2->SelectedItems().Add(n);
  }

  // Every row's file exists, and every row and its album carry the key our
  // tag reader gives that file now.
  void CheckRowsFollowFiles() {
    const QStringList rows = Query(
                                 "SELECT s.filename, s.albumindex, ifnull(m.albumindex, '-') FROM songs s LEFT JOIN "
                                 "master m ON m.albumindex = s.albumindex COLLATE BINARY")
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    media::tags::TVELQTag reader;
    for (const QString& row : rows) {
      const QStringList f = row.split(QLatin1Char('|'));
      ASSERT_EQ(f.size(), 3) << row.toStdString();
      SCOPED_TRACE(f[0].toStdString());
      EXPECT_TRUE(QFileInfo::exists(f[0]));
      reader.ReadFilename(f[0]);
      EXPECT_EQ(f[1], reader.TAG().albumindex);
      EXPECT_EQ(f[2], f[1]) << "the song's album row is there";
    }
  }

  static QString RealPath(const QString& path) { return RunTool("realpath", {"-e", path}).out.trimmed(); }

  // trash-list's lines: "<date> <time> <original path>". Only the paths
  // below `under`: tests running beside this one share /dev/shm's Trash.
  static QStringList TrashedPaths(const QString& under) {
    QStringList paths;
    for (const QString& line : RunTool("trash-list", {}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QString path = line.section(QLatin1Char(' '), 2);
      if (path.startsWith(under)) paths << path;
    }
    return paths;
  }

  OrganizeForm* organizeForm = nullptr;

 private:
  QByteArray oldDataHome_;
};

}  // namespace test_support
