// "Burn songs to disc" through the window over a scanned library: one
// dialog for the run, "Add more..." carrying an album's songs to the next,
// Cancel's reset, and "018" without a burner.

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/burn/drive_list.h"
#include "platform/burn/image_drive.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/main/library/selection.h"
#include "ui/operations/dialogs/burn_songs_dialog.h"

namespace {

using test_support::SongSpec;

class BurnForm : public test_support::TagEditForm {
 public:
  // What each showing does once the songs are in; its answer.
  std::function<int(ui::TBurnSongs1&)> onShow;
  int shown = 0;
  int ExecBurnDialog(ui::TBurnSongs1& dialog) override {
    ++shown;
    const int before = dialog.AddingsDone();
    return test_support::RunDialog(dialog, [&] {
      EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.AddingsDone() > before; }, 60000));
      dialog.done(onShow ? onShow(dialog) : 2);
    });
  }
};

class BurnCommandsTest : public test_support::TagEditTest {
 protected:
  void SetUp() override {
    TagEditTest::SetUp();
    // The form of this test answers the burn dialog.
    form.reset();
    burnForm = new BurnForm;
    form.reset(burnForm);
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    // The first form's end took the fixture's question handler with it.
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return core::kResultOk;
    });
    Reopen();
    QDir().mkpath(dir.filePath("image"));
    drive = std::make_shared<platform::burn::ImageDrive>(dir.filePath("image/disc.cue"));
    platform::burn::SetDriveSource([this] { return platform::burn::DriveSet{drive}; });
    ui::BurnerFound = false;
    MakeSongs({{"a/1.mp3", SongTags("Alpha", "One")},
               {"a/2.mp3", SongTags("Alpha", "Two")},
               {"b/1.mp3", SongTags("Beta", "Three")},
               {"b/2.mp3", SongTags("Beta", "Four")}});
    Scan();
  }
  void TearDown() override {
    platform::burn::SetDriveSource({});
    TagEditTest::TearDown();
  }
  static QJsonObject SongTags(const QString& album, const QString& title) {
    return {{"album", album}, {"artist", "Band"}, {"title", title}};
  }
  void SelectAlbums(const QStringList& names) {
    form->DBCtrlGrid1->ClearSelectedItems();
    for (const QString& name : names) {
      ASSERT_TRUE(albums().Locate(QStringLiteral("album"), name));
      form->DBCtrlGrid1->SelectedItems().Add(albums().RecNo());
    }
    form->DBCtrlGrid2->ClearSelectedItems();
  }
  static QStringList Rows(const ui::TBurnSongs1& dialog) {
    QStringList rows;
    for (int i = 0; i < dialog.cxTreeList1->topLevelItemCount(); ++i)
      rows << dialog.cxTreeList1->topLevelItem(i)->text(ui::TBurnSongs1::NameColumn);
    return rows;
  }
  QStringList TempWavs() const { return QDir(core::GetTempFolder()).entryList({"*.wav"}, QDir::Files, QDir::Name); }

  BurnForm* burnForm = nullptr;
  std::shared_ptr<platform::burn::ImageDrive> drive;
};

TEST_F(BurnCommandsTest, AddMoreCarriesTheSongsToTheNextAlbumAndCancelClears) {
  SelectAlbums({"Alpha", "Beta"});
  std::vector<QStringList> seen;
  burnForm->onShow = [&](ui::TBurnSongs1& dialog) {
    seen.push_back(Rows(dialog));
    EXPECT_EQ(dialog.ProgressBar1->maximum(), 4800) << "seconds while songs are added";
    return seen.size() == 1 ? 1 : 2;  // "Add more..." on the first album, Cancel on the second
  };
  form->MainMenuAlbumBurnClick();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], QStringList({"1", "2"}));
  EXPECT_EQ(seen[1], QStringList({"1", "2", "1", "2"})) << "both albums' songs on the second showing";
  // Cancel's reset: nothing listed, no WAV of the MP3s left.
  ui::TBurnSongs1* dialog = form->BurnSongs1.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Rows(*dialog).isEmpty());
  EXPECT_EQ(dialog->TotalCount, 0);
  EXPECT_EQ(dialog->TotalTime, 0);
  EXPECT_TRUE(TempWavs().isEmpty());
  EXPECT_EQ(ui::SelectedSongCount, 0) << "the walk is closed";

  // The same dialog the next time, empty.
  SelectAlbums({"Beta"});
  burnForm->onShow = [&](ui::TBurnSongs1& shown) {
    EXPECT_EQ(&shown, dialog);
    EXPECT_EQ(Rows(shown), QStringList({"1", "2"}));
    return 2;
  };
  form->MainMenuAlbumBurnClick();
  EXPECT_EQ(burnForm->shown, 3);
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
}

// "Burn playlist" with an empty queue: the dialog lists nothing, and Burn,
// which would do nothing, is not offered; a click on it says nothing.
TEST_F(BurnCommandsTest, AnEmptyQueueOffersNoBurn) {
  ASSERT_EQ(form->Data.ACRTable3.RecordCount(), 0);
  burnForm->onShow = [&](ui::TBurnSongs1& dialog) {
    EXPECT_TRUE(Rows(dialog).isEmpty());
    EXPECT_FALSE(dialog.Button1->isEnabled());
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    return 2;
  };
  form->MainMenuPlaylistBurnClick();
  EXPECT_EQ(burnForm->shown, 1);
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();

  // An album's songs listed: Burn is offered.
  SelectAlbums({"Alpha"});
  burnForm->onShow = [&](ui::TBurnSongs1& dialog) {
    EXPECT_EQ(Rows(dialog), QStringList({"1", "2"}));
    EXPECT_TRUE(dialog.Button1->isEnabled());
    return 2;
  };
  form->MainMenuAlbumBurnClick();
  EXPECT_EQ(burnForm->shown, 2);
}

TEST_F(BurnCommandsTest, NoBurnerSays018) {
  platform::burn::SetDriveSource([] { return platform::burn::DriveSet{}; });
  SelectAlbums({"Alpha"});
  form->MainMenuAlbumBurnClick();
  EXPECT_EQ(burnForm->shown, 0);
  EXPECT_EQ(asked, QStringList({"The burn control was not registered correctly!"}));
}

}  // namespace
