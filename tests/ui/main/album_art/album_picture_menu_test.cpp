// The album picture pane's menu and strip and "Browse albumart" on the
// window, with the picture editor and the pickers played by the test: the
// folder's tree listed before and after, pictures read by identify, the
// Trash by trash-list.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "core/message_pump.h"
#include "core/termination_signals.h"
#include "core/widgets/modal_input.h"
#include "tests/ui/main/album_art/album_art_fixture.h"
#include "tests/ui/main/window/box_answers.h"
#include "ui/operations/album_art/search_addresses.h"

namespace {

using test_support::AlbumArtTest;
using Choice = ui::StationArtDialogs::Choice;

class AlbumPictureMenuTest : public AlbumArtTest {
 protected:
  void SetUp() override {
    AlbumArtTest::SetUp();
    art = std::make_shared<test_support::FakeArtDialogs>();
    form->StationArt = art;
  }
  // The strip's item for File selected, as a click there leaves it.
  void SelectPicture(const QString& file) {
    const auto found = form->PanelAlbumImageListbox->findItems(file, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << file.toStdString();
    form->PanelAlbumImageListbox->setCurrentItem(found.first());
  }
  QStringList StripFiles() {
    QStringList files;
    for (int i = 0; i < form->PanelAlbumImageListbox->count(); ++i)
      files << form->PanelAlbumImageListbox->item(i)->text();
    return files;
  }
  // The menu as it pops up: which items show, and the rename captions.
  QStringList MenuShown() {
    form->PanelAlbumArtPopupMenuPopup();
    QStringList shown;
    for (QAction* item : form->PanelAlbumArtPopupMenu->actions()) {
      if (item->isSeparator() || !item->isVisible()) continue;
      shown << item->text();
      if (item->menu())
        for (QAction* sub : item->menu()->actions()) shown << "  " + sub->text();
    }
    return shown;
  }
  // A picked picture, as the pickers leave it: a file of their own under temp.
  Choice Picked(const QString& name, QSize size, QColor colour, const char* format) {
    const QString file = root + "picked/" + name;
    MakePicture(file, size, colour, format);
    return Choice{1, file, {}};
  }

  // The window shown on the page of an album over Folder whose front
  // picture is red, its folder.jpg (made from it) read-only.
  void ShowAlbumWithReadOnlyFolderPicture(const QString& folder) {
    MakePicture(folder + "Album - front.jpg", QSize(100, 100), Qt::red, "JPG");
    AddAlbum(1, "Album", "Band", folder, true);
    form->resize(1200, 800);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
    form->ShowView(7);
    Select("Album");
    ASSERT_TRUE(QFileInfo::exists(folder + "folder.jpg"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "folder.jpg").constData(), 0444), 0);
  }

