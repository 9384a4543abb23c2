// The options, about, station and folder-viewer dialogs: names, texts and
// answers through keys and clicks; Explorer through the desktop services.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

#include "core/self_update.h"
#include "tests/support/fixtures.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "tests/ui/operations/url_recorder.h"
#include "ui/operations/dialogs/about_dialog.h"
#include "ui/operations/dialogs/browse_files_dialog.h"
#include "ui/operations/dialogs/edit_radio_dialog.h"
#include "ui/operations/dialogs/options_dialog.h"

namespace {

using test_support::RunDialog;

class OtherDialogs : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureWidgetApplication(); }
};

QString Text(QDialog& dialog, const char* button) {
  auto* b = dialog.findChild<QPushButton*>(QLatin1String(button));
  return b ? b->text() : QStringLiteral("<none>");
}

TEST_F(OtherDialogs, NamesTextsAndAnswersToEnterEscapeAndTheCloseBox) {
  struct Kind {
    const char* grab;
    std::function<std::unique_ptr<QDialog>()> make;
    const char* objectName;
    const char* caption;
    QStringList buttons;  // Button1, Button2, Button3
    int enter;            // the answer to Enter; 0: Enter does nothing
  };
  // Only the folder viewer has a third button, Explorer, and it alone leaves Enter unanswered.
  const Kind kinds[] = {
      {"options.png", [] { return std::make_unique<ui::TOptionsdialog1>(); }, "Optionsdialog1", "Select option",
       {"Select", "Cancel", "<none>"}, 1},
      {"about.png", [] { return std::make_unique<ui::TAbout1>(); }, "About1", "Orbelanto help and about",
       {"Help", "Cancel", "<none>"}, 1},
      {"edit_radio.png", [] { return std::make_unique<ui::Teditradio1>(); }, "editradio1", "Edit radiostation",
       {"Save", "Cancel", "<none>"}, 1},
      {"browse_files.png", [] { return std::make_unique<ui::TBrowseFiles1>(); }, "BrowseFiles1", "View folder",
       {"Close", "Cancel", "Explorer"}, 0},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.objectName);
    {
      std::unique_ptr<QDialog> dialog = kind.make();
      EXPECT_EQ(dialog->objectName(), QLatin1String(kind.objectName));
      EXPECT_EQ(dialog->windowTitle(), QLatin1String(kind.caption));
      EXPECT_EQ((QStringList{Text(*dialog, "Button1"), Text(*dialog, "Button2"), Text(*dialog, "Button3")}),
                kind.buttons);
      // Enter goes to the focused widget, so the dialog's default-button handling applies. A
      // dialog Enter leaves open is ended by RunDialog with -1.
      EXPECT_EQ(RunDialog(*dialog, [&] {
                  test_support::GrabDialog(*dialog, kind.grab);
                  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(),
                                  Qt::Key_Return);
                }),
                kind.enter ? kind.enter : -1);
    }
    {
      std::unique_ptr<QDialog> dialog = kind.make();
      // Each block makes a fresh dialog, since the previous one has already answered. With Control
      // held, Escape must not cancel, so the dialog stays open until RunDialog ends it.
      EXPECT_EQ(RunDialog(*dialog, [&] { QTest::keyClick(dialog.get(), Qt::Key_Escape, Qt::ControlModifier); }), -1);
    }
    {
      std::unique_ptr<QDialog> dialog = kind.make();
      // Plain Escape and the close box both answer 2, Cancel's answer.
      EXPECT_EQ(RunDialog(*dialog, [&] { QTest::keyClick(dialog.get(), Qt::Key_Escape); }), 2);
    }
    {
      std::unique_ptr<QDialog> dialog = kind.make();
      EXPECT_EQ(RunDialog(*dialog, [&] { dialog->close(); }), 2);
    }
  }
}

TEST_F(OtherDialogs, OptionsBoxConfirmedAtOnceLeavesExistingFiles) {
  ui::TOptionsdialog1 options;
  // An immediate Select answers 1 with the default choice, RadioButton2, still checked.
  EXPECT_EQ(RunDialog(options, [&] { QTest::mouseClick(options.Button1, Qt::LeftButton); }), 1);
  EXPECT_TRUE(options.RadioButton2->isChecked());
  EXPECT_EQ(options.RadioButton2->text(), QStringLiteral("Create in same folder and leave existing files"));
}

TEST_F(OtherDialogs, AboutShowsTheVersionAndStationEditorItsLists) {
  ui::TAbout1 about;
  EXPECT_EQ(about.Label2->text(), core::GetOwnVersionText(false));
  // With no help page to open, the box neither offers nor promises one.
  ui::TAbout1 plain(nullptr, false);
  EXPECT_FALSE(plain.Button1->isVisibleTo(&plain));
  EXPECT_FALSE(plain.Button1->isEnabled());
  EXPECT_FALSE(plain.findChild<QLabel*>(QStringLiteral("Label1"))->text().contains(QLatin1String("Help")));
  EXPECT_EQ(RunDialog(plain, [&] { QTest::keyClick(&plain, Qt::Key_Return); }), -1) << "Enter does nothing";
  EXPECT_EQ(RunDialog(plain, [&] { QTest::keyClick(&plain, Qt::Key_Escape); }), 2);
  ui::Teditradio1 station;
  // The genre list has 149 entries and is editable, so other genres can be typed. The rating list
  // runs from an empty entry up to five stars.
  EXPECT_EQ(station.ID3Genre->count(), 149);
  EXPECT_TRUE(station.ID3Genre->isEditable());
  ASSERT_EQ(station.ID3Rating->count(), 6);
  EXPECT_EQ(station.ID3Rating->itemText(0), QString());
  EXPECT_EQ(station.ID3Rating->itemText(5), QStringLiteral("★★★★★"));
}

TEST_F(OtherDialogs, FolderViewerListsFilesOnlyAndExplorerOpensTheFolder) {
  QTemporaryDir dir;
  test_support::WriteFileBytes(dir.path() + QStringLiteral("/song.mp3"), "x");
  QDir().mkpath(dir.path() + QStringLiteral("/sub"));
  test_support::UrlRecorder desktop;
  // File URLs go to the recorder's Open slot rather than the desktop, so pressing Explorer can be
  // checked without opening a window.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "Open");
  ui::TBrowseFiles1 viewer;
  viewer.SetFolder(dir.path());
  const int result = RunDialog(viewer, [&] {
    // QTRY_COMPARE waits while the file-system model fills. A count of 1 shows the "sub" folder is
    // left out.
    QTRY_COMPARE(viewer.Files->rowCount(viewer.cxShellListView1->rootIndex()), 1);
    EXPECT_EQ(viewer.Files->fileName(viewer.Files->index(0, 0, viewer.cxShellListView1->rootIndex())),
              QStringLiteral("song.mp3"));
    test_support::GrabDialog(viewer, "browse_files_listed.png");
    QTest::mouseClick(viewer.Button3, Qt::LeftButton);
  });
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(result, 2);
  // Explorer answers 2 and opens the viewed folder exactly once, as a local file URL.
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
}

}  // namespace
