// The file-name dialog: its modes, the preview of the tag-from-file-name
// template, the insert menu, and what it keeps in the settings file.

#include "ui/operations/dialogs/edit_filename_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "media/tags/album_key.h"
#include "platform/ini/ini_file.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"

namespace {

using test_support::RunDialog;

// Each test gets its own settings file in a temporary folder. The song's file name carries a track
// and a title, and its album and artist are values the preview must keep when a template does not
// name them.
class EditFilenameDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir_.isValid());
    // The dialog is given the raw pointer, while ownership stays with the fixture.
    settings_ = std::make_unique<platform::ini::IniFile>(dir_.filePath(QStringLiteral("settings.ini")));
    song_.filename = QStringLiteral("/music/Band/07 - My_song.mp3");
    song_.album = QStringLiteral("Kept album");
    song_.artist = QStringLiteral("Kept artist");
  }

  // On the indicator: a stretched button takes clicks on its caption only.
  static void ClickRadio(QRadioButton* button) {
    // x=8 lands on the indicator at the left edge, halfway down the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }

  // Searches depth first through submenus and returns the first action whose text matches, or
  // nullptr if none does.
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
      if (action->menu())
        if (QAction* inner = Item(action->menu(), text)) return inner;
    }
    return nullptr;
  }

  QTemporaryDir dir_;
  std::unique_ptr<platform::ini::IniFile> settings_;
  core::TTAGRec song_;
};

TEST_F(EditFilenameDialog, PreviewFillsTrackAndTitleFromTheFileName) {
  // The dialog starts with five built-in rename templates, of which "TRACK - TITLE" is the last.
  ui::TEditFilename1 dialog(settings_.get(), song_);
  EXPECT_EQ(dialog.windowTitle(), "Edit TAG properties");
  EXPECT_EQ(dialog.Label3->text(), "Preview for file: 07 - My_song.mp3");
  ASSERT_EQ(dialog.RenameTemplate->count(), 5);
  EXPECT_EQ(dialog.RenameTemplate->itemText(4), "TRACK - TITLE");
  RunDialog(dialog, [&] {
    // The tag-from-file-name mode enables the template box and the preview.
    ClickRadio(dialog.RadioButton2);
    dialog.RenameTemplate->lineEdit()->clear();
    // Typed in lower case, kept in capitals.
    QTest::keyClicks(dialog.RenameTemplate->lineEdit(), "track - title");
    EXPECT_EQ(dialog.RenameTemplate->currentText(), "TRACK - TITLE");
    EXPECT_EQ(dialog.ID3Track->text(), "7");
    EXPECT_EQ(dialog.ID3Title->text(), "My Song");
    // Fields the template does not name keep the song's values.
    EXPECT_EQ(dialog.ID3Album->text(), "Kept album");
    EXPECT_EQ(dialog.ID3Artist->text(), "Kept artist");
    EXPECT_TRUE(dialog.ID3Title->isReadOnly());
    test_support::GrabDialog(dialog, "edit_filename_tag.png");
    // Without proper case the title keeps its letters, "_" still a blank.
    dialog.UsePropercase->trigger();
    EXPECT_EQ(dialog.ID3Title->text(), "My song");
    EXPECT_FALSE(dialog.NoFitLabel->isVisible());
    // An album-artist template that finds nothing ticks the various-artists box.
    dialog.RenameTemplate->lineEdit()->clear();
    // Typed in lower case like the template above, "albumartist" is joined to "track". The track
    // is still found, and the album-artist box is ticked.
    QTest::keyClicks(dialog.RenameTemplate->lineEdit(), "albumartisttrack - title");
    EXPECT_EQ(dialog.ID3Track->text(), "7");
    EXPECT_TRUE(dialog.AlbumArtistCheck->isChecked());
    // The first built-in template does not fit "07 - My_song": nothing is
    // taken (no album "07", no title cut from what is left), and it says so.
    dialog.RenameTemplate->setCurrentIndex(0);
    EXPECT_EQ(dialog.RenameTemplate->currentText(), "ALBUM - ARTIST - TRACK - TITLE");
    EXPECT_TRUE(dialog.NoFitLabel->isVisible());
    EXPECT_EQ(dialog.ID3Album->text(), "Kept album");
    EXPECT_EQ(dialog.ID3Artist->text(), "Kept artist");
    EXPECT_EQ(dialog.ID3Title->text(), "");
    EXPECT_EQ(dialog.ID3Track->text(), "");
    EXPECT_FALSE(dialog.AlbumArtistCheck->isChecked());
    test_support::GrabDialog(dialog, "edit_filename_no_fit.png");
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
}

TEST_F(EditFilenameDialog, RadioButtonsEnableTheirGroups) {
  // The dialog opens in renumber mode, with track numbers 1 to 20 offered.
  ui::TEditFilename1 dialog(settings_.get(), song_);
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        test_support::GrabDialog(dialog, "edit_filename_renumber.png");
                        EXPECT_TRUE(dialog.RadioButton1->isChecked());
                        EXPECT_EQ(dialog.CurrentMode(), ui::TEditFilename1::kRenumber);
                        EXPECT_TRUE(dialog.cxGroupBox1->isEnabled());
                        EXPECT_FALSE(dialog.cxGroupBox2->isEnabled());
                        EXPECT_TRUE(dialog.CheckBox1->isChecked());
                        EXPECT_EQ(dialog.Track->count(), 20);
                        EXPECT_EQ(dialog.Track->itemText(19), "20");
                        ClickRadio(dialog.RadioButton2);
                        EXPECT_EQ(dialog.CurrentMode(), ui::TEditFilename1::kTagFromFileName);
                        EXPECT_FALSE(dialog.cxGroupBox1->isEnabled());
                        EXPECT_TRUE(dialog.cxGroupBox2->isEnabled());
                        ClickRadio(dialog.RadioButton1);
                        EXPECT_TRUE(dialog.cxGroupBox1->isEnabled());
                        EXPECT_FALSE(dialog.cxGroupBox2->isEnabled());
                        // Enter selects wherever the focus is.
                        dialog.Template->setFocus();
                        // This first run answers 1. The same dialog is then run a second time,
                        // where Escape answers 2.
                        QTest::keyClick(dialog.Template, Qt::Key_Return);
                      }),
            1);
  EXPECT_EQ(RunDialog(dialog, [&] { QTest::keyClick(dialog.Template, Qt::Key_Escape); }), 2);
}