  std::shared_ptr<test_support::FakeArtDialogs> art;
};

// No picture selected: only Paste and Browse. A folder picture: no rename.
// Any other: the five names, the album's "&" shown as itself.
TEST_F(AlbumPictureMenuTest, MenuShowsWhatTheSelectedPictureAllows) {
  const QString folder = root + "music/Simon/";
  AddAlbum(1, "Simon & Garfunkel", "Simon", folder, true);
  Select("Simon & Garfunkel");
  EXPECT_EQ(MenuShown(), QStringList({"Paste from clipboard", "Browse albumart"}));

  MakePicture(folder + "cover.PNG", QSize(40, 40), Qt::red, "PNG");
  Select("Simon & Garfunkel");
  SelectPicture(folder + "cover.PNG");
  EXPECT_EQ(MenuShown(), QStringList({"Rename file to", "  Simon && Garfunkel - front.png",
                                      "  Simon && Garfunkel - back.png", "  Simon && Garfunkel - inlay.png",
                                      "  Simon && Garfunkel - other.png", "  Simon && Garfunkel - cd.png",
                                      "Delete image", "Edit image", "Paste from clipboard", "Browse albumart"}));
  ASSERT_TRUE(QFileInfo::exists(folder + "folder.jpg"));
  Select("Simon & Garfunkel");
  SelectPicture(folder + "folder.jpg");
  EXPECT_EQ(MenuShown(), QStringList({"Delete image", "Edit image", "Paste from clipboard", "Browse albumart"}));
}

// Rename gives the album's name in the picture's own folder, "/" of the
// album cleaned inside the one name; a file of that name is never replaced.
TEST_F(AlbumPictureMenuTest, RenameMakesOneNameInTheFolderAndReplacesNothing) {
  const QString folder = root + "X/Album/";
  MakePicture(folder + "scan1.jpg", QSize(50, 50), Qt::red, "JPG");
  MakePicture(folder + "scan2.jpg", QSize(50, 50), Qt::blue, "JPG");
  AddAlbum(1, "AC/DC", "AC/DC", folder, true);
  Select("AC/DC");
  const QStringList before = Tree(root + "X");
  SelectPicture(folder + "scan1.jpg");
  form->ImagePopupRenameClick(form->ImagePopupRenameItems[1]);  // " - back"
  QStringList expected = before;
  expected.replaceInStrings("Album/scan1.jpg", "Album/AC-DC - back.jpg");
  expected.sort();
  EXPECT_EQ(Tree(root + "X"), expected);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
  // The folder pictures are made again from the album's first picture now;
  // those made from the old one go to the Trash.
  EXPECT_EQ(Trashed(folder), QStringList({folder + "albumartsmall.jpg", folder + "folder.jpg"}));

  const QByteArray back = Bytes(folder + "AC-DC - back.jpg");
  SelectPicture(folder + "scan2.jpg");
  form->ImagePopupRenameClick(form->ImagePopupRenameItems[1]);
  EXPECT_EQ(Tree(root + "X"), expected);
  EXPECT_EQ(Bytes(folder + "AC-DC - back.jpg"), back);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("there already")) << messages[0].toStdString();
}

// Delete sends the picture to the Trash; the pane and the thumbnail follow.
TEST_F(AlbumPictureMenuTest, DeleteSendsThePictureToTheTrash) {
  const QString folder = root + "music/Album/";
  MakePicture(folder + "Album - front.jpg", QSize(50, 50), Qt::red, "JPG");
  MakePicture(folder + "Album - back.jpg", QSize(50, 50), Qt::blue, "JPG");
  AddAlbum(1, "Album", "Band", folder, false);
  Select("Album");
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::red));
  SelectPicture(folder + "Album - front.jpg");
  form->ImagePopupDeleteClick();
  EXPECT_EQ(Tree(folder), QStringList({"Album - back.jpg"}));
  EXPECT_EQ(Trashed(folder), QStringList({folder + "Album - front.jpg"}));
  EXPECT_EQ(StripFiles(), QStringList({folder + "Album - back.jpg"}));
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::blue));
}

// The editor runs on the selected picture with the album tab frozen; after
// Save the thumbnail shows the edit; Cancel and an editor that fails change
// nothing; the freeze ends on every path.
TEST_F(AlbumPictureMenuTest, EditRebuildsTheThumbnailAfterSaveAndAlwaysEndsTheFreeze) {
  const QString folder = root + "music/Album/";
  const QString front = folder + "Album - front.jpg";
  MakePicture(front, QSize(60, 60), Qt::red, "JPG");
  AddAlbum(1, "Album", "Band", folder, false);
  Select("Album");
  SelectPicture(front);
  QWidget* frozen = nullptr;
  struct Case {
    const char* name;
    std::function<bool(const QString&)> editor;
    QColor thumbnail;
  };
  const std::vector<Case> cases = {
      {"cancel", [](const QString&) { return false; }, Qt::red},
      {"the editor fails", [](const QString&) -> bool { throw std::runtime_error("broken"); }, Qt::red},
      {"save",
       [](const QString& file) {
         QImage edited(60, 60, QImage::Format_RGB32);
         edited.fill(Qt::blue);
         return edited.save(file, "JPG");
       },
       Qt::blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->editor = [&](const QString& file) {
      frozen = core::WindowUpdateLocked();
      return c.editor(file);
    };
    form->ImagePopupEditClick();
    EXPECT_EQ(frozen, form->MainAlbumTab);
    EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
    EXPECT_TRUE(Near(Middle(Thumbnail()), c.thumbnail));
  }
  EXPECT_EQ(form->edited, QStringList({front, front, front}));
}

// "Edit image" on a picture the editor cannot open (GIF bytes behind ".jpg",
// a page behind ".png", each beside the album's good front picture) says why
// and freezes nothing; the file stays.
TEST_F(AlbumPictureMenuTest, EditOnAPictureTheEditorCannotOpenSaysWhy) {
  const QByteArray gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
      42);
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* why;
  };
  const Case cases[] = {
      {" - back.jpg", gif, "the picture editor opens JPEG, PNG and BMP pictures, and this is a GIF picture"},
      {" - inlay.png", "<html><body>not found</body></html>", "the file holds no picture"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    const QString album = QStringLiteral("Album %1").arg(number);
    const QString folder = root + QStringLiteral("music/%1/").arg(number);
    QDir().mkpath(folder);
    MakePicture(folder + album + " - front.jpg", QSize(40, 40), Qt::red, "JPG");
    const QString file = folder + album + c.name;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    AddAlbum(number, album, "Band", folder, false);
    Select(album);
    SelectPicture(file);
    messages.clear();
    form->edited.clear();
    form->ImagePopupEditClick();
    EXPECT_EQ(messages, QStringList{file + ": " + c.why + "."});
    EXPECT_TRUE(form->edited.isEmpty()) << "the editor does not open";
    EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), c.bytes);
  }
}

