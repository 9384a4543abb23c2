// Album pictures where the album's folder cannot take them: a read-only
// folder, a full disk (both mounted in a user and mount namespace of the
// test's own), a folder that is gone. The user is told; the old pictures,
// the thumbnail and the folder stay as they were, and no temporary file is
// left.

#include <QApplication>
#include <QClipboard>

#include "tests/support/namespace_run.h"
#include "tests/ui/main/album_art/album_art_fixture.h"

namespace {

using test_support::AlbumArtTest;
using Choice = ui::StationArtDialogs::Choice;

class AlbumArtFailureTest : public AlbumArtTest {
 protected:
  void SetUp() override {
    AlbumArtTest::SetUp();
    art = std::make_shared<test_support::FakeArtDialogs>();
    form->StationArt = art;
    folder = root + "music/Album/";
    front = folder + "Album - front.jpg";
    MakePicture(front, QSize(64, 64), Qt::red, "JPG");
    AddAlbum(1, "Album", "Band", folder, true);
    Select("Album");
    ASSERT_TRUE(QFileInfo::exists(folder + "folder.jpg"));
  }
  // A picked picture of noise (it does not compress away), outside the album's folder.
  Choice Picked(int side) {
    const QString file = root + QStringLiteral("picked/%1.png").arg(++picks_);
    QDir().mkpath(root + "picked");
    QImage noise(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, y % 256));
    EXPECT_TRUE(noise.save(file, "PNG"));
    return Choice{1, file, {}};
  }
  struct Snapshot {
    QStringList tree;
    QByteArray front, folderPicture, thumbnail;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() { return {Tree(root + "music"), Bytes(front), Bytes(folder + "folder.jpg"), Thumbnail()}; }
  // Each picture command in turn: the user hears of each, nothing changes.
  void EveryCommandFails(const Snapshot& before) {
    struct Step {
      const char* name;
      std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"browse",
         [&] {
           art->answers = {Picked(64)};
           form->MainMenuAlbumBrowseClick();
         }},
        {"paste",
         [&] {
           QImage picture(40, 40, QImage::Format_RGB32);
           picture.fill(Qt::blue);
           QApplication::clipboard()->setImage(picture);
           form->ImagePopupPasteClick();
         }},
        {"rename",
         [&] {
           form->PanelAlbumImageListbox->setCurrentRow(0);
           form->ImagePopupRenameClick(form->ImagePopupRenameItems[1]);
         }},
        {"delete",
         [&] {
           form->PanelAlbumImageListbox->setCurrentRow(0);
           form->ImagePopupDeleteClick();
         }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      messages.clear();
      step.run();
      EXPECT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
      EXPECT_EQ(Take(), before);
    }
    EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
  }

  std::shared_ptr<test_support::FakeArtDialogs> art;
  QString folder, front;

 private:
  int picks_ = 0;
};

TEST_F(AlbumArtFailureTest, ReadOnlyFolder) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  ASSERT_TRUE(test_support::BindReadOnly(folder));
  EveryCommandFails(Take());

  // The folder pictures cannot be rewritten: the user's command hears of it,
  // the thumbnail is still made (it lives in the library).
  messages.clear();
  Exec("UPDATE master SET image = NULL");
  albums().Refresh();
  ASSERT_TRUE(albums().Locate("album", "Album"));
  const QByteArray folderPicture = Bytes(folder + "folder.jpg");
  // At another size, so that the file must change (the same bytes again are no change).
  form->LMDIniCtrl1.WriteInteger("PlayTag", "SettingsPlayTagAlbumFolderwidth", 33);
  EXPECT_TRUE(form->LoadImageToDatabase(front, true));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(Bytes(folder + "folder.jpg"), folderPicture);
  EXPECT_FALSE(Thumbnail().isEmpty());
}

TEST_F(AlbumArtFailureTest, FullDisk) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  // The album's folder on a small file system, filled up.
  const QStringList files = QDir(folder).entryList(QDir::Files);
  QHash<QString, QByteArray> kept;
  for (const QString& f : files) kept[f] = Bytes(folder + f);
  ASSERT_TRUE(test_support::MountTmpfs(folder, "256k"));
  for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
    QFile f(folder + it.key());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(it.value());
  }
  {
    QFile filler(folder + "filler.bin");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  Select("Album");
  const Snapshot before = Take();
  // Browse with a picture larger than the room left.
  messages.clear();
  art->answers = {Picked(300)};
  form->MainMenuAlbumBrowseClick();
  EXPECT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
  EXPECT_EQ(Take(), before);
  // The folder pictures rewritten on a full disk (at another size, so that
  // they must change): told, the old ones whole.
  messages.clear();
  form->LMDIniCtrl1.WriteInteger("PlayTag", "SettingsPlayTagAlbumFolderwidth", 33);
  form->LoadImageToDatabase(front, true);
  EXPECT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
  EXPECT_EQ(Tree(root + "music"), before.tree);
  EXPECT_EQ(Bytes(folder + "folder.jpg"), before.folderPicture);
}

TEST_F(AlbumArtFailureTest, FolderGone) {
  const Snapshot before = Take();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  for (const auto& step : {0, 1}) {
    messages.clear();
    if (step == 0) {
      art->answers = {Picked(64)};
      form->MainMenuAlbumBrowseClick();
    } else {
      QImage picture(40, 40, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      QApplication::clipboard()->setImage(picture);
      form->ImagePopupPasteClick();
    }
    EXPECT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder is not made again";
    EXPECT_EQ(Thumbnail(), before.thumbnail);
  }
}

}  // namespace
