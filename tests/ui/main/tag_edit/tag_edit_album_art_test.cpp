// The pictures of an album whose songs all got a new album name: renamed in
// their folder (whose name the file system keeps exactly, "?" included), only
// where the old album is a whole part of the name, never out of the folder,
// never over another file.

#include <QDirIterator>

#include "tests/ui/main/tag_edit/tag_edit_fixture.h"

namespace {

using test_support::TagEditTest;

// Every path below Root, relative, sorted; the library file aside.
QStringList Tree(const QString& root) {
  QStringList paths;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next().mid(root.size() + 1);
    if (!path.startsWith(QStringLiteral("music.adb"))) paths << path;
  }
  paths.sort();
  return paths;
}

struct RenameCase {
  const char* oldAlbum;
  const char* newAlbum;
  const char* oldFront;    // the album's own picture before
  const char* newFront;    // after; the same name when it is not renamed
  QStringList notRenamed;  // named at the end
};

class TagEditAlbumArtTest : public TagEditTest {};

TEST_F(TagEditAlbumArtTest, PicturesFollowTheAlbumInsideTheirFolder) {
  const RenameCase cases[] = {
      {"AC/DC", "Back/In Black", "AC-DC - front.jpg", "Back-In Black - front.jpg", {}},
      {"../x", "Y", "..-x - front.jpg", "Y - front.jpg", {}},
      // "A" inside "albumartsmall" and "cover" is no part of their names.
      {"A", "../Up", "A - front.jpg", "..-Up - front.jpg", {}},
      // The new name is taken: the picture keeps its name, and is named.
      {"Old",
       "Taken",
       "Old - front.jpg",
       "Old - front.jpg",
       {"Old - front.jpg: not renamed, \"Taken - front.jpg\" is there already"}},
  };
  int n = 0;
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.oldAlbum);
    const QString relative = QStringLiteral("p%1 what?").arg(++n);
    const QString folder = music + relative + QLatin1Char('/');
    MakeSongs({{relative + "/1.mp3", QJsonObject{{"album", c.oldAlbum}, {"artist", "Band"}, {"title", "One"}}},
               {relative + "/2.mp3", QJsonObject{{"album", c.oldAlbum}, {"artist", "Band"}, {"title", "Two"}}}});
    for (const char* name : {"folder.jpg", "albumartsmall.jpg", "cover.jpg", "Taken - front.jpg"})
      MakePicture(folder + QString::fromLatin1(name));
    MakePicture(folder + QString::fromUtf8(c.oldFront), Qt::blue);
    Scan(relative);
    const QStringList before = Tree(dir.path());

    SelectSongs(QString::fromUtf8(c.oldAlbum), {});
    const QString newAlbum = QString::fromUtf8(c.newAlbum);
    form->answer = SaveAfter([&newAlbum](ui::TEditSongs1& e) { Type(e.ID3Album, newAlbum); });
    asked.clear();
    form->MainMenuAlbumEditClick();

    QStringList expected = before;
    expected.removeOne("music/" + relative + QLatin1Char('/') + QString::fromUtf8(c.oldFront));
    expected << "music/" + relative + QLatin1Char('/') + QString::fromUtf8(c.newFront);
    expected.sort();
    EXPECT_EQ(Tree(dir.path()), expected);
    EXPECT_EQ(Tag(folder + "1.mp3", "album"), newAlbum);
    QStringList named;
    for (const QString& line : c.notRenamed) named << folder + line;
    EXPECT_EQ(asked, named.isEmpty() ? QStringList()
                                     : QStringList{"Error saving TAG to file!\n\n" + named.join(QLatin1Char('\n'))});
  }
}

}  // namespace