// Paste saves the clipboard's picture as the album's front JPEG (quality 90)
// in its folder; an album "AC/DC" writes nowhere else.
TEST_F(AlbumPictureMenuTest, PasteSavesTheFrontPictureInTheAlbumFolder) {
  const QString folder = root + "X/Album/";
  QDir().mkpath(folder);
  AddAlbum(1, "AC/DC", "AC/DC", folder, true);
  Select("AC/DC");
  const QStringList before = Tree(root);
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QApplication::clipboard()->setImage(picture);
  form->ImagePopupPasteClick();
  QStringList expected = before;
  expected << "X/Album/AC-DC - front.jpg"
           << "X/Album/albumartsmall.jpg"
           << "X/Album/folder.jpg";
  expected.sort();
  EXPECT_EQ(Tree(root), expected);
  EXPECT_EQ(Identify(folder + "AC-DC - front.jpg"), "120 80 90 None JPEG");
  EXPECT_EQ(Identify(folder + "folder.jpg"), "120 120 75 None JPEG");
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::green));
  EXPECT_EQ(StripFiles().value(0), folder + "AC-DC - front.jpg");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

  // No picture on the clipboard (nothing, text, a file's name): nothing is
  // written, and the user hears why.
  QApplication::clipboard()->clear();
  form->ImagePopupPasteClick();
  QApplication::clipboard()->setText(QStringLiteral("just some words"));
  form->ImagePopupPasteClick();
  auto* file = new QMimeData;
  file->setUrls({QUrl::fromLocalFile(root + "X/Album/AC-DC - front.jpg")});
  QApplication::clipboard()->setMimeData(file);
  form->ImagePopupPasteClick();
  EXPECT_EQ(Tree(root), expected);
  EXPECT_EQ(messages, QStringList(3, QStringLiteral("The clipboard holds no picture.")));
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::green));
}

// The album's header shows a pasted picture at once, as the picture pane and
// the grid do, also when folder.jpg is read-only and stays (before, the
// header kept the old picture until the album was opened again). Judged by
// what the window shows: its backing store, not a new paint.
TEST_F(AlbumPictureMenuTest, AfterAPasteTheAlbumHeaderShowsThePastedPicture) {
  const QString folder = root + "X/Album/";
  ASSERT_NO_FATAL_FAILURE(ShowAlbumWithReadOnlyFolderPicture(folder));
  const auto headerShows = [&](QColor colour) {
    const QImage window = form->screen()->grabWindow(form->winId()).toImage();
    const ui::TPaintBox* header = form->PanelAlbumAlbumPaint;
    const QRect area(header->mapTo(form.get(), QPoint(0, 0)), header->size());
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
      for (int x = area.left(); x <= area.right(); x += 2) near += Near(window.pixelColor(x, y), colour) ? 1 : 0;
    return near > 400;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return headerShows(Qt::red); }, 10000)) << "the header before";
  for (const QColor colour : {QColor(Qt::blue), QColor(Qt::green)}) {
    SCOPED_TRACE(colour.name().toStdString());
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(colour);
    QApplication::clipboard()->setImage(picture);
    messages.clear();
    form->ImagePopupPasteClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("folder.jpg: read-only")) << messages[0].toStdString();
    EXPECT_TRUE(Near(Middle(Thumbnail()), colour));
    EXPECT_TRUE(QTest::qWaitFor([&] { return headerShows(colour); }, 10000)) << "the header kept the old picture";
  }
}

