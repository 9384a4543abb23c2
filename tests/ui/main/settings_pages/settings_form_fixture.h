/*
 * Gives each test a fresh settings singleton, folder globals pointing into a temporary directory,
 * and a PickingForm whose library, queue and radio are opened before the settings file is named.
 * PickingForm overrides the three dialog hooks, so a test's function or string decides each result
 * while counters record every opening. SetUp leaves the form hidden; tests that send real input
 * call ShowForm. TearDown destroys the form before it clears the handlers and global flags.
 */
#pragma once
// A main form over a small library with a settings file (and a language
// file when asked) in a temporary folder, on the window's own application
// object. The pickers answer as the test says; messages are kept.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <functional>

#include "core/folders.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "tests/support/fixtures.h"
#include "tests/ui/main/window/form_library.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"

namespace test_support {

// Returns 0 when stat fails, so a missing file reads as inode 0.
inline ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class PickingForm : public WatchedForm {
 public:
  // Each picker's answer: false or empty cancels.
  std::function<bool(QColor&)> colourAnswer;
  std::function<bool(platform::ini::IniFont&)> fontAnswer;
  QString pictureAnswer;
  // Each call counts, cancelled ones included; tests zero these before each click.
  int colourDialogs = 0;
  int fontDialogs = 0;
  int pictureDialogs = 0;

  bool ExecColourDialog(QColor& colour) override {
    ++colourDialogs;
    // With no colourAnswer set, the dialog still counts but returns false like a cancel and leaves
    // colour untouched.
    return colourAnswer && colourAnswer(colour);
  }
  bool ExecFontDialog(platform::ini::IniFont& font) override {
    ++fontDialogs;
    return fontAnswer && fontAnswer(font);
  }
  QString ExecPictureDialog() override {
    ++pictureDialogs;
    return pictureAnswer;
  }
};

class SettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureShellApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir.isValid());
    // The trailing slash lets the plain concatenations below form paths inside the temporary
    // folder, e.g. DataFolder + "databases/".
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::ExeFolder = dir.path() + QStringLiteral("/program/");
    core::PluginsFolder = core::ExeFolder + QStringLiteral("plugins/");
    core::DatabasesFolder = core::DataFolder + QStringLiteral("databases/");
    core::SetLanguageStore(nullptr);
    // The handler captures this, so TearDown must clear it before the fixture goes.
    core::SetPlainMessageHandler([this](const QString& text) { messages.append(text); });
    // Every confirmation answers OK, so prompted paths go ahead with no user.
    core::SetConfirmHandler([](const QString&, int) { return int(core::kResultOk); });
    core::ResetWindowUpdateLock();
    // Reset before the form is built, so no value left by an earlier test reaches it.
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<PickingForm>();
    auto& d = form->Data;
    const QString library = dir.filePath(QStringLiteral("music.adb"));
    ASSERT_TRUE(d.CreateLibraryFile(library));
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
    d.OpenLibraryTables();
    ASSERT_EQ(d.OpenQueue(), ui::OpenResult::Ready);
    ASSERT_EQ(d.OpenRadio(), ui::OpenResult::Ready);
    settings = core::DataFolder + QStringLiteral("orbelanto.ini");
    // Only named here; the file exists once a save or WriteSettings writes it.
    form->LMDIniCtrl1.SetFileName(settings);
  }
  void TearDown() override {
    form.reset();
    core::SetConfirmHandler({});
    core::SetPlainMessageHandler({});
    core::SetLanguageStore(nullptr);
    core::ResetWindowUpdateLock();
    core::SettingsChanged = false;
    core::ApplyingLook = false;
  }

  ui::SettingsValues& values() { return ui::SettingsValues::Instance(); }
  void WriteSettings(const QByteArray& text) { WriteFileBytes(settings, text); }
  QString StoredForm(const QString& key) const {
    // "<missing>" tells an absent key apart from a stored empty string.
    return form->LMDIniCtrl1.ReadString(QStringLiteral("Form"), key, QStringLiteral("<missing>"));
  }
  void ShowForm() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  }

  QTemporaryDir dir;
  std::unique_ptr<PickingForm> form;
  QString settings;
  QStringList messages;
};

}  // namespace test_support
