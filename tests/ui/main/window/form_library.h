/*
 * Builds a main form over a fresh library file in a temporary folder, with hooks that the tests
 * watch. WatchedForm overrides some of the form's virtual calls so that they only count how often
 * they ran or return fixed player states, and it leaves the rest of the form as it is.
 * FormLibraryTest makes that form in SetUp, points the data folder at the temp folder, and
 * creates, connects and opens the library, queue and radio tables. Its helpers then write rows
 * through those same tables, so each test starts from a library it filled itself.
 */
#pragma once
// A main form over a real library made by ui::Databases (albums, songs, queue
// and stations written through the tables), shown offscreen. The stand-ins of
// the parts still to come are counted.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/folders.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "tests/support/widget_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace test_support {

class WatchedForm : public ui::TForm1 {
 public:
  int afterScrollDatabase = 0;
  int afterScrollRadio = 0;
  int albumFilterReset = 0;
  int radioFilterReset = 0;
  int layouts = 0;
  bool playsWebAddress = false;
  bool playsDirectWebUrl = false;
  bool playsFile = false;
  int helps = 0;
  int organizeDialogs = 0;  // the organize commands' folder pickers, each cancelled

  // Only calls with always set are counted; calls with it false leave the counter unchanged.
  void AfterScrollDatabase(bool always) override { afterScrollDatabase += always ? 1 : 0; }
  void AfterScrollRadio(bool always) override { afterScrollRadio += always ? 1 : 0; }
  void MainMenuAlbumFilterResetClick() override { ++albumFilterReset; }
  void MainMenuRadiosFilterResetClick() override { ++radioFilterReset; }
  // Counts the call and then runs the form's own layout, so the grid is still laid out.
  void ApplyLibraryGridLayout() override {
    ++layouts;
    TForm1::ApplyLibraryGridLayout();
  }
  // The player-state queries answer from the public flags, which are false until a test sets them.
  bool PlayerPlaysWebAddress() const override { return playsWebAddress; }
  bool PlayerPlaysDirectWebUrl() const override { return playsDirectWebUrl; }
  bool PlayerPlaysFile() const override { return playsFile; }
  // Counts the request and returns false; no about box is shown.
  bool ShowHelpAbout() override {
    ++helps;
    return false;
  }
  int ExecOrganizeDialog(QDialog&) override {
    ++organizeDialogs;
    return 2;
  }
};

class FormLibraryTest : public ::testing::Test {
 protected:
  // Each step needs the one before it: the library file is created and set before it is connected,
  // and the tables are opened only after that. Each ASSERT ends SetUp at the first step that
  // fails.
  void SetUp() override {
    EnsureWidgetApplication();
    core::InstallKeyStateTracker();  // as the program does at start: Ctrl-clicks select
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::SetPlainMessageHandler([](const QString&) {});
    core::ResetWindowUpdateLock();
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<WatchedForm>();
    auto& d = form->Data;
    const QString library = dir.filePath(QStringLiteral("music.adb"));
    ASSERT_TRUE(d.CreateLibraryFile(library));
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
    d.OpenLibraryTables();
    ASSERT_EQ(d.OpenQueue(), ui::OpenResult::Ready);
    ASSERT_EQ(d.OpenRadio(), ui::OpenResult::Ready);
  }
  void TearDown() override {
    // The form is destroyed while the silent message handler is still installed.
    form.reset();
    core::ResetWindowUpdateLock();
    core::SetPlainMessageHandler({});
  }

  void Show() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  }

  platform::db::Table& albums() { return form->Data.ACRTable1; }
  platform::db::Table& songs() { return form->Data.ACRTable2; }
  platform::db::Table& queue() { return form->Data.ACRTable3; }
  platform::db::Table& stations() { return form->Data.ACRTable4; }

  void AddAlbum(const QString& album, const QString& artist = QStringLiteral("Artist")) {
    platform::db::Table& t = albums();
    t.Append();
    // The key is the running counter as 8-digit upper-case hex, so the tenth album gets
    // "0000000A".
    t.SetValue(QStringLiteral("albumindex"), QStringLiteral("%1").arg(++keys_, 8, 16, QLatin1Char('0')).toUpper());
    t.SetValue(QStringLiteral("album"), album);
    t.SetValue(QStringLiteral("artist"), artist);
    t.SetValue(QStringLiteral("directory"), QStringLiteral("/music/") + album);
    t.Post();
  }
  void AddAlbums(const QStringList& names) {
    for (const QString& n : names) AddAlbum(n);
    albums().First();
  }
  // Count albums "Album 001" ... in album order.
  void AddNumberedAlbums(int count) {
    for (int i = 1; i <= count; ++i) AddAlbum(QStringLiteral("Album %1").arg(i, 3, 10, QLatin1Char('0')));
    albums().First();
  }
  void AddSong(const QString& title, platform::db::Table* table = nullptr) {
    platform::db::Table& t = table ? *table : songs();
    t.Append();
    // Only queue rows get a position, taken from the table's record count while the new row is
    // being appended.
    if (&t == &queue()) t.SetValue(QStringLiteral("position"), t.RecordCount() + 1);
    // Each song points at "00000001", which is the key of the first album AddAlbum makes.
    t.SetValue(QStringLiteral("albumindex"), QStringLiteral("00000001"));
    t.SetValue(QStringLiteral("filename"), QStringLiteral("/music/%1.mp3").arg(title));
    t.SetValue(QStringLiteral("title"), title);
    t.SetValue(QStringLiteral("artist"), QStringLiteral("Artist"));
    t.Post();
    t.First();
  }
  void AddStation(const QString& name) {
    stations().Append();
    stations().SetValue(QStringLiteral("Name"), name);
    stations().Post();
    stations().First();
  }

  QTemporaryDir dir;
  std::unique_ptr<WatchedForm> form;

 private:
  int keys_ = 0;
};

}  // namespace test_support