// The paste with folder.jpg read-only shows the program's own box while it
// keeps the window's input: the box answers Return, Escape and a click on
// OK, and nothing stays held once the paste has ended. SIGTERM while the box
// shows closes the box and then the window, as Exit does.
TEST_F(AlbumPictureMenuTest, TheBoxOfAPasteOverAReadOnlyFolderPictureAnswersItsUser) {
  const QString folder = root + "X/Album/";
  ASSERT_NO_FATAL_FAILURE(ShowAlbumWithReadOnlyFolderPicture(folder));
  const QByteArray kept = Bytes(folder + "folder.jpg");
  core::InstallModalInputRelease();  // as the program's application does at start
  form->InstallApplicationHooks();   // the program's own boxes
  QImage picture(120, 120, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QApplication::clipboard()->setImage(picture);

  test_support::BoxAnswerer user;
  for (const auto answer :
       {test_support::BoxAnswer::Return, test_support::BoxAnswer::Escape, test_support::BoxAnswer::Click}) {
    SCOPED_TRACE(test_support::BoxAnswerName(answer));
    user.Answer(answer);
    form->ImagePopupPasteClick();
    user.Stop();
    EXPECT_TRUE(user.Answered().contains("folder.jpg: read-only")) << user.Answered().toStdString();
    EXPECT_FALSE(user.Deaf()) << "the box did not take " << test_support::BoxAnswerName(answer);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(core::HeldInputCount(), 0);
    EXPECT_FALSE(core::KeepingInput());
  }
  EXPECT_EQ(Bytes(folder + "folder.jpg"), kept);

  core::TerminationSignals termination([this](int) { form->TerminationRequested(); });
  ASSERT_TRUE(termination.Installed());
  QString shown;
  QTimer signalOnceShown;
  QObject::connect(&signalOnceShown, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    signalOnceShown.stop();
    shown = box->text();
    ::kill(::getpid(), SIGTERM);
  });
  signalOnceShown.start(10);
  bool stayed = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stayed = true;
    test_support::BoxAnswerer::CloseTheBox(QDialog::Accepted);
  });
  watchdog.start(60000);
  form->ImagePopupPasteClick();
  EXPECT_TRUE(shown.contains("folder.jpg: read-only")) << shown.toStdString();
  EXPECT_FALSE(stayed) << "the box stayed through SIGTERM";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 30000)) << "the window did not close";
  form->RemoveApplicationHooks();
  core::SetInputWindows(nullptr, nullptr);
}

// A key given while the paste works is not delivered under its wait cursor,
// where the window discards every key, but handed back once it has ended.
TEST_F(AlbumPictureMenuTest, AKeyGivenDuringAPasteTakesEffectAfterIt) {
  const QString folder = root + "X/Album/";
  QDir().mkpath(folder);
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  QImage picture(60, 60, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QApplication::clipboard()->setImage(picture);
  struct Watch : QObject {
    QList<bool> underWaitCursor;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) underWaitCursor << (QGuiApplication::overrideCursor() != nullptr);
      return false;
    }
  } watch;
  QObject target;
  target.installEventFilter(&watch);
  // Queued as the window system queues a key pressed just after the click.
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier));
  form->ImagePopupPasteClick();
  ASSERT_TRUE(QFileInfo::exists(folder + "Album - front.jpg"));
  QTest::qWait(20);
  EXPECT_EQ(watch.underWaitCursor, QList<bool>({false}));
}

