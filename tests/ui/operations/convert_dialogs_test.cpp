// "Encoder settings" and "Convert songs": the table as the dialogs list and
// store it, the keys, the choices kept by each row's own key, the columns.

#include <gtest/gtest.h>

#include <optional>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/folders.h"
#include "core/user_prompts.h"
#include "platform/ini/ini_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/operations/dialogs/convert_songs_dialog.h"
#include "ui/operations/dialogs/options_dialog.h"
#include "ui/operations/dialogs/rip_settings_dialog.h"
#include "ui/operations/encoders/encoder_table.h"

namespace {

using test_support::GrabDialog;
using test_support::RunDialog;

// Each test gets a fresh temporary folder that serves as both the data folder and the home of the
// settings file. Plain messages are collected in messages, so a test can check what the user would
// have been told.
class ConvertDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    // The trailing slash is kept because the encoder test expects the dialog to make "ripper"
    // straight inside dir.
    core::DataFolder = dir.path() + '/';
    settings.SetFileName(dir.filePath("orbelanto.ini"));
    // The lambda captures this, so the messages land in this fixture's list until TearDown clears
    // the handler.
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
  }
  // Clearing the handler stops a later message from reaching a fixture that no longer exists.
  void TearDown() override { core::SetPlainMessageHandler({}); }
  // Write replaces the whole settings file with the given bytes, then points settings at it again
  // as SetUp did, so each test starts from exactly this text.
  void Write(const QByteArray& text) {
    test_support::WriteFileBytes(dir.filePath("orbelanto.ini"), text);
    settings.SetFileName(dir.filePath("orbelanto.ini"));
  }
  // Lists a combo box's texts in order, so a whole list can be compared in one expectation.
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  QTemporaryDir dir;
  platform::ini::IniFile settings;
  QStringList messages;
};

// With no [Ripper] rows stored, the dialog fills in two built-in rows and writes them at once.
// Settings11 shows the stored form "command | name | extension", the same form the other tests
// write by hand.
TEST_F(ConvertDialogs, EncoderSettingsOnFirstUseStoresAndListsTheBuiltInRows) {
  Write("[Settings]\nFormTop=1\n");
  ui::TRipSettings1 dialog(settings);
  EXPECT_TRUE(QFileInfo(dir.filePath("ripper")).isDir()) << "the ripper folder is made";
  EXPECT_EQ(dialog.windowTitle(), "Encoder settings");
  ASSERT_EQ(dialog.Encoders->rowCount(), 2);
  EXPECT_EQ(dialog.Encoders->item(0, ui::TRipSettings1::NameColumn)->text(), "flac");
  EXPECT_EQ(dialog.Encoders->item(1, ui::TRipSettings1::CommandColumn)->text(), "lame -b 320 - %f");
  EXPECT_EQ(settings.ReadString("Ripper", "Settings11", {}), "lame -b 320 - %f | mp3 | .mp3") << "stored at once";
  const int result = RunDialog(dialog, [&] {
    GrabDialog(dialog, "encoder_settings.png");
    // The command column takes the viewport width less 144, which is what the other columns leave.
    EXPECT_EQ(dialog.Encoders->columnWidth(ui::TRipSettings1::CommandColumn),
              dialog.Encoders->viewport()->width() - 144);
    // Add: a new row whose name cell is being edited; Escape goes to the cell.
    dialog.AddButton->click();
    // The new row's editor opens through events, so they must run before focusWidget can return
    // it.
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "ogg");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter ends the edit, not the dialog";
    // Row 2 is the added row, after the two built-in rows flac and mp3.
    dialog.Encoders->item(2, ui::TRipSettings1::ExtensionColumn)->setText(".ogg");
    dialog.Encoders->item(2, ui::TRipSettings1::CommandColumn)->setText("oggenc -o %f -");
    // The first row's name emptied: that row is dropped on Save.
    dialog.Encoders->item(0, ui::TRipSettings1::NameColumn)->setText("");
    dialog.SaveButton->setFocus();
    // Return on the focused Save button accepts, so the dialog answers 1.
    QTest::keyClick(dialog.SaveButton, Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  QStringList names;
  // The flac row with the emptied name is gone, and the kept rows are renumbered from 0, so ogg
  // becomes index 1 rather than 2.
  for (const auto& row : ui::encoders::ReadEncoderTable(settings)) names << QString("%1:%2").arg(row.index).arg(row.name);
  EXPECT_EQ(names, (QStringList{"0:mp3", "1:ogg"}));
}

// The dialog opens over another window whose field has the focus: its key
// filter sees the application's events while it is being built.
TEST_F(ConvertDialogs, EncoderSettingsOpensWhileAnotherWindowHasTheFocus) {
  Write("[Ripper]\nSettings10=a %f | one | .a\n");
  QWidget owner;
  auto* field = new QLineEdit(&owner);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 30000));
  owner.activateWindow();
  field->setFocus();
  QApplication::processEvents();
  // The dialog is built while field has the focus. The key press then passes through the dialog's
  // filter, and the table must still hold its one row.
  ui::TRipSettings1 dialog(settings, &owner);
  QTest::keyClick(field, Qt::Key_A);
  EXPECT_EQ(dialog.Encoders->rowCount(), 1);
}

