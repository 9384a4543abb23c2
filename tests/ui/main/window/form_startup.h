#pragma once
// A main form started the way the program starts it (FormCreate, then the
// window shown) over temp folders: the program, plug-ins, data and databases
// folders all point into one temporary folder. The library pickers of the
// start-up loop and the library menu are found through
// QApplication::activeModalWidget() and answered by keys and clicks; the
// user's messages and answers go through core's handlers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/file_kinds.h"
#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "platform/ini/ini_file.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "ui/main/databases/databases.h"
#include "ui/main/radio/default_stations.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/picker_variables.h"
#include "ui/operations/dialogs/save_file_dialog.h"
#include "ui/operations/dialogs/select_file_dialog.h"

namespace test_support {

// The program's form; a library without songs counts the offer to add a
// folder instead of opening the folder picker (the scan's tests answer it).
class StartupForm : public ui::TForm1 {
 public:
  int addOffers = 0;
  void OfferLibraryAdd() override { ++addOffers; }
};

class FormStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    core::ExeFolder = Folder(QStringLiteral("program"));
    core::PluginsFolder = Folder(QStringLiteral("program/plugins"));
    core::DataFolder = Folder(QStringLiteral("data"));
    core::DatabasesFolder = Folder(QStringLiteral("data/databases"));
    core::ExeBaseName = QStringLiteral("orbelanto");
    core::Busy = false;
    core::SettingsChanged = false;
    ui::SettingsValues::Instance().Reset();
    // An empty station file gets the default stations at start-up; their
    // logos are asked of a closed loopback port, never of the outside network.
    ui::SetDefaultStationLogoHost(QStringLiteral("http://127.0.0.1:1"));
    InstallHandlers();
  }

  void TearDown() override {
    dialogWatch_.stop();
    form.reset();
    ui::SetDefaultStationLogoHost({});
    core::Busy = false;
    core::SettingsChanged = false;
    core::SetMp4LibraryProbe({});
    core::SetPlainMessageHandler({});
    core::SetConfirmHandler({});
    ui::SetScreenCursor(Qt::ArrowCursor);
  }

  // A folder below the temp folder, made, with its trailing "/".
  QString Folder(const QString& relative) {
    QDir().mkpath(dir.filePath(relative));
    return dir.filePath(relative) + QLatin1Char('/');
  }
  QString SettingsFile() const { return core::DataFolder + QStringLiteral("orbelanto.ini"); }
  QString QueueFile() const { return core::DataFolder + QStringLiteral("orbelanto.ldb"); }
  QString LibraryPath(const QString& name) const { return core::DatabasesFolder + name + QStringLiteral(".adb"); }

  // The messages shown and the confirm texts asked; Answer answers every confirm.
  void InstallHandlers() {
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return answer;
    });
  }

  // The form as the program makes it. FormCreate installs the window's own
  // message boxes; the test's handlers take their place again.
  void Create() {
    form = std::make_unique<StartupForm>();
    form->FormCreate();
    InstallHandlers();
  }
  // Created and opened over an existing library named by "Last database",
  // the way the start-up timer opens it (without waiting for it).
  void StartOn(const QString& library) {
    WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), library);
    Create();
    form->Timer1Timer();
    ASSERT_TRUE(form->Data.ACRTable1.Active());
    ASSERT_FALSE(core::Busy);
  }

  void WriteSetting(const QString& section, const QString& key, const QString& value) {
    platform::ini::IniFile ini(SettingsFile());
    ASSERT_TRUE(ini.WriteString(section, key, value).ok);
  }
  QString ReadSetting(const QString& section, const QString& key) const {
    return platform::ini::IniFile(SettingsFile()).ReadString(section, key, QStringLiteral("<none>"));
  }

  // A library file with Albums album rows, made and closed by ui::Databases.
  QString MakeLibrary(const QString& name, int albums = 0) {
    const QString file = LibraryPath(name);
    ui::Databases maker;
    EXPECT_TRUE(maker.CreateLibraryFile(file));
    maker.ACRTable1.Open();
    for (int i = 1; i <= albums; ++i) {
      maker.ACRTable1.Append();
      maker.ACRTable1.SetValue(QStringLiteral("albumindex"), QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
      maker.ACRTable1.SetValue(QStringLiteral("album"), QStringLiteral("Album %1").arg(i));
      maker.ACRTable1.Post();
    }
    maker.CloseAll();
    return file;
  }

  // Each picker that becomes the active modal widget is handed to Answer
  // once (from a timer, inside the dialog's own loop), after its caption, the
  // folder it lists and its list (once the folder has been read) are noted.
  void AnswerDialogs(std::function<void(ui::PickerDialog*)> answerWith) {
    answerDialog_ = std::move(answerWith);
    dialogWatch_.setInterval(20);
    QObject::connect(&dialogWatch_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<ui::PickerDialog*>(QApplication::activeModalWidget());
      // Keys and clicks go to it once it is the active window.
      if (!dialog || dialog == answered_ || QApplication::activeWindow() != dialog || !dialog->Listed()) return;
      answered_ = dialog;
      dialogCaptions << dialog->windowTitle();
      dialogFolders << (dynamic_cast<ui::TSavefile1*>(dialog) ? ui::SaveFileFolder : ui::SelectFileFolder);
      QStringList listed;
      for (int i = 0; i < dialog->ListBox1->count(); ++i) listed << dialog->ListBox1->item(i)->text();
      dialogLists << listed;
      answerDialog_(dialog);
    });
    dialogWatch_.start();
  }
  // The save dialog: the name typed into its field, then Enter.
  static void TypeNameAndSelect(ui::PickerDialog* dialog, const QString& name) {
    auto* save = dynamic_cast<ui::TSavefile1*>(dialog);
    ASSERT_NE(save, nullptr) << dialog->windowTitle().toStdString();
    save->Edit1->setFocus();
    save->Edit1->selectAll();
    QTest::keyClick(save->Edit1, Qt::Key_Backspace);
    QTest::keyClicks(save->Edit1, name);
    QTest::keyClick(save->Edit1, Qt::Key_Return);
  }
  // The file picker: a click on the entry Name, then a click on Select.
  static void ClickEntryAndSelect(ui::PickerDialog* dialog, const QString& name) {
    ASSERT_NE(dynamic_cast<ui::TSelectfile1*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    QListWidgetItem* item = dialog->ListBox1->findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(dialog->ListBox1->viewport(), Qt::LeftButton, {},
                      dialog->ListBox1->visualItemRect(item).center());
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
  }
  // Either picker: Escape.
  static void PressEscape(ui::PickerDialog* dialog) { QTest::keyClick(dialog->ListBox1, Qt::Key_Escape); }

  static bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    for (int waited = 0; !done(); waited += 10) {
      if (waited > ms) return false;
      QTest::qWait(10);
    }
    return true;
  }

  // Shown; true once the start-up timer has opened (or given up on) the library.
  bool ShowAndWaitForStartUp() {
    form->show();
    return WaitFor([this] { return !core::Busy; });
  }

  // What the real sqlite3 program reads from File.
  static QString Sqlite(const QString& file, const QString& sql) {
    const ToolResult r = RunTool(QStringLiteral("sqlite3"), {file, sql});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }

  // The form, or Widget, as a PNG in the grab folder.
  void Grab(const QString& name, QWidget* widget = nullptr) {
    const QString folder =
        qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR") ? dir.path() : qEnvironmentVariable("ORBELANTO_GRAB_DIR");
    EXPECT_TRUE((widget ? widget : form.get())->grab().save(folder + QLatin1Char('/') + name));
  }

  QTemporaryDir dir;
  std::unique_ptr<StartupForm> form;
  QStringList messages;
  QStringList asked;
  int answer = core::kResultNo;
  QStringList dialogCaptions;
  QStringList dialogFolders;
  QList<QStringList> dialogLists;  // the entries each picker listed

 private:
  QTimer dialogWatch_;
  QPointer<ui::PickerDialog> answered_;
  std::function<void(ui::PickerDialog*)> answerDialog_;
};

}  // namespace test_support