// The pictures in an album's folder are the user's. A paste or a new front
// picture that replaces one sends it to the Trash, as a replaced front
// picture goes (before, a paste wrote over folder.jpg); a read-only one is
// never replaced (before, it was), and the user hears why. The album pane
// shows what the folder then holds. Judged by trash-list, stat, sha256sum.
TEST_F(AlbumPictureMenuTest, ReplacedPicturesGoToTheTrashAndReadOnlyOnesStay) {
  const QString folder = root + "X/Album/";
  const QString front = folder + "Album - front.jpg";
  const QString big = folder + "folder.jpg";
  const QString small = folder + "albumartsmall.jpg";
  MakePicture(big, QSize(100, 100), Qt::red, "JPG");
  MakePicture(front, QSize(100, 100), Qt::red, "JPG");
  ASSERT_EQ(::chmod(QFile::encodeName(big).constData(), 0640), 0);
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  ASSERT_TRUE(QFileInfo::exists(small));
  const auto sha = [](const QString& file) { return test_support::RunTool("sha256sum", {file}).out.left(64); };
  const auto shown = [&] {
    const QImage image = form->PanelAlbumImage->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  };
  const auto paste = [](QColor colour) {
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(colour);
    QApplication::clipboard()->setImage(picture);
  };

  paste(Qt::green);
  form->ImagePopupPasteClick();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
  for (const QString& file : {front, big, small}) EXPECT_TRUE(Near(Middle(Bytes(file)), Qt::green)) << file.toStdString();
  EXPECT_EQ(Trashed(folder), QStringList({front, small, big}));
  EXPECT_EQ(test_support::RunTool("stat", {"-c", "%a", big}).out.trimmed(), "640") << "the new one keeps its mode";
  EXPECT_TRUE(Near(shown(), Qt::green));
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::green));

  // Read-only pictures: a paste changes nothing, and says so.
  ASSERT_EQ(::chmod(QFile::encodeName(front).constData(), 0444), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(big).constData(), 0444), 0);
  const QString frontSha = sha(front), bigSha = sha(big);
  messages.clear();
  paste(Qt::blue);
  form->ImagePopupPasteClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("read-only")) << messages[0].toStdString();
  EXPECT_EQ(sha(front), frontSha);
  EXPECT_EQ(test_support::RunTool("stat", {"-c", "%a", front}).out.trimmed(), "444");
  EXPECT_EQ(Trashed(folder).size(), 3);
  EXPECT_TRUE(Near(shown(), Qt::green)) << "the pane shows the picture the folder holds";

  // A new front picture taken while folder.jpg is read-only: the front and
  // the small picture are replaced through the Trash, folder.jpg stays.
  ASSERT_EQ(::chmod(QFile::encodeName(front).constData(), 0644), 0);
  messages.clear();
  art->answers = {Picked("new.png", QSize(90, 90), Qt::blue, "PNG")};
  form->MainMenuSongsAlbumArt->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("folder.jpg: read-only")) << messages[0].toStdString();
  EXPECT_EQ(sha(big), bigSha);
  EXPECT_TRUE(Near(Middle(Bytes(folder + "Album - front.png")), Qt::blue));
  EXPECT_TRUE(Near(Middle(Bytes(small)), Qt::blue));
  EXPECT_EQ(Trashed(folder), QStringList({front, front, small, small, big}));
  EXPECT_TRUE(Near(shown(), Qt::blue));

  // A read-only front picture is not replaced by another pick either.
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "Album - front.png").constData(), 0444), 0);
  const QString pngSha = sha(folder + "Album - front.png");
  messages.clear();
  art->answers = {Picked("other.jpg", QSize(90, 90), Qt::yellow, "JPG")};
  form->MainMenuSongsAlbumArt->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("read-only")) << messages[0].toStdString();
  EXPECT_EQ(sha(folder + "Album - front.png"), pngSha);
  EXPECT_FALSE(QFileInfo::exists(folder + "Album - front.jpg"));
  EXPECT_EQ(Trashed(folder).size(), 5);
}

