// The selection walk over a real library: which songs an operation visits,
// whatever it deletes meanwhile, and the album look-up under older key schemes.

#include "ui/main/library/selection.h"

#include <sqlite3.h>

#include <functional>
#include <ostream>

#include "core/program_flags.h"
#include "media/tags/album_key.h"
#include "tests/ui/main/window/form_library.h"

// Failures show file names as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using test_support::FormLibraryTest;

class SelectionTest : public FormLibraryTest {
 protected:
  // Albums A, B, C (in album order) with 5, 3 and 2 songs "/m/A/1.mp3"...
  void SeedThreeAlbums() {
    Exec(
        "INSERT INTO master (albumindex, album, artist) VALUES ('0000000A', 'A', 'X'), ('0000000B', 'B', 'X'), "
        "('0000000C', 'C', 'X');"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
        "INSERT INTO songs (albumindex, filename, title, artist) "
        "SELECT '0000000' || a.l, '/m/' || a.l || '/' || n.i || '.mp3', n.i, 'X' "
        "FROM n, (SELECT 'A' AS l, 5 AS c UNION ALL SELECT 'B', 3 UNION ALL SELECT 'C', 2) a WHERE n.i <= a.c;");
    albums().Refresh();
    songs().Refresh();
    albums().First();
  }
  void Exec(const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(form->Data.ACRDatabase1.Handle(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  }
  int Count(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(form->Data.ACRDatabase1.Handle(), sql, -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
  }

  // The walk every operation follows; Work runs on each song the walk stands on.
  QStringList Walk(const std::function<void()>& work = {}) {
    QStringList visited;
    form->BeginAlbumSelection();
    EXPECT_TRUE(form->DBCtrlGrid1->Locked());
    for (int i = 0; i < ui::SelectedAlbumCount; ++i) {
      form->GotoSelectedAlbum(i);
      for (int j = 0; j < ui::SelectedSongCount; ++j) {
        if (!form->GotoSelectedSong(j)) continue;
        visited << songs().AsString(QStringLiteral("filename"));
        if (work) work();
      }
    }
    form->EndSongSelection();
    form->EndAlbumSelection();
    EXPECT_FALSE(form->DBCtrlGrid1->Locked());
    EXPECT_FALSE(form->DBCtrlGrid2->Locked());
    EXPECT_FALSE(core::UILocked());
    EXPECT_FALSE(ui::SelectedAlbums.has_value());
    EXPECT_EQ(ui::SelectedSongCount, 0);
    return visited;
  }
  void Select(ui::TDBCtrlGrid* grid, std::initializer_list<int> recNos) {
    for (int n : recNos) grid->SelectedItems().Add(n);
  }
  bool DeleteSong(const QString& file) {
    platform::db::Table& s = songs();
    const int keep = s.RecNo();
    if (!s.Locate(QStringLiteral("filename"), file)) return false;
    s.Delete();
    s.SetRecNo(keep);
    return true;
  }
};

QStringList Files(const char* album, std::initializer_list<int> numbers) {
  QStringList out;
  for (int n : numbers) out << QStringLiteral("/m/%1/%2.mp3").arg(QLatin1String(album)).arg(n);
  return out;
}

TEST_F(SelectionTest, WalksTheSelectedAlbumsAndSongs) {
  SeedThreeAlbums();
  struct Case {
    const char* name;
    const char* songsShown;  // the album key the song table is filtered to; empty: not filtered
    std::initializer_list<int> albumSelection;
    std::initializer_list<int> songSelection;
    int currentAlbum;
    QStringList expected;
  };
  const Case cases[] = {
      {"no selection: the current album, every song", "", {}, {}, 2, Files("B", {1, 2, 3})},
      {"albums in selection order", "", {3, 1}, {}, 1, Files("C", {1, 2}) + Files("A", {1, 2, 3, 4, 5})},
      // The song selection names rows of the album the song grid shows: it
      // counts there, and every other album is walked whole.
      {"a song selection counts in its own album only", "0000000A", {1, 3}, {5, 2}, 1,
       Files("A", {5, 2}) + Files("C", {1, 2})},
      // Song 2 of A chosen, then album C clicked in the album grid: C's second
      // song is not the one the user chose.
      {"a song selection of another album", "0000000A", {}, {2}, 3, Files("C", {1, 2})},
      {"a song selection over no one album", "", {2}, {1}, 1, Files("B", {1, 2, 3})},
      {"rows the shown album does not have", "0000000B", {2}, {4, 9}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.songsShown) {
      songs().SetFilter(platform::db::Filter::Equal(QStringLiteral("albumindex"), QLatin1String(c.songsShown)));
      songs().SetFiltered(true);
    } else {
      songs().SetFiltered(false);
    }
    albums().SetRecNo(c.currentAlbum);
    Select(form->DBCtrlGrid1, c.albumSelection);
    Select(form->DBCtrlGrid2, c.songSelection);
    EXPECT_EQ(Walk(), c.expected);
    form->DBCtrlGrid1->ClearSelectedItems();
    form->DBCtrlGrid2->ClearSelectedItems();
  }
}

TEST_F(SelectionTest, SongsAndAlbumsDeletedMidWalkAreSkipped) {
  SeedThreeAlbums();
  Select(form->DBCtrlGrid1, {1, 2, 3});
  // While on A's first song: A's 2nd song goes, and album B's row (its songs stay).
  bool done = false;
  const QStringList visited = Walk([&] {
    if (done) return;
    done = true;
    ASSERT_TRUE(DeleteSong(QStringLiteral("/m/A/2.mp3")));
    const int keep = albums().RecNo();
    ASSERT_TRUE(albums().Locate(QStringLiteral("albumindex"), QStringLiteral("0000000B")));
    albums().Delete();
    albums().SetRecNo(keep);
  });
  EXPECT_EQ(visited, Files("A", {1, 3, 4, 5}) + Files("C", {1, 2}));
  EXPECT_EQ(Count("SELECT count(*) FROM songs WHERE albumindex = '0000000B'"), 3);
}

TEST_F(SelectionTest, DeleteAlbumIfEmptyDeletesOnlyTheAlbumItsSongsLeft) {
  SeedThreeAlbums();
  Select(form->DBCtrlGrid1, {1, 2, 3});
  form->BeginAlbumSelection();
  // A keeps its songs: nothing is deleted.
  ASSERT_TRUE(form->GotoSelectedAlbum(0));
  form->DeleteAlbumIfEmpty();
  EXPECT_EQ(Count("SELECT count(*) FROM master"), 3);
  // B loses its songs: B goes.
  ASSERT_TRUE(form->GotoSelectedAlbum(1));
  for (int j = 0; j < ui::SelectedSongCount; ++j) {
    ASSERT_TRUE(form->GotoSelectedSong(j));
    songs().Delete();
  }
  form->DeleteAlbumIfEmpty();
  EXPECT_EQ(Count("SELECT count(*) FROM master WHERE albumindex = '0000000B'"), 0);
  // A second look at B finds nothing; the album table now stands on C, whose
  // songs were never counted, and C stays.
  EXPECT_FALSE(form->GotoSelectedAlbum(1));
  EXPECT_EQ(ui::SelectedSongCount, 0);
  EXPECT_FALSE(form->GotoSelectedSong(0));
  form->DeleteAlbumIfEmpty();
  EXPECT_EQ(Count("SELECT count(*) FROM master"), 2);
  form->EndSongSelection();
  form->EndAlbumSelection();
  EXPECT_FALSE(core::UILocked());
}

TEST_F(SelectionTest, AlbumLookUpFindsKeysOfEveryScheme) {
  core::TTAGRec tag;
  tag.filename = QStringLiteral("/music/Folder/01.mp3");
  tag.artist = QStringLiteral("Artist");
  tag.albumartist = QStringLiteral("Band");
  tag.album = QStringLiteral("Record");
  // Stored under the default scheme (folder, album artist, album) while the
  // folder-only scheme is in force; the first album is another one.
  const QString oldKey = media::tags::MakeAlbumIndexFolderArtist(tag);
  const QByteArray sql = QStringLiteral(
                             "INSERT INTO master (albumindex, album, artist) VALUES "
                             "('00000000', 'Aaa', 'Z'), ('%1', 'Record', 'Band');")
                             .arg(oldKey)
                             .toUtf8();
  Exec(sql.constData());
  albums().Refresh();
  albums().First();
  media::tags::IndexOnDirectory = true;
  ASSERT_NE(media::tags::MakeAlbumIndex(tag), oldKey);

  QVariant value;
  form->FindAlbumIndex(QStringLiteral("albumindex"), tag, QStringLiteral("album"), value);
  EXPECT_EQ(value.toString(), QStringLiteral("Record"));
  EXPECT_EQ(albums().AsString(QStringLiteral("album")), QStringLiteral("Aaa"));  // not moved
  EXPECT_TRUE(form->LocateAlbum(QStringLiteral("albumindex"), tag, platform::db::loCaseInsensitive));
  EXPECT_EQ(albums().AsString(QStringLiteral("albumindex")), oldKey);

  // A song of no stored album: nothing found, the table stays.
  core::TTAGRec other = tag;
  other.album = QStringLiteral("Elsewhere");
  other.filename = QStringLiteral("/music/Other/01.mp3");
  albums().First();
  form->FindAlbumIndex(QStringLiteral("albumindex"), other, QStringLiteral("album;artist"), value);
  EXPECT_TRUE(value.isNull());
  EXPECT_FALSE(form->LocateAlbum(QStringLiteral("albumindex"), other, 0));
  EXPECT_EQ(albums().AsString(QStringLiteral("album")), QStringLiteral("Aaa"));
  media::tags::IndexOnDirectory = false;
}

TEST_F(SelectionTest, QueueWalkTakesSelectedRowsOnce) {
  for (const char* t : {"q1", "q2", "q3"}) AddSong(QLatin1String(t), &queue());
  struct Case {
    const char* name;
    std::initializer_list<int> selection;
    QStringList expected;
  };
  const Case cases[] = {
      {"no selection: every row", {}, {"/music/q1.mp3", "/music/q2.mp3", "/music/q3.mp3"}},
      {"out of range and repeated rows skipped", {3, 7, 3, 1}, {"/music/q3.mp3", "/music/q1.mp3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(form->DBCtrlGrid3, c.selection);
    form->BeginQueueSelection();
    EXPECT_EQ(*ui::SelectedSongs, c.expected);
    EXPECT_EQ(queue().AsString(QStringLiteral("filename")), c.expected.front());
    form->EndQueueSelection();
    EXPECT_FALSE(form->DBCtrlGrid3->Locked());
    form->DBCtrlGrid3->ClearSelectedItems();
  }
}

}  // namespace
