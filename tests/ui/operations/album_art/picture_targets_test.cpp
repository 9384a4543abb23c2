// Where picked, pasted and renamed album pictures go.

#include "ui/operations/album_art/picture_targets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

// This lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::album_art {
namespace {

TEST(PictureTargetsTest, FolderKeptExactAndNameCleanedAsOneComponent) {
  struct Case {
    const char* name;
    QString folder;
    QString album;
    QString chosen;
    QString target;
  };
  // The extension comes from the chosen file and is lower-cased here (".JPG" becomes ".jpg"). The
  // album name is cleaned as one name: "/" and "\" become "-", and ".." only leads a longer name,
  // so it can climb no folder. An empty folder gives an empty target.
  const std::vector<Case> cases = {
      {"plain", "/Music/ABBA/Arrival/", "Arrival", "/tmp/p/pGoogle1.JPG", "/Music/ABBA/Arrival/Arrival - front.jpg"},
      // The folder's case is the file system's: never lower-cased.
      {"folder case kept", "/Music/The Beatles/Abbey Road", "Abbey Road", "x.png",
       "/Music/The Beatles/Abbey Road/Abbey Road - front.png"},
      {"slash in the album makes no subfolder", "/tmp/X/Album/", "AC/DC", "a.jpeg", "/tmp/X/Album/AC-DC - front.jpeg"},
      {"backslash too", "/tmp/X/Album/", "Live\\Dead", "a.jpg", "/tmp/X/Album/Live-Dead - front.jpg"},
      {"dots cannot climb", "/tmp/X/Album/", "..", "a.jpg", "/tmp/X/Album/.. - front.jpg"},
      {"ampersand kept", "/m/", "Simon & Garfunkel", "a.gif", "/m/Simon & Garfunkel - front.gif"},
      {"no extension", "/m/", "A", "picture", "/m/A - front"},
      {"no folder", "", "A", "a.jpg", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FrontPictureTarget(c.folder, c.album, c.chosen), c.target);
  }
  // 300 ASCII letters are 300 UTF-8 bytes, which is over a 255-byte file-name limit; the name must
  // be cut so that the extension is kept.
  const QString longAlbum(300, u'x');
  const QString name = PictureFileName(longAlbum, PictureRole::Front, ".jpg");
  EXPECT_LE(name.toUtf8().size(), 255);
  EXPECT_TRUE(name.endsWith(".jpg"));
}

TEST(PictureTargetsTest, RenameItemsNameEachRoleAndShowTheirAmpersand) {
  QStringList names;
  // The five roles give front, back, inlay, other and cd in this order. An extension passed
  // straight to PictureFileName keeps its case.
  for (PictureRole role : kPictureRoles) names << PictureFileName("Simon & Garfunkel", role, ".JPG");
  EXPECT_EQ(names, QStringList({"Simon & Garfunkel - front.JPG", "Simon & Garfunkel - back.JPG",
                                "Simon & Garfunkel - inlay.JPG", "Simon & Garfunkel - other.JPG",
                                "Simon & Garfunkel - cd.JPG"}));
  // The caption escapes "&", the target is made from the name, not the caption.
  EXPECT_EQ(MenuCaption(names[0]), "Simon && Garfunkel - front.JPG");
  EXPECT_EQ(PictureTarget("/m/Bookends/", "Simon & Garfunkel", PictureRole::Back, ".jpg"),
            "/m/Bookends/Simon & Garfunkel - back.jpg");
  // PictureTarget cleans the album name the same way, so "AC/DC" makes no subfolder.
  EXPECT_EQ(PictureTarget("/m/", "AC/DC", PictureRole::Cd, ".png"), "/m/AC-DC - cd.png");
}

TEST(PictureTargetsTest, DerivedPicturesAreFoundIgnoringCase) {
  // Case is ignored but the whole name must match, so ".jpeg", other names, extra suffixes and the
  // empty name are refused.
  for (const char* name : {"folder.jpg", "Folder.JPG", "albumartsmall.jpg", "AlbumArtSmall.jpg"})
    EXPECT_TRUE(IsDerivedPictureName(name)) << name;
  for (const char* name : {"folder.jpeg", "front.jpg", "folder.jpg.bak", ""})
    EXPECT_FALSE(IsDerivedPictureName(name)) << name;

  QTemporaryDir dir;
  const QString folder = dir.path() + "/Album";
  ASSERT_TRUE(QDir().mkpath(folder));
  // An ASSERT inside the lambda returns only from the lambda, not from the test.
  auto touch = [&](const QString& name) {
    QFile file(folder + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  // Nothing there: the file to create, spelt as asked.
  EXPECT_EQ(FindFileIgnoringCase(folder, kFolderImageName), folder + "/folder.jpg");
  // A trailing slash on the folder does not double the separator, and the name is spelt as the
  // constant gives it.
  EXPECT_EQ(FindFileIgnoringCase(folder + u'/', kAlbumArtSmallName), folder + "/AlbumArtSmall.jpg");
  touch("Folder.jpg");
  touch("albumartsmall.JPG");
  ASSERT_TRUE(QDir().mkpath(folder + "/folder.JPG"));  // a folder of that name is no picture
  // The case-blind match returns the file's own spelling, and the folder named "folder.JPG" is
  // skipped.
  EXPECT_EQ(FindFileIgnoringCase(folder, kFolderImageName), folder + "/Folder.jpg");
  EXPECT_EQ(FindFileIgnoringCase(folder, kAlbumArtSmallName), folder + "/albumartsmall.JPG");
  // The exact name wins when both are there.
  touch("folder.jpg");
  EXPECT_EQ(FindFileIgnoringCase(folder, kFolderImageName), folder + "/folder.jpg");
}

}  // namespace
}  // namespace ui::album_art