TEST_F(ConvertDialogs, EncoderSettingsCancelAndDeleteChangeNothingStored) {
  // Delete removes the row only from the table. Escape answers 2, and the two stored rows stay.
  Write("[Ripper]\nSettings10=a %f | one | .a\nSettings11=b %f | two | .b\n");
  ui::TRipSettings1 dialog(settings);
  const int result = RunDialog(dialog, [&] {
    dialog.Encoders->selectRow(0);
    dialog.DeleteButton->click();
    EXPECT_EQ(dialog.Encoders->rowCount(), 1);
    QTest::keyClick(dialog.Encoders, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ui::encoders::ReadEncoderTable(settings).size(), 2);
}

TEST_F(ConvertDialogs, ConvertSongsKeepsTheChoiceByTheRowsOwnKey) {
  // "broken" has no separators and is left out of the list. Converter=2 names the row key
  // Settings12, so ogg is chosen although the list holds only two items.
  Write("[Ripper]\nSettings10=flac -o %f - | flac | .flac\nSettings11=broken\n"
        "Settings12=oggenc -o %f - | ogg | .ogg\nConverter=2\n");
  ui::TConvertSongs1 dialog(settings);
  EXPECT_EQ(dialog.windowTitle(), "Convert songs");
  EXPECT_EQ(Items(dialog.Encoder), (QStringList{"flac", "ogg"}));
  EXPECT_EQ(dialog.Encoder->currentText(), "ogg") << "index 2 is ogg, not the list's third";
  EXPECT_EQ(Items(dialog.Samplerate),
            (QStringList{"44.1khz", "48khz", "88.2khz", "96khz", "176.4khz", "192khz"}));
  // Each sample-rate item maps to its rate in Hz, in the same order as the list.
  const int rates[] = {44100, 48000, 88200, 96000, 176400, 192000};
  for (int i = 0; i < 6; ++i) {
    dialog.Samplerate->setCurrentIndex(i);
    EXPECT_EQ(dialog.ChosenRate(), rates[i]);
  }
  dialog.Samplerate->setCurrentIndex(1);
  // Durations are in milliseconds: 185000 shows as 3:05, and 61999 as 1:01 because the part-second
  // is dropped.
  dialog.AddSong("/m/a/01 - One.flac", "1", "Band", "One", 185000);
  dialog.AddSong("/m/a/02 - Two.flac", "2", "Guest", "Two", 61999);
  // The artist column is shown only after SetVarious(true).
  EXPECT_TRUE(dialog.Tracks->isColumnHidden(ui::TConvertSongs1::ArtistColumn));
  EXPECT_TRUE(dialog.Tracks->isColumnHidden(ui::TConvertSongs1::FilenameColumn));
  dialog.SetVarious(true);
  EXPECT_FALSE(dialog.Tracks->isColumnHidden(ui::TConvertSongs1::ArtistColumn));
  EXPECT_EQ(dialog.Tracks->topLevelItem(0)->text(ui::TConvertSongs1::TimeColumn), "3:05");
  EXPECT_EQ(dialog.Tracks->topLevelItem(1)->text(ui::TConvertSongs1::TimeColumn), "1:01");
  EXPECT_EQ(dialog.RowFile(1), "/m/a/02 - Two.flac");
  dialog.SetRowProgress(0, 140);
  int asked = 0;
  // RunModal answers the options box in place of running it. Returning 2 means cancelled, so
  // Convert stops there.
  dialog.RunModal = [&](QDialog& box) {
    ++asked;
    EXPECT_NE(dynamic_cast<ui::TOptionsdialog1*>(&box), nullptr);
    return 2;  // the options box cancelled: nothing runs
  };
  bool ran = false;
  // RunConversion only records that a run began; no file is converted.
  dialog.RunConversion = [&](ui::convert::ConvertMode) { ran = true; };
  const int result = RunDialog(dialog, [&] {
    dialog.SetRowProgress(1, 40);
    QApplication::processEvents();
    GrabDialog(dialog, "convert_songs.png");
    const QImage shot = dialog.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Enter on the track list means Convert. The options box is asked first, and once it is
    // cancelled nothing runs and the dialog stays open.
    QTest::keyClick(dialog.Tracks, Qt::Key_Return);  // Enter: Convert
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(dialog.isVisible());
    // Choosing flac, whose row key is 0, before Escape shows that the choice is stored by row key
    // when the dialog closes.
    dialog.Encoder->setCurrentIndex(0);
    QTest::keyClick(dialog.Tracks, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(dialog.ConvertCancel);
  EXPECT_EQ(settings.ReadInteger("Ripper", "Converter", -1), 0) << "the choice is stored at the close";
}

TEST_F(ConvertDialogs, ConvertSongsWithoutEncodersSaysSo) {
  // Converter=1 names no stored row, and there are no rows at all, so the encoder box is empty.
  Write("[Ripper]\nConverter=1\n");
  ui::TConvertSongs1 dialog(settings);
  EXPECT_EQ(dialog.Encoder->count(), 0);
  dialog.AddSong("/m/a.flac", "1", "A", "T", 1000);
  bool ran = false;
  dialog.RunConversion = [&](ui::convert::ConvertMode) { ran = true; };
  // With no encoder, Convert reports through the message handler and never calls RunConversion.
  dialog.ConvertClick();
  EXPECT_FALSE(ran);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("encoder")) << messages[0].toStdString();
}

// In the options box, RadioButton3 picks Copy mode. While a run is under way the choices are
// disabled, and Cancel only sets ConvertCancel; the dialog closes, answering 2, only after
// RunConversion returns.
TEST_F(ConvertDialogs, ARunDisablesTheChoicesAndCancelStopsIt) {
  Write("[Ripper]\nSettings10=flac -o %f - | flac | .flac\n");
  ui::TConvertSongs1 dialog(settings);
  dialog.AddSong("/m/a.flac", "1", "A", "T", 1000);
  dialog.RunModal = [](QDialog& box) {
    static_cast<ui::TOptionsdialog1&>(box).RadioButton3->setChecked(true);
    return 1;
  };
  std::optional<ui::convert::ConvertMode> mode;
  dialog.RunConversion = [&](ui::convert::ConvertMode m) {
    mode = m;
    EXPECT_TRUE(dialog.ConvertStart);
    EXPECT_FALSE(dialog.ConvertButton->isEnabled());
    EXPECT_FALSE(dialog.SettingsButton->isEnabled());
    EXPECT_FALSE(dialog.Encoder->isEnabled());
    EXPECT_FALSE(dialog.Samplerate->isEnabled());
    dialog.CancelButton->click();
    EXPECT_TRUE(dialog.isVisible()) << "the run ends first";
    EXPECT_TRUE(dialog.ConvertCancel);
  };
  const int result = RunDialog(dialog, [&] { dialog.ConvertButton->click(); });
  EXPECT_EQ(mode, ui::convert::ConvertMode::Copy);
  EXPECT_EQ(result, 2);
}

}  // namespace
