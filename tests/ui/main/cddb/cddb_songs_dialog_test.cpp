// The matches dialog on its own: the rows of various-artists discs, and a
// match whose disc cannot be read.

#include "ui/operations/dialogs/cddb_songs_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "media/cddb/cddb_info.h"
#include "tests/ui/main/window/shell_application.h"
#include "tests/ui/operations/dialog_test_support.h"

namespace {

TEST(CddbSongsRows, VariousArtistsTitlesSplitIntoArtistAndTitle) {
  const struct {
    const char* artist;
    const char* title;
    bool split;
    const char* wantArtist;
    const char* wantTitle;
  } cases[] = {
      {"Various", "Song / Singer", true, "Singer", "Song"},
      {"Various", "Song \\ Singer", true, "Singer", "Song"},
      {"Various", "A / B / C", true, "B", "A"},
      // "-" parts in the same order as "/": title, then artist.
      {"Various", "Song-Singer", true, "Singer", "Song"},
      {"Various", "Song - Singer - Live", true, "Singer", "Song"},
      // "/" comes before "-": a dash inside the title stays in it.
      {"Various", "Rock-a-Bye / Singer", true, "Singer", "Rock-a-Bye"},
      {"Various", "Plain", true, "Various", "Plain"},
      // The entry named the artists itself: the rows keep them.
      {"Singer", "Song-Part 2", false, "Singer", "Song-Part 2"},
  };
  for (const auto& c : cases) {
    const ui::CddbTrackRow row =
        ui::VariousArtistsRow(QString::fromUtf8(c.artist), QString::fromUtf8(c.title), c.split);
    EXPECT_EQ(row.artist.toStdString(), c.wantArtist) << c.title;
    EXPECT_EQ(row.title.toStdString(), c.wantTitle) << c.title;
  }
  for (const char* va : {"va", "VA", " Various ", "various artists", "Various Artists"})
    EXPECT_TRUE(ui::IsVariousArtistsName(QString::fromLatin1(va))) << va;
  for (const char* other : {"", "Various Artist", "v.a.", "Variousartists"})
    EXPECT_FALSE(ui::IsVariousArtistsName(QString::fromLatin1(other))) << other;
}

// The second match's disc cannot be read: the rows of the first must not
// stay under it, or "Select" would write them as the second's.
TEST(CddbSongsDialog, AMatchThatCannotBeReadShowsNoRowsAndOffersNoSelect) {
  test_support::EnsureShellApplication();
  cddb::TCDDBInfo info;
  info.SetServer(QStringLiteral("http://cddb.invalid"));
  int reads = 0;
  info.Fetch = [&reads](const QString& url, const QString&) {
    reads += url.contains(QStringLiteral("cmd=cddb+read+"));
    cddb::CddbFetchResult r;
    r.ok = true;
    r.status = 200;
    if (url.contains(QStringLiteral("read+rock+0000aaaa")))
      r.body = "210 rock 0000aaaa\r\nDTITLE=Band / First\r\nDYEAR=1999\r\nTTITLE0=One\r\nTTITLE1=Two\r\n.\r\n";
    else
      r.body = "401 Specified CDDB entry not found.\r\n";
    return r;
  };
  info.CDDBQuery()->AlbumStr =
      QStringList{QStringLiteral("rock 0000aaaa Band / First"), QStringLiteral("rock 0000bbbb Band / Second")};
  ui::TCddbSongs1 dialog;
  dialog.MMCDDB = &info;
  dialog.FBookMarkListCount = 2;
  dialog.AddMatches(info.CDDBQuery()->AlbumStr + QStringList{QStringLiteral("   ")});
  EXPECT_EQ(dialog.MatchingAlbums->count(), 2);
  EXPECT_EQ(dialog.windowTitle(), "Get CDDB data from internet");
  test_support::RunDialog(dialog, [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.FirstMatchShown(); }, 20000));
    EXPECT_EQ(dialog.TrackRowCount(), 2);
    EXPECT_EQ(dialog.ID3Album->text(), "First");
    EXPECT_TRUE(dialog.SelectButton->isEnabled());
    test_support::GrabDialog(dialog, "cddb_songs.png");
    dialog.MatchingAlbums->setCurrentIndex(1);
    EXPECT_EQ(dialog.TrackRowCount(), 0);
    EXPECT_EQ(dialog.ID3Album->text(), "");
    EXPECT_EQ(dialog.ID3Year->text(), "");
    EXPECT_FALSE(dialog.SelectButton->isEnabled());
    dialog.MatchingAlbums->setCurrentIndex(0);
    EXPECT_EQ(dialog.TrackRowCount(), 2);
    dialog.done(2);
  });
  // Nothing was read before the dialog: each showing of a match read it.
  EXPECT_EQ(reads, 3);
}

}  // namespace
