// "Edit album art": loading by content, the tool buttons and menus, Undo,
// and saves that replace the file whole or leave it as it was.

#include "ui/operations/dialogs/edit_image_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "core/user_prompts.h"
#include "platform/image/image_codec.h"
#include "tests/platform/image/image_peers.h"
#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"

namespace {

using test_support::RunDialog;
using ui::TEditImage1;

// Runs the sha256sum tool and keeps the first space-separated field of its output, which is the
// hex digest. Comparing digests taken before and after a dialog run shows whether any byte of the
// file changed. A nonzero exit is recorded as a failure, but the field is still returned.
QString Sha256(const QString& path) {
  const auto result = test_support::RunTool(QStringLiteral("sha256sum"), {path});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  return result.out.section(u' ', 0, 0);
}

// Inner (Width x Height of InnerColour) inside Border pixels of BorderColour.
QImage Framed(int width, int height, QRgb inner, int border, QRgb borderColour) {
  // The canvas is the inner size plus the border on both sides: 20 x 10 with a border of 5 gives
  // 30 x 20. Filling it all with the border colour and then painting the inner rectangle at
  // (border, border) leaves exactly Border pixels of frame on every side. With a border of 0 the
  // inner fill covers the whole picture.
  QImage picture(width + 2 * border, height + 2 * border, QImage::Format_RGB32);
  picture.fill(borderColour);
  QPainter(&picture).fillRect(border, border, width, height, QColor::fromRgb(inner));
  return picture;
}

// Returns the first action in the button's drop-down menu whose text matches exactly. When none
// matches, it records a nonfatal failure and returns null.
QAction* MenuItem(QToolButton* button, const QString& text) {
  for (QAction* item : button->menu()->actions())
    if (item->text() == text) return item;
  ADD_FAILURE() << "no item " << text.toStdString();
  return nullptr;
}

class EditImageDialog : public ::testing::Test {
 protected:
  // A widget application must exist before any widget is built. The handler collects every plain
  // message the dialog sends into messages_, so tests can count them and read their text.
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir_.isValid());
    core::SetPlainMessageHandler([this](const QString& text) { messages_ << text; });
  }
  // The handler's lambda captures this, so it is cleared here. Otherwise a message sent after the
  // fixture is gone would write into a destroyed list.
  void TearDown() override { core::SetPlainMessageHandler({}); }

  QString Path(const QString& name) const { return dir_.path() + u'/' + name; }

  // A JPEG of Width x Height made by ffmpeg.
  QString Jpeg(const QString& name, int width, int height) {
    const QString path = Path(name);
    image_test::SolidPicture(path, "0x3060a0", width, height, "yuvj420p");
    return path;
  }

  // Everything in the test folder: no temporary file may be left behind.
  QStringList Listed() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  // Click on the picture gives it the focus; keys then go to the focused widget.
  static void PressOnPicture(TEditImage1& editor, Qt::Key key) {
    // The key goes to whatever widget holds the focus after the click. The ASSERT makes sure that
    // widget is the picture label. An ASSERT in a void helper returns from the helper only, not
    // from the test.
    QTest::mouseClick(editor.Image1, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), editor.Image1);
    QTest::keyClick(QApplication::focusWidget(), key);
  }

  QTemporaryDir dir_;
  QStringList messages_;
};

