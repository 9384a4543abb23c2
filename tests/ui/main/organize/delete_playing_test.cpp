// "Delete songs" with their files while one of them plays: the player stops
// before its file goes (it plays into a WAV file, which ends short of the song).

#include "core/messages.h"
#include "tests/ui/main/player/player_form.h"

namespace {

using media::playback::daPlaying;
using test_support::PlayerFormTest;

class DeletePlayingTest : public PlayerFormTest {};

TEST_F(DeletePlayingTest, ThePlayingSongStopsBeforeItsFileGoes) {
  const QString out = dir.filePath(QStringLiteral("out.wav"));
  StartWith(WavInto(out), {{3.0, 1.0}});
  form->ShowView(7);
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().Position() > 300; }));
  const QString playing = player().Filename();
  ASSERT_EQ(playing, songFiles[0]);
  core::SetConfirmHandler([this](const QString& text, int) {
    asked << text;
    return int(core::kResultYes);
  });
  form->DBCtrlGrid2->ClearSelectedItems();
  form->DBCtrlGrid2->SelectedItems().Add(1);  // the song playing only
  form->MainMenuSongsDelete->trigger();
  EXPECT_EQ(asked, QStringList{core::GetMessageText(QStringLiteral("008"))});
  EXPECT_FALSE(QFileInfo::exists(playing));
  EXPECT_TRUE(QFileInfo::exists(songFiles[1]));
  ASSERT_TRUE(WaitForStop());
  EXPECT_FALSE(form->Data.ACRTable2.StoredRowExists(QStringLiteral("filename"), playing));
  // Stopped at once: far less than the three seconds of the song reached the output.
  player().UnInitialize();
  EXPECT_LT(playback_test::WavData(out).size() / 4, 44100 * 2);
}

}  // namespace