// Only a regular file is ever replaced by a folder picture: a folder named
// "albumartsmall.jpg" and a FIFO named "folder.jpg" stay as they are (none
// goes to the Trash) when a new front picture is taken, and the user hears
// that the two were not written. The front picture itself is placed.
TEST_F(AlbumPictureMenuTest, AFolderOrFifoUnderAFolderPictureNameIsNeverReplaced) {
  const QString folder = root + "X/Album/";
  const QString small = folder + "albumartsmall.jpg";
  const QString big = folder + "folder.jpg";
  ASSERT_TRUE(QDir().mkpath(small));
  MakePicture(small + "/inside.jpg", QSize(10, 10), Qt::red, "JPG");
  ASSERT_EQ(::mkfifo(QFile::encodeName(big).constData(), 0644), 0);
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  const auto kind = [](const QString& path) {
    return test_support::RunTool("stat", {"-c", "%F %a", path}).out.trimmed();
  };
  EXPECT_EQ(kind(small), "directory 755");
  messages.clear();

  art->answers = {Picked("new.png", QSize(90, 90), Qt::blue, "PNG")};
  form->MainMenuSongsAlbumArt->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("albumartsmall.jpg: not written: a folder of that name is there"))
      << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("folder.jpg: not written: something of that name is there that is no file"))
      << messages[0].toStdString();
  EXPECT_EQ(kind(small), "directory 755");
  EXPECT_EQ(kind(big), "fifo 644");
  EXPECT_EQ(Tree(root + "X"),
            QStringList({"Album/", "Album/Album - front.png", "Album/albumartsmall.jpg/",
                         "Album/albumartsmall.jpg/inside.jpg", "Album/folder.jpg"}));
  EXPECT_TRUE(Trashed(root + "X").isEmpty()) << Trashed(root + "X").join(", ").toStdString();
  EXPECT_TRUE(Near(Middle(Bytes(folder + "Album - front.png")), Qt::blue));
}

// Browse: the picker is asked for the current song's album and artist; the
// picture becomes "<album> - front" with the extension of its content; a
// second pick replaces the first, which goes to the Trash; the wider search
// opens the browser search page; a file that is no picture changes nothing.
TEST_F(AlbumPictureMenuTest, BrowsePlacesTheFrontPictureAndASecondPickReplacesIt) {
  const QString folder = root + "X/Album/";
  QDir().mkpath(folder);
  AddAlbum(1, "AC/DC", "Band", folder, true);
  Select("AC/DC");
  const QStringList before = Tree(root + "X");

  // A PNG named ".jpg" arrives as a PNG.
  art->answers = {Picked("one.jpg", QSize(90, 90), Qt::red, "PNG")};
  form->MainMenuSongsAlbumArt->trigger();
  EXPECT_EQ(art->picked, QStringList({"AC/DC|Band"}));
  QStringList expected = before;
  expected << "Album/AC-DC - front.png"
           << "Album/albumartsmall.jpg"
           << "Album/folder.jpg";
  expected.sort();
  EXPECT_EQ(Tree(root + "X"), expected);
  EXPECT_EQ(Identify(folder + "AC-DC - front.png"), "90 90 92 None PNG");
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::red));
  EXPECT_FALSE(QFileInfo::exists(root + "picked/one.jpg"));

  // The wider search, then a JPEG: the PNG goes to the Trash.
  art->answers = {Choice{ui::StationArtDialogs::kWiderSearch, {}, {}},
                  Picked("two.jpeg", QSize(70, 70), Qt::blue, "JPG")};
  form->ImagePopupBrowse->trigger();
  EXPECT_EQ(art->searched, QList<QUrl>({ui::album_art::BrowserSearchUrl("AC/DC", "Band")}));
  expected.replaceInStrings("front.png", "front.jpg");
  expected.sort();
  EXPECT_EQ(Tree(root + "X"), expected);
  // The folder pictures made from the first one go there too.
  EXPECT_EQ(Trashed(root + "X"),
            QStringList({folder + "AC-DC - front.png", folder + "albumartsmall.jpg", folder + "folder.jpg"}));
  EXPECT_TRUE(Near(Middle(Thumbnail()), Qt::blue));
  EXPECT_TRUE(Near(Middle(Bytes(folder + "folder.jpg")), Qt::blue));

  // A web page behind ".jpg": nothing changes, the user hears why.
  const QString page = root + "picked/page.jpg";
  QFile html(page);
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.write("<html><body>404</body></html>");
  html.close();
  const QByteArray thumbnail = Thumbnail();
  art->answers = {Choice{1, page, {}}};
  form->MainMenuAlbumBrowseClick();
  EXPECT_EQ(Tree(root + "X"), expected);
  EXPECT_EQ(Thumbnail(), thumbnail);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("no picture")) << messages[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(page)) << "the picker's file is removed";

  // Cancel: nothing.
  form->MainMenuAlbumBrowseClick();
  EXPECT_EQ(Tree(root + "X"), expected);
  EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
}

