// The album's thumbnail and its folder pictures made from one picture file
// through the window: sizes, quality and names read back by identify, the
// folder's tree listed before and after, the album row by sqlite3.

#include "tests/ui/main/album_art/album_art_fixture.h"

namespace {

using test_support::AlbumArtTest;

class AlbumThumbnailTest : public AlbumArtTest {};

// An organized album gets its two folder pictures from its front picture:
// square JPEGs of quality 75, baseline, at the sizes the settings give; the
// thumbnail is square at the grid's panel height. Switched off, a picture
// is not written.
TEST_F(AlbumThumbnailTest, OrganizedAlbumGetsFolderPicturesAtTheSettingsSizes) {
  struct Case {
    const char* name;
    bool small, folder;
    int smallWidth, folderWidth;  // 0: not in the settings file
    QStringList expected;         // identify of albumartsmall.jpg, folder.jpg ("" when not written)
  };
  const std::vector<Case> cases = {
      {"defaults", true, true, 0, 0, {"150 150 75 None JPEG", "400 400 75 None JPEG"}},
      {"widths from the settings", true, true, 64, 300, {"64 64 75 None JPEG", "300 300 75 None JPEG"}},
      {"small only", true, false, 0, 0, {"150 150 75 None JPEG", ""}},
      {"folder only", false, true, 0, 0, {"", "400 400 75 None JPEG"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    const QString folder = root + QStringLiteral("music/%1/").arg(number);
    const QString album = QStringLiteral("Album %1").arg(number);
    MakePicture(folder + album + " - front.png", QSize(400, 250), Qt::red, "PNG");
    ui::SettingsValues::Instance().SetBoolean("SettingsPlayTagAlbumArtSmall", c.small);
    ui::SettingsValues::Instance().SetBoolean("SettingsPlayTagAlbumFolder", c.folder);
    form->LMDIniCtrl1.EraseSection("PlayTag");
    if (c.smallWidth) form->LMDIniCtrl1.WriteInteger("PlayTag", "SettingsPlayTagAlbumArtSmallwidth", c.smallWidth);
    if (c.folderWidth) form->LMDIniCtrl1.WriteInteger("PlayTag", "SettingsPlayTagAlbumFolderwidth", c.folderWidth);
    AddAlbum(number, album, "Band", folder, true);
    Select(album);

    EXPECT_TRUE(form->LoadImageToDatabase(folder + album + " - front.png", true));
    const QImage thumbnail = QImage::fromData(Thumbnail());
    EXPECT_EQ(thumbnail.size(), QSize(form->DBCtrlGrid1->PanelHeight(), form->DBCtrlGrid1->PanelHeight()));
    EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::red));
    const QString small = folder + "albumartsmall.jpg";
    const QString big = folder + "folder.jpg";
    EXPECT_EQ(QFileInfo::exists(small) ? Identify(small) : QString(), c.expected[0]);
    EXPECT_EQ(QFileInfo::exists(big) ? Identify(big) : QString(), c.expected[1]);
    EXPECT_EQ(QFileInfo::exists(small), c.small && c.expected[0] != "");
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// Without Always a folder picture already there is kept; with it, rewritten.
// A "Folder.jpg" there is the folder picture: rewritten, never joined by a
// second "folder.jpg".
TEST_F(AlbumThumbnailTest, FolderPictureInAnotherCaseIsTheOneRewritten) {
  const QString folder = root + "music/Band/Album/";
  MakePicture(folder + "Album - front.jpg", QSize(200, 200), Qt::blue, "JPG");
  MakePicture(folder + "Folder.jpg", QSize(90, 60), Qt::green, "JPG");
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  const QByteArray old = Bytes(folder + "Folder.jpg");

  EXPECT_FALSE(form->CheckFolderImage()) << "Folder.jpg is the folder picture";
  EXPECT_TRUE(form->LoadImageToDatabase(folder + "Album - front.jpg", false));
  EXPECT_EQ(Bytes(folder + "Folder.jpg"), old) << "kept without Always";

  EXPECT_TRUE(form->LoadImageToDatabase(folder + "Album - front.jpg", true));
  EXPECT_EQ(Tree(folder), QStringList({"Album - front.jpg", "Folder.jpg", "albumartsmall.jpg"}));
  EXPECT_EQ(Identify(folder + "Folder.jpg"), "200 200 75 None JPEG");
  EXPECT_TRUE(Near(Middle(Bytes(folder + "Folder.jpg")), Qt::blue));
}

// Which derived pictures are missing: only an organized album with the
// setting on asks, and a file of either name in any case is there.
TEST_F(AlbumThumbnailTest, CheckFolderImageAndAlbumartSmall) {
  struct Case {
    const char* name;
    bool organized;
    QStringList files;
    bool settingsOn;
    bool folderMissing, smallMissing;
  };
  const std::vector<Case> cases = {
      {"organized, none there", true, {}, true, true, true},
      {"organized, both there in other cases", true, {"FOLDER.JPG", "AlbumArtSmall.jpg"}, true, false, false},
      {"organized, only folder.jpg", true, {"folder.jpg"}, true, false, true},
      {"organized, settings off", true, {}, false, false, false},
      {"not organized", false, {}, true, false, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    const QString folder = root + QStringLiteral("music/%1/").arg(number);
    QDir().mkpath(folder);
    for (const QString& file : c.files) MakePicture(folder + file, QSize(8, 8), Qt::gray, "JPG");
    ui::SettingsValues::Instance().SetBoolean("SettingsPlayTagAlbumArtSmall", c.settingsOn);
    ui::SettingsValues::Instance().SetBoolean("SettingsPlayTagAlbumFolder", c.settingsOn);
    AddAlbum(number, QStringLiteral("Album %1").arg(number), "Band", folder, c.organized);
    ASSERT_TRUE(albums().Locate("album", QStringLiteral("Album %1").arg(number)));
    EXPECT_EQ(form->CheckFolderImage(), c.folderMissing);
    EXPECT_EQ(form->CheckAlbumartSmall(), c.smallMissing);
  }
}

// An album that is not organized changes only its thumbnail: no file in its
// folder, no other field of its row.
TEST_F(AlbumThumbnailTest, UnorganizedAlbumChangesOnlyItsThumbnail) {
  const QString folder = root + "music/Shared/";
  MakePicture(folder + "Album - front.jpg", QSize(120, 120), Qt::red, "JPG");
  AddAlbum(1, "Album", "Band", folder, false);
  Exec("UPDATE master SET image = x'FFD8FF00'");
  albums().Refresh();
  const QString row = "SELECT albumindex, album, artist, directory, organized, hex(image) FROM master";
  const QStringList before = Sqlite(row).split(u'|');
  const QStringList tree = Tree(root + "music");
  ASSERT_TRUE(albums().Locate("album", "Album"));

  EXPECT_TRUE(form->LoadImageToDatabase(folder + "Album - front.jpg", true));
  EXPECT_EQ(Tree(root + "music"), tree);
  const QStringList after = Sqlite(row).split(u'|');
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.mid(0, 5), before.mid(0, 5));
  EXPECT_NE(after[5], before[5]);
  EXPECT_TRUE(Near(Middle(QByteArray::fromHex(after[5].toLatin1())), Qt::red));
}

// A GIF decodes: it gives the thumbnail and the folder pictures. Bytes that
// are no picture behind ".jpg" (a web page) change nothing, and neither does
// a missing file.
TEST_F(AlbumThumbnailTest, GifIsTakenAndNonPicturesChangeNothing) {
  const QString folder = root + "music/Band/Album/";
  MakePicture(folder + "Album - front.gif", QSize(80, 80), Qt::green, "GIF");
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  EXPECT_TRUE(form->LoadImageToDatabase(folder + "Album - front.gif", true));
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::green));
  EXPECT_EQ(Identify(folder + "folder.jpg"), "80 80 75 None JPEG");
  const QByteArray thumbnail = Thumbnail();

  const QString page = root + "music/Other/Album - front.jpg";
  QDir().mkpath(QFileInfo(page).path());
  QFile html(page);
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.write("<!DOCTYPE html><html><body>Not found</body></html>\n");
  html.close();
  AddAlbum(2, "Other", "Band", root + "music/Other/", true);
  ASSERT_TRUE(albums().Locate("album", "Other"));
  Exec("UPDATE master SET image = x'FFD8FF01' WHERE album = 'Other'");
  albums().Refresh();
  ASSERT_TRUE(albums().Locate("album", "Other"));
  const QStringList tree = Tree(root + "music/Other");
  EXPECT_FALSE(form->LoadImageToDatabase(page, true));
  EXPECT_FALSE(form->LoadImageToDatabase(root + "music/Other/gone.jpg", true));
  EXPECT_EQ(Tree(root + "music/Other"), tree);
  EXPECT_EQ(albums().AsBytes("image"), QByteArray::fromHex("FFD8FF01"));
  ASSERT_TRUE(albums().Locate("album", "Album"));
  EXPECT_EQ(Thumbnail(), thumbnail);
}

// Browsing to an organized album without folder pictures makes them; the
// queue page's picture shows the folder picture.
TEST_F(AlbumThumbnailTest, BrowsingToAnAlbumMakesItsMissingFolderPictures) {
  const QString folder = root + "music/Band/Album/";
  MakePicture(folder + "Album - front.jpg", QSize(160, 160), Qt::red, "JPG");
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  EXPECT_EQ(Identify(folder + "folder.jpg"), "160 160 75 None JPEG");
  EXPECT_EQ(Identify(folder + "albumartsmall.jpg"), "150 150 75 None JPEG");
  EXPECT_FALSE(Thumbnail().isEmpty());
  EXPECT_EQ(form->PanelPlaylistImage->pixmap().size(), QSize(160, 160));
}

}  // namespace