TEST_F(EditFilenameDialog, InsertMenuEditsTheTemplateAtTheCaret) {
  ui::TEditFilename1 dialog(settings_.get(), song_);
  RunDialog(dialog, [&] {
    ClickRadio(dialog.RadioButton2);
    QLineEdit* edit = dialog.RenameTemplate->lineEdit();
    // The caret is set at 5, the end of "TRACK". Each inserted item goes in at the caret, and the
    // caret moves past it to 11, the length of "TRACK-TITLE".
    edit->setText(QStringLiteral("TRACK"));
    edit->setCursorPosition(5);
    Item(dialog.InsertMenu, QStringLiteral("insert ' - '"))->trigger();
    Item(dialog.InsertMenu, QStringLiteral("TITLE"))->trigger();
    EXPECT_EQ(dialog.RenameTemplate->currentText(), "TRACK-TITLE");
    EXPECT_EQ(edit->cursorPosition(), 11);
    // Shown here, this item adds "X" at the caret.
    Item(dialog.InsertMenu, QStringLiteral("Insert drain"))->trigger();
    EXPECT_EQ(dialog.RenameTemplate->currentText(), "TRACK-TITLEX");
    // The preview followed every change.
    EXPECT_EQ(dialog.ID3Track->text(), "7");
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
}

TEST_F(EditFilenameDialog, CancelStillStoresTheTemplatesAndOptions) {
  // The global is set before the dialog is built. It shows as checked and disabled, and it is
  // reset afterwards so other tests start without it.
  media::tags::IndexWithoutDirectory = true;
  {
    ui::TEditFilename1 dialog(settings_.get(), song_);
    EXPECT_TRUE(dialog.IndexWithoutDirectoryItem->isChecked());
    EXPECT_FALSE(dialog.IndexWithoutDirectoryItem->isEnabled());
    // "\"Track\" Track" is the renumber template on first use.
    EXPECT_EQ(dialog.Template->text(), "\"Track\" Track");
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                          ClickRadio(dialog.RadioButton2);
                          dialog.RenameTemplate->lineEdit()->clear();
                          QTest::keyClicks(dialog.RenameTemplate->lineEdit(), "TITLE");
                          dialog.Template->setText(QStringLiteral("\"Part\" COUNT(1,2)"));
                          // Triggering the action turns the stored Removecomments option off.
                          // Usepropercase was never touched and is stored as true.
                          dialog.ClearOneLineComment->trigger();
                          QTest::keyClick(dialog.RenameTemplate, Qt::Key_Escape);
                        }),
              2);
  }
  media::tags::IndexWithoutDirectory = false;
  // Although the dialog was cancelled, the typed template is stored as "Rename Templates" item 1.
  EXPECT_EQ(settings_->ReadString(QStringLiteral("Rename Templates"), QStringLiteral("1"), {}), "TITLE");
  EXPECT_FALSE(settings_->ReadBool(QStringLiteral("Settings"), QStringLiteral("Removecomments"), true));
  EXPECT_TRUE(settings_->ReadBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), false));
  // The next dialog offers the stored list, the current template first.
  ui::TEditFilename1 again(settings_.get(), song_);
  EXPECT_EQ(again.RenameTemplate->itemText(0), "TITLE");
  EXPECT_EQ(again.RenameTemplate->currentText(), "TITLE");
  EXPECT_EQ(again.Template->text(), "\"Part\" COUNT(1,2)");
  EXPECT_FALSE(again.ClearOneLineComment->isChecked());
  EXPECT_FALSE(again.IndexWithoutDirectoryItem->isChecked());
}

}  // namespace