TEST_F(EditImageDialog, LoadsByContentWhateverTheNameSays) {
  // ImageMagick's PNG under a JPEG name: read as the PNG it is, and PNG checked.
  const QString png = Path("front.jpg");
  // The bytes are PNG while the name says JPEG. The format is taken from the content, so the save
  // menu checks PNG and the button text follows it.
  image_test::Convert({"-size", "40x30", "xc:#c00000", "png:" + png});
  ASSERT_EQ(image_test::MimeType(png), "image/png");
  TEditImage1 editor;
  editor.FileName = png;
  ASSERT_TRUE(editor.LoadWorkBitmap());
  EXPECT_EQ(editor.WorkBitmap.size(), QSize(40, 30));
  EXPECT_FALSE(editor.ImageChanged);
  EXPECT_TRUE(MenuItem(editor.Bar_Save, "PNG")->isChecked());
  EXPECT_EQ(editor.Bar_Save->text(), "Save as PNG");
  ASSERT_NE(editor.Image1->pixmap().toImage().size(), QSize());
  EXPECT_EQ(editor.Image1->pixmap().size(), QSize(40, 30));  // small pictures are not enlarged

  // The same editor is loaded a second time: the checked format switches to BMP, so the previous
  // file's format does not stay checked.
  const QString bmp = Path("back.png");
  image_test::Convert({"-size", "12x9", "xc:green", "bmp3:" + bmp});
  editor.FileName = bmp;
  ASSERT_TRUE(editor.LoadWorkBitmap());
  EXPECT_TRUE(MenuItem(editor.Bar_Save, "BMP")->isChecked());

  // No picture it could save, each with its reason: an HTML page, a GIF, an
  // empty or missing file, a JPEG cut after its header.
  test_support::WriteFileBytes(Path("page.jpg"), "<html><body>not found</body></html>");
  image_test::Convert({"-size", "10x10", "xc:blue", Path("anim.gif")});
  test_support::WriteFileBytes(Path("empty.jpg"), {});
  image_test::Convert({"-size", "64x64", "xc:red", Path("whole.jpg")});
  // The first 20 bytes of a valid JPEG keep its header, so the type check passes and only decoding
  // fails. This is the one case with byType false.
  test_support::WriteFileBytes(Path("cut.jpg"), test_support::ReadFileBytes(Path("whole.jpg")).left(20));
  struct Case {
    const char* name;
    const char* why;  // the reason, as it starts
    bool byType;      // WhyNotEditable tells it without decoding
  };
  const Case cases[] = {
      {"page.jpg", "the file holds no picture", true},
      {"anim.gif", "the picture editor opens JPEG, PNG and BMP pictures, and this is a GIF picture", true},
      {"empty.jpg", "the file holds no picture", true},
      {"missing.jpg", "the file cannot be read: ", true},
      {"cut.jpg", "the picture could not be read: it is damaged or too large", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditImage1 other;
    other.FileName = Path(c.name);
    EXPECT_FALSE(other.LoadWorkBitmap());
    EXPECT_TRUE(other.LoadFailure.startsWith(c.why)) << other.LoadFailure.toStdString();
    // WhyNotEditable gives a nonempty reason only when the file can be ruled out by its type or by
    // being unreadable. For the cut JPEG it returns empty, because only a full decode finds the
    // damage.
    EXPECT_EQ(TEditImage1::WhyNotEditable(Path(c.name)).isEmpty(), !c.byType);
  }
  EXPECT_EQ(TEditImage1::WhyNotEditable(png), "") << "a PNG under a JPEG name opens";
}

TEST_F(EditImageDialog, CropButtonsAndUndoBackToTheFile) {
  TEditImage1 editor;
  editor.FileName = Jpeg("front.jpg", 8, 6);
  ASSERT_TRUE(editor.LoadWorkBitmap());
  editor.BAR_Left->click();
  // Each crop button takes one pixel off its own side. Applying Left, Top, Right and Bottom to 8 x
  // 6 gives 6 x 4.
  EXPECT_EQ(editor.WorkBitmap.size(), QSize(7, 6));
  EXPECT_TRUE(editor.ImageChanged);
  editor.BAR_Top->click();
  editor.BAR_Right->click();
  editor.BAR_Bottom->click();
  EXPECT_EQ(editor.WorkBitmap.size(), QSize(6, 4));
  // TempBitmap is 6 x 5 here, which is the size before the last Bottom crop removed its row.
  EXPECT_EQ(editor.TempBitmap.size(), QSize(6, 5));
  // Cropping stops at one pixel a side.
  for (int i = 0; i < 10; ++i) {
    editor.BAR_Left->click();
    editor.BAR_Bottom->click();
  }
  EXPECT_EQ(editor.WorkBitmap.size(), QSize(1, 1));
  // Undo goes back to the picture as loaded from the file, not one step back: 1 x 1 returns
  // straight to 8 x 6 and ImageChanged clears.
  editor.BAR_Undo->click();
  EXPECT_EQ(editor.WorkBitmap.size(), QSize(8, 6));
  EXPECT_FALSE(editor.ImageChanged);
}

TEST_F(EditImageDialog, TrimButton) {
  const QRgb red = qRgb(200, 0, 0);
  struct Case {
    const char* name;
    QImage picture;
    QSize trimmed;
  };
  // Framed(20, 10, red, 3, …) is 26 x 16. White and light-grey (200) frames are trimmed away,
  // leaving the 20 x 10 red inside. A dark-grey (90) or blue frame counts as picture, yet the
  // result is still one pixel smaller on each side: 24 x 14. The same happens with no frame, where
  // 20 x 10 becomes 18 x 8. A 1 x 1 picture stays as it is.
  const std::vector<Case> cases = {
      {"white border", Framed(20, 10, red, 5, qRgb(255, 255, 255)), QSize(20, 10)},
      {"light grey border", Framed(20, 10, red, 3, qRgb(200, 200, 200)), QSize(20, 10)},
      {"dark grey border is picture", Framed(20, 10, red, 3, qRgb(90, 90, 90)), QSize(24, 14)},
      {"blue border is picture", Framed(20, 10, red, 3, qRgb(0, 0, 255)), QSize(24, 14)},
      {"no border", Framed(20, 10, red, 0, 0), QSize(18, 8)},
      {"1x1", Framed(1, 1, red, 0, 0), QSize(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("trim.png");
    // PNG keeps the pixel values exact, so the border colours the cases name are the ones the trim
    // sees.
    test_support::WriteFileBytes(path, platform::image::EncodePng(c.picture));
    TEditImage1 editor;
    editor.FileName = path;
    ASSERT_TRUE(editor.LoadWorkBitmap());
    editor.BAR_Whitespace->click();
    EXPECT_EQ(editor.WorkBitmap.size(), c.trimmed);
  }
}

TEST_F(EditImageDialog, SizeMenu) {
  TEditImage1 editor;
  editor.FileName = Jpeg("front.jpg", 300, 200);
  ASSERT_TRUE(editor.LoadWorkBitmap());
  const QStringList items = [&] {
    QStringList texts;
    for (QAction* item : editor.BAR_Compress->menu()->actions()) texts << item->text();
    return texts;
  }();
  // The list is compared as a whole, so both the items and their order are checked.
  EXPECT_EQ(items, (QStringList{"Set to window size", "1000x1000", "500x500", "250x250", "150x150"}));
  // Each fixed size gives a square of that side whatever the picture was before: 300 x 200 becomes
  // 1000 x 1000, then 500 x 500, and so on.
  for (int side : {1000, 500, 250, 150}) {
    MenuItem(editor.BAR_Compress, QStringLiteral("%1x%1").arg(side))->trigger();
    EXPECT_EQ(editor.WorkBitmap.size(), QSize(side, side));
  }
  EXPECT_TRUE(editor.ImageChanged);

  // "Set to window size" depends on the real layout, so the dialog is shown and exposed first.
  // Undo then returns to the 300 x 200 original.
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, 30000));
  editor.BAR_Undo->click();
  MenuItem(editor.BAR_Compress, "Set to window size")->trigger();
  const QSize area = editor.Image1->contentsRect().size();
  // The shorter side of the picture control's content area sets the side of the square.
  const int side = std::min(area.width(), area.height());
  EXPECT_GT(side, 100);
  EXPECT_EQ(editor.WorkBitmap.size(), QSize(side, side));
  // A picture larger than the control is shown shrunk to fit.
  MenuItem(editor.BAR_Compress, "1000x1000")->trigger();
  EXPECT_LE(editor.Image1->pixmap().width(), area.width());
  EXPECT_LE(editor.Image1->pixmap().height(), area.height());
}

TEST_F(EditImageDialog, SaveInTheCheckedFormatUnderTheSameName) {
  const QString path = Jpeg("front.jpg", 64, 48);
  TEditImage1 editor;
  editor.FileName = path;
  ASSERT_TRUE(editor.LoadWorkBitmap());
  EXPECT_TRUE(MenuItem(editor.Bar_Save, "JPEG")->isChecked());
  // Cropping one column, choosing PNG and pressing Return on the picture saves and ends the run
  // with 1. The file keeps its .jpg name but now holds a 63 x 48 PNG.
  const int result = RunDialog(editor, [&] {
    editor.BAR_Left->click();
    MenuItem(editor.Bar_Save, "PNG")->trigger();
    PressOnPicture(editor, Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(image_test::MimeType(path), "image/png");
  const auto identify = test_support::RunTool(image_test::kIdentify, {"-format", "%m %wx%h", path});
  EXPECT_EQ(identify.out.trimmed(), "PNG 63x48");
  // Only front.jpg remains, so the save left nothing else in the folder.
  EXPECT_EQ(Listed(), QStringList{"front.jpg"});
  EXPECT_TRUE(messages_.isEmpty());

  // The editor's own PNG-in-".jpg" opens again, with PNG checked.
  TEditImage1 again;
  again.FileName = path;
  ASSERT_TRUE(again.LoadWorkBitmap());
  EXPECT_EQ(again.WorkBitmap.size(), QSize(63, 48));
  EXPECT_TRUE(MenuItem(again.Bar_Save, "PNG")->isChecked());
  // The second save goes through the Save button in BMP after cropping the top row: 63 x 48
  // becomes 63 x 47.
  const int bmp = RunDialog(again, [&] {
    again.BAR_Top->click();
    MenuItem(again.Bar_Save, "BMP")->trigger();
    again.Save->click();
  });
  EXPECT_EQ(bmp, 1);
  EXPECT_EQ(image_test::MimeType(path), "image/bmp");
  EXPECT_EQ(platform::image::DecodeImageFile(path).size(), QSize(63, 47));
}

TEST_F(EditImageDialog, NothingChangedOrCancelledLeavesTheFile) {
  const QString path = Jpeg("front.jpg", 32, 32);
  const QString before = Sha256(path);
  {
    TEditImage1 editor;
    editor.FileName = path;
    ASSERT_TRUE(editor.LoadWorkBitmap());
    // Save without a change answers as Cancel.
    EXPECT_EQ(RunDialog(editor, [&] { PressOnPicture(editor, Qt::Key_Return); }), 2);
  }
  {
    TEditImage1 editor;
    editor.FileName = path;
    ASSERT_TRUE(editor.LoadWorkBitmap());
    EXPECT_EQ(RunDialog(editor,
                        [&] {
                          editor.BAR_Right->click();
                          // Escape cancels even after a crop, so the change is dropped and the
                          // result is 2.
                          PressOnPicture(editor, Qt::Key_Escape);
                        }),
              2);
  }
  {
    // Undo takes the change back: nothing left to save.
    TEditImage1 editor;
    editor.FileName = path;
    ASSERT_TRUE(editor.LoadWorkBitmap());
    EXPECT_EQ(RunDialog(editor,
                        [&] {
                          editor.BAR_Right->click();
                          editor.BAR_Undo->click();
                          editor.Save->click();
                        }),
              2);
  }
  // All three runs ended as Cancel, so the digest must match the one taken before the first run.
  EXPECT_EQ(Sha256(path), before);
  EXPECT_EQ(Listed(), QStringList{"front.jpg"});
}

TEST_F(EditImageDialog, AReadOnlyFileKeepsItsBytesAndTheUserIsTold) {
  const QString path = Jpeg("front.jpg", 32, 32);
  // Only read permissions remain, so opening the file for writing fails.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const QString before = Sha256(path);
  TEditImage1 editor;
  editor.FileName = path;
  ASSERT_TRUE(editor.LoadWorkBitmap());
  bool stayedOpen = false;
  const int result = RunDialog(editor, [&] {
    editor.BAR_Left->click();
    editor.Save->click();
    // Visibility is read right after Save, while the run is still going. A failed save keeps the
    // dialog open; Cancel then ends it with 2.
    stayedOpen = editor.isVisible();
    editor.Cancel->click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(result, 2);
  // Exactly one message is expected, naming both the failure and the read-only cause.
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains("could not be saved")) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains("read-only")) << messages_[0].toStdString();
  EXPECT_EQ(Sha256(path), before);
  EXPECT_EQ(Listed(), QStringList{"front.jpg"});
}

// A folder that refuses new files, and one whose disk is full: the save
// fails, the file keeps its old bytes, no temporary file stays, the dialog
// stays open and says why.
TEST_F(EditImageDialog, AReadOnlyFolderOrAFullDiskKeepsTheOldPicture) {
  // Outside the namespace the test hands over to RunInsideNamespace and returns. The body below
  // runs only inside it, where MountTmpfs can mount a folder.
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const struct {
    const char* name;
    bool full;
  } cases[] = {{"readonly", false}, {"full", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const QString folder = Path(QString::fromLatin1(c.name));
    // Each case gets its own 512k tmpfs, small enough to fill with a loop of writes.
    ASSERT_TRUE(test_support::MountTmpfs(folder, "512k"));
    const QString path = folder + "/front.jpg";
    image_test::SolidPicture(path, "0x3060a0", 64, 64, "yuvj420p");
    const QString before = Sha256(path);
    if (c.full) {
      // The rest of the disk taken, so a 1000 x 1000 picture has no room.
      QFile filler(folder + "/filler");
      ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
      const QByteArray block(4096, 'x');
      // Blocks of 4096 bytes are written until a write or a flush falls short, which means the
      // disk is full. The 64 x 64 JPEG was written before the filler, so it is kept whole.
      while (filler.write(block) == block.size() && filler.flush()) {
      }
    } else {
      ASSERT_TRUE(test_support::BindReadOnly(folder));
    }
    // The listing is taken after the filler exists, so the final comparison shows that the failed
    // save added no file.
    const QStringList listed = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    TEditImage1 editor;
    editor.FileName = path;
    ASSERT_TRUE(editor.LoadWorkBitmap());
    bool stayedOpen = false;
    RunDialog(editor, [&] {
      // An uncompressed BMP of 1000 x 1000 takes megabytes, far more than the 512k disk can hold.
      MenuItem(editor.BAR_Compress, "1000x1000")->trigger();
      MenuItem(editor.Bar_Save, "BMP")->trigger();
      editor.Save->click();
      stayedOpen = editor.isVisible();
      editor.Cancel->click();
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages_.size(), 1);
    // The message carries the system's own error text, which differs between the two cases.
    EXPECT_TRUE(messages_[0].contains(c.full ? "No space left" : "Read-only file system"))
        << messages_[0].toStdString();
    EXPECT_EQ(Sha256(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), listed);
  }
}

TEST_F(EditImageDialog, GrabbedForALook) {
  const QString path = Path("front.jpg");
  image_test::Convert({"-size", "300x300", "gradient:#204080-#e0c040", "-bordercolor", "white", "-border", "20", path});
  QWidget owner;
  // The owner is shown first so that the dialog has a visible window to be placed over.
  owner.resize(900, 700);
  owner.show();
  TEditImage1 editor(&owner);
  editor.FileName = path;
  ASSERT_TRUE(editor.LoadWorkBitmap());
  RunDialog(editor, [&] {
    // Placed over its owner, 80 pixels below its top.
    EXPECT_EQ(editor.frameGeometry().top(), owner.frameGeometry().top() + 80);
    test_support::GrabDialog(editor, "edit_image_dialog.png");
    editor.Cancel->click();
  });
}

}  // namespace