// A picture chosen in a picker that could not be handed over (it does not
// read, or could not leave the picker's folder): nothing changes, the user
// hears why.
TEST_F(AlbumPictureMenuTest, BrowseSaysWhyAChosenPictureWasNotPlaced) {
  const QString folder = root + "X/Album/";
  QDir().mkpath(folder);
  AddAlbum(1, "Album", "Band", folder, true);
  Select("Album");
  const QStringList before = Tree(root + "X");
  art->answers = {Choice{1, {}, QStringLiteral("the picture could not be read")}};
  form->MainMenuAlbumBrowseClick();
  EXPECT_EQ(messages, QStringList{"No picture was placed in " + folder + ": the picture could not be read."});
  EXPECT_EQ(Tree(root + "X"), before);
}

// A click on the picture shows the strip, another hides it; a click on a
// strip item shows that picture; one that does not load opens the search.
// A click on the picture pane beside the picture opens the search too.
TEST_F(AlbumPictureMenuTest, StripClicks) {
  const QString folder = root + "music/Album/";
  MakePicture(folder + "Album - front.jpg", QSize(50, 50), Qt::red, "JPG");
  MakePicture(folder + "Album - back.jpg", QSize(30, 30), Qt::blue, "JPG");
  AddAlbum(1, "Album", "Band", folder, false);
  form->resize(1200, 800);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  form->ShowView(7);
  Select("Album");
  ASSERT_EQ(StripFiles().size(), 2);
  QLabel* picture = form->PanelAlbumImage;
  QListWidget* strip = form->PanelAlbumImageListbox;
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(strip->isVisible());
  EXPECT_LE(picture->geometry().bottom(), strip->geometry().top());
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(strip->isVisible());
  EXPECT_TRUE(art->picked.isEmpty());

  const int back = StripFiles().indexOf(folder + "Album - back.jpg");
  form->PanelAlbumImageListboxClick(back);
  EXPECT_EQ(picture->pixmap().size(), QSize(30, 30));
  EXPECT_EQ(strip->currentRow(), back);
  EXPECT_FALSE(strip->isVisible());
  EXPECT_TRUE(art->picked.isEmpty());

  ASSERT_TRUE(QFile::resize(folder + "Album - back.jpg", 10));
  form->PanelAlbumImageListboxClick(back);
  EXPECT_TRUE(picture->pixmap().isNull());
  EXPECT_EQ(art->picked, QStringList({"Album|Band"}));

  QWidget* pane = form->PanelAlbumInformation;
  if (pane->height() > picture->height() + 2) {
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(5, pane->height() - 1));
    EXPECT_EQ(art->picked.size(), 2);
  }
}

// The pane with its picture and the pop-up menu, for a person to look at.
TEST_F(AlbumPictureMenuTest, GrabPaneAndMenu) {
  const QString grabs = qEnvironmentVariable("ORBELANTO_GRAB_DIR");
  if (grabs.isEmpty()) GTEST_SKIP() << "ORBELANTO_GRAB_DIR is not set";
  const QString folder = root + "music/Album/";
  MakePicture(folder + "Album - front.jpg", QSize(300, 300), QColor(224, 48, 16), "JPG");
  AddAlbum(1, "Simon & Garfunkel", "Band", folder, true);
  form->resize(1200, 800);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  form->ShowView(7);
  Select("Simon & Garfunkel");
  QTest::qWait(50);
  form->grab().save(grabs + "/album-picture-pane.png");
  form->PanelAlbumArtPopupMenu->popup(form->PanelAlbumImage->mapToGlobal(QPoint(20, 20)));
  QTest::qWait(100);
  form->PanelAlbumArtPopupMenu->grab().save(grabs + "/album-picture-menu.png");
  form->ImagePopupRename->popup(form->PanelAlbumImage->mapToGlobal(QPoint(40, 20)));
  QTest::qWait(100);
  form->ImagePopupRename->grab().save(grabs + "/album-picture-rename.png");
  form->ImagePopupRename->hide();
  form->PanelAlbumArtPopupMenu->hide();
}

}  // namespace
