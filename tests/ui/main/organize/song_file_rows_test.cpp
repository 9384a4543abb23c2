// The rip and convert commands' row routines: a converted song's row takes
// the new file's name and stream values, and a file a rip writes again goes
// to the Trash with its row.

#include "tests/ui/main/organize/organize_fixture.h"

namespace {

using test_support::OrganizeTest;
using test_support::RunTool;

// Tags for one test song by the same artist in the named album; the track number goes in as a
// decimal string.
QJsonObject Tags(const QString& album, const QString& title, int track) {
  return {{"artist", "Band"}, {"album", album}, {"title", title}, {"tracknumber", QString::number(track)}};
}

class SongFileRowsTest : public OrganizeTest {};

TEST_F(SongFileRowsTest, RewriteSongRecordTakesTheNewFilesStreamValues) {
  MakeSongs({{"a/1.mp3", Tags("Alpha", "One", 1)}, {"a/2.mp3", Tags("Alpha", "Two", 2)}});
  Scan();
  const QString oldFile = music + "a/1.mp3", newFile = music + "a/1.flac";
  // The converted file: 48 kHz mono FLAC, with the old file's tags written by our facade.
  ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-i", oldFile, "-ar", "48000", "-ac", "1", newFile}).exitCode, 0);
  // The old file's tags are read and written unchanged into the new file, so the new file carries
  // the same album key that the rewrite is given.
  form->TAGInfo->ReadFilename(oldFile);
  const core::TTAGRec kept = form->TAGInfo->TAG();
  form->TAGInfo->SetFilename(newFile);
  ASSERT_TRUE(form->TAGInfo->WriteTAG(kept));
  const QString key = kept.albumindex;

  SelectAlbum("Alpha");
  // The cursor is moved off the song first, so the rewrite must find its row by the old file name.
  ASSERT_TRUE(songs().Locate("filename", music + "a/2.mp3")) << "another row is current";
  EXPECT_TRUE(form->RewriteSongRecord(key, oldFile, newFile, kept));
  // NOT INDEXED makes SQLite scan the table instead of using an index, and COLLATE BINARY matches
  // the title exactly, so the row is found by its stored values alone.
  const QStringList row =
      Query("SELECT filename, albumindex, title, track, samplerate, channelmode, filesize, tag FROM songs NOT INDEXED WHERE "
            "title = 'One' COLLATE BINARY")
          .split('|');
  ASSERT_EQ(row.size(), 8);
  EXPECT_EQ(row[0], newFile);
  EXPECT_EQ(row[1], key);
  EXPECT_EQ(row[2], "One");
  EXPECT_EQ(row[3], kept.track);
  // The stream values must come from the FLAC made with -ar 48000 -ac 1, not from the old row.
  EXPECT_EQ(row[4], "48000") << "not the MP3's 44100";
  EXPECT_EQ(row[5], "1");
  // The size is the new file's size on disk.
  EXPECT_EQ(row[6], QString::number(QFileInfo(newFile).size()));
  EXPECT_EQ(row[7], "vFla");
  // The row was updated in place, so the table still holds two songs.
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "2");

  // No row of that name: nothing changes.
  EXPECT_FALSE(form->RewriteSongRecord(key, music + "a/none.mp3", newFile, kept));
  // The failed call left the earlier rewrite as it was: one row under the new name.
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED WHERE filename = '" + newFile + "'"), "1");
}

TEST_F(SongFileRowsTest, RemoveSongFileTrashesTheFileAndItsRows) {
  MakeSongs({{"a/1.mp3", Tags("Alpha", "One", 1)}, {"a/2.mp3", Tags("Alpha", "Two", 2)}});
  Scan();
  // The hash is taken before removal so the Trash copy can be compared with it.
  const QString sum = Sha256(music + "a/1.mp3");
  EXPECT_TRUE(form->RemoveSongFile(music + "a/1.mp3"));
  EXPECT_FALSE(QFileInfo::exists(music + "a/1.mp3"));
  EXPECT_EQ(TrashedPaths(music), QStringList{music + "a/1.mp3"});
  // The Trash lies under the test's xdg folder, and the file keeps its base name there.
  EXPECT_EQ(Sha256(dir.filePath("xdg/Trash/files/1.mp3")), sum) << "the Trash holds it whole";
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "1");
  EXPECT_EQ(Query("SELECT count(*) FROM master NOT INDEXED"), "1") << "the album keeps its other song";

  // Removing the album's last song takes its album row too.
  EXPECT_TRUE(form->RemoveSongFile(music + "a/2.mp3"));
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "0");
  EXPECT_EQ(Query("SELECT count(*) FROM master NOT INDEXED"), "0") << "an album left empty goes";

  EXPECT_FALSE(form->RemoveSongFile(music + "nowhere/1.mp3")) << "its folder does not exist";
  EXPECT_TRUE(form->RemoveSongFile(music + "a/never.mp3")) << "nothing is left at the name";
}

}  // namespace
