// The header player buttons' pictures: picked on the form page from a PNG
// made by ImageMagick, saved as 32-bit bitmaps that file(1) and identify
// read, loaded back, and the failures: a cancelled pick, a language file
// that cannot be written, damaged values.

#include <sys/ioctl.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <cstdlib>

#include "platform/image/image_codec.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/main/settings_pages/settings_form_fixture.h"
#include "ui/main/window/button_pictures.h"

namespace {

using test_support::InodeOf;
using test_support::ReadFileBytes;
using test_support::RunTool;

// Short Latin-1 conversion for the test's literal texts.
QString S(const char* text) { return QString::fromLatin1(text); }

// The seven keys each of the two picture sections is expected to hold after a save.
const char* const kKeys[] = {"MenuButton", "PrevButton", "StopButton", "PauzeButton",
                             "PlayButton", "NextButton", "CloseButton"};

// Sets or clears the immutable flag; false when the file system refuses.
bool SetImmutable(const QString& path, bool on) {
  // A read-only descriptor is enough for the flag ioctls.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  // Reading the current flags first means only the immutable bit is changed.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  // False when either ioctl fails; on Linux, setting the immutable bit needs the
  // CAP_LINUX_IMMUTABLE capability, and some file systems do not support it.
  return ok;
}

// Shows the form's view on the form settings page, with a language file and a picked-picture PNG
// in the fixture directory.
class HeaderPicturesTest : public test_support::SettingsFormTest {
 protected:
  void SetUp() override {
    SettingsFormTest::SetUp();
    language = dir.filePath(S("deutsch.ini"));
    test_support::WriteFileBytes(language, "[Messages]\n019=Bitte\n");
    picture = dir.filePath(S("green.png"));
    // 48 x 48, half transparent: scaled and made opaque by the pick.
    const auto made = RunTool(S("convert"), {S("-size"), S("48x48"), S("xc:#00C00080"), S("PNG32:") + picture});
    // Without the convert tool the fixture stops here, and the test fails with the tool's error
    // text.
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ShowForm();
    form->ShowView(0);
    // Index 3 is the form page, where the toolbuttons are.
    form->SettingsPageControl->SetActivePageIndex(3);
    QApplication::processEvents();
  }
  void TearDown() override {
    // An immutable file could not be removed with the temporary directory, so the flag is cleared
    // whatever the test did.
    SetImmutable(language, false);
    SettingsFormTest::TearDown();
  }
  // Pictures are stored in the language file only once it is named here.
  void UseLanguageFile() { form->LMDIniCtrl2.SetFileName(language); }
  // Buttons are counted from 1 as on the page, while the vector starts at 0.
  ui::TSpeedButton* Toolbutton(int n) { return form->SettingsFormToolbuttons[size_t(n - 1)]; }
  void Pick(int n, Qt::KeyboardModifiers keys) {
    // The answer the form's picture dialog returns in place of asking.
    form->pictureAnswer = picture;
    // The modifiers travel with the click; Ctrl picks the picture for the mouse-over list.
    QTest::mouseClick(Toolbutton(n), Qt::LeftButton, keys);
    QTest::mouseMove(form->MainSettingSave);  // Ctrl is up again
    QTest::mouseClick(form->MainSettingSave, Qt::RightButton);
  }

  QString language;
  QString picture;
};

// The picked green: 0xC0 within a rounding step of the resampling.
bool IsGreen(QRgb pixel) { return qRed(pixel) == 0 && std::abs(qGreen(pixel) - 0xC0) <= 2 && qBlue(pixel) == 0; }

// Both sides are converted to ARGB32 first, so a different storage format alone cannot fail the
// comparison.
bool SamePicture(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

TEST_F(HeaderPicturesTest, CtrlPickOnButtonFiveReplacesThePlayPictureUnderTheMouseOnly) {
  UseLanguageFile();
  // Copies taken before the pick, for comparing each picture afterwards.
  const ui::TImageList normal = form->ImageList1;
  const ui::TImageList hover = form->ImageList2;
  Pick(5, Qt::ControlModifier);
  // One click opened exactly one dialog.
  ASSERT_EQ(form->pictureDialogs, 1);
  for (int i = 0; i < ui::kHeaderPictureCount; ++i) {
    EXPECT_TRUE(SamePicture(form->ImageList1.Picture(i), normal.Picture(i))) << i;
    // The normal list must not change at all; the hover list must differ only at the play picture.
    EXPECT_EQ(SamePicture(form->ImageList2.Picture(i), hover.Picture(i)), i != ui::kPicturePlay) << i;
  }
  const QImage play = form->ImageList2.Picture(ui::kPicturePlay);
  // The 48 x 48 source is scaled to 32 x 32.
  EXPECT_EQ(play.size(), QSize(32, 32));
  EXPECT_TRUE(IsGreen(play.pixel(16, 16))) << "opaque, its colour as it was";
  // The source alpha of 0x80 becomes fully opaque.
  EXPECT_EQ(qAlpha(play.pixel(16, 16)), 255);

  const QByteArray languageBefore = ReadFileBytes(language);
  form->SaveAllSettings();
  for (const char* section : {"HeaderButtons", "HeaderHooverButtons"}) {
    for (const char* key : kKeys) {
      SCOPED_TRACE(std::string(section) + "/" + key);
      // The stored value read back as raw bitmap bytes.
      const QByteArray bytes = form->LMDIniCtrl2.ReadStream(S(section), S(key));
      ASSERT_FALSE(bytes.isEmpty());
      // XXXXXX is replaced by a unique suffix, and the file lies inside the fixture directory.
      QTemporaryFile out(dir.filePath(S("pictureXXXXXX.bmp")));
      ASSERT_TRUE(out.open());
      out.write(bytes);
      out.close();
      // -b prints the description without the file name.
      const auto described = RunTool(S("file"), {S("-b"), out.fileName()});
      // Width, height, then 32 bits per pixel.
      EXPECT_TRUE(described.out.startsWith(S("PC bitmap, Windows 3.x format, 32 x 32 x 32"))) << described.out.toStdString();
      const auto identified = RunTool(S("identify"), {out.fileName()});
      EXPECT_TRUE(identified.out.contains(S("BMP3 32x32"))) << identified.out.toStdString();
    }
  }
  // Only the first ten bytes are compared, since the pictures are added to the same file.
  EXPECT_TRUE(ReadFileBytes(language).startsWith(languageBefore.left(10)));
  // A successful save empties the pending pictures.
  EXPECT_FALSE(form->HeaderPictureBuffer.has_value());

  // A second save without a new pick leaves the language file alone.
  const ino_t inode = InodeOf(language);
  const QByteArray after = ReadFileBytes(language);
  form->SaveAllSettings();
  EXPECT_EQ(InodeOf(language), inode);
  EXPECT_EQ(ReadFileBytes(language), after);

  // The next start shows the picked picture again.
  form->ImageList2 = ui::BuiltInHeaderPictures(true);
  form->LoadHeaderButtonPictures();
  EXPECT_TRUE(IsGreen(form->ImageList2.Picture(ui::kPicturePlay).pixel(16, 16)));
}

TEST_F(HeaderPicturesTest, ACancelledOrFailedPickWritesNothing) {
  UseLanguageFile();
  const QByteArray before = ReadFileBytes(language);
  const ino_t inode = InodeOf(language);
  // An empty answer stands for a cancelled dialog.
  form->pictureAnswer.clear();
  QTest::mouseClick(Toolbutton(1), Qt::LeftButton);
  // A file that is no PNG, whatever its name says.
  const QString fake = dir.filePath(S("fake.png"));
  // GIF header bytes under a .png name.
  test_support::WriteFileBytes(fake, "GIF89a not a png at all");
  form->pictureAnswer = fake;
  QTest::mouseClick(Toolbutton(2), Qt::LeftButton);
  // Both clicks opened a dialog; neither left a picture pending.
  EXPECT_EQ(form->pictureDialogs, 2);
  EXPECT_FALSE(form->HeaderPictureBuffer.has_value());
  // One message, for the file that is not a PNG; the cancel gives none.
  EXPECT_EQ(messages.size(), 1);
  form->SaveAllSettings();
  // With nothing pending, the save must not touch the language file's bytes or inode.
  EXPECT_EQ(ReadFileBytes(language), before);
  EXPECT_EQ(InodeOf(language), inode);
  // The stop and close pictures are not picked here.
  QTest::mouseClick(Toolbutton(3), Qt::LeftButton);
  QTest::mouseClick(Toolbutton(7), Qt::LeftButton);
  // Buttons 3 and 7 open no dialog, so the count stays at two.
  EXPECT_EQ(form->pictureDialogs, 2);
}

TEST_F(HeaderPicturesTest, ALanguageFileThatCannotBeWrittenLeavesTheSettingsSavedAndThePicturesPending) {
  UseLanguageFile();
  Pick(1, Qt::NoModifier);
  ASSERT_TRUE(form->HeaderPictureBuffer.has_value());
  // Where the flag cannot be set, the failure path cannot be reached, so the test is skipped.
  if (!SetImmutable(language, true)) GTEST_SKIP() << "the file system here has no immutable flag";
  // A look change, to show the settings file is still saved while the picture write fails.
  values().SetInteger(S("SettingsFormBorderSize"), 5);
  form->SaveAllSettings();
  EXPECT_EQ(StoredForm(S("SettingsFormBorderSize")), S("5"));
  // Volume lies in a section saved after the pictures, so a value there shows the save went on.
  EXPECT_FALSE(form->LMDIniCtrl1.ReadString(S("Settings"), S("Volume"), {}).isEmpty()) << "the later sections are saved";
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().startsWith(S("Unable to write to "))) << messages.last().toStdString();
  // The pictures stay pending, so a later save can write them.
  EXPECT_TRUE(form->HeaderPictureBuffer.has_value()) << "kept for the next save";

  // Once the file can be written again, the next save stores the pending pictures and empties the
  // buffer.
  ASSERT_TRUE(SetImmutable(language, false));
  form->SaveAllSettings();
  EXPECT_FALSE(form->HeaderPictureBuffer.has_value());
  EXPECT_FALSE(form->LMDIniCtrl2.ReadStream(S("HeaderButtons"), S("MenuButton")).isEmpty());
}

// No language file is named here, so the pictures go to the settings file.
TEST_F(HeaderPicturesTest, WithoutALanguageFileThePicturesLiveInTheSettingsFile) {
  Pick(6, Qt::NoModifier);
  form->SaveAllSettings();
  EXPECT_FALSE(form->LMDIniCtrl1.ReadStream(S("HeaderButtons"), S("NextButton")).isEmpty());
  // No ".INI" file is made in the working directory from an empty language file name.
  EXPECT_FALSE(QFile::exists(S(".INI")));
  // Argument false gives the normal, not the mouse-over, pictures.
  form->ImageList1 = ui::BuiltInHeaderPictures(false);
  form->LoadHeaderButtonPictures();
  EXPECT_TRUE(IsGreen(form->ImageList1.Picture(ui::kPictureNext).pixel(16, 16)));
}

// Each damaged value is ignored on its own, leaving that picture as built.
TEST_F(HeaderPicturesTest, DamagedPictureValuesKeepTheBuiltInPictures) {
  UseLanguageFile();
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(QColor(0x20, 0x40, 0x80));
  // A bitmap header that claims a picture far too large to decode.
  QByteArray huge = platform::image::EncodeBmp32Opaque(small);
  // In a BMP info header bytes 18 to 21 hold the width and 22 to 25 the height, little-endian; a 1
  // in the third byte of each makes 0x00010000, which is 65536.
  for (int i = 0; i < 4; ++i) huge[18 + i] = huge[22 + i] = char(i == 2 ? 0x01 : 0x00);  // 65536 x 65536
  // Menu has text that is no whole hex picture, Prev eight bytes with no picture after them, Stop
  // the oversized header, Pause an empty value, Next no key at all; only Play is a whole bitmap.
  const QString text = S("[HeaderButtons]\nMenuButton=ABC\nPrevButton=89504E470D0A1A0A\nStopButton=") +
                       platform::ini::BytesToHex(huge) + S("\nPauzeButton=\nPlayButton=") +
                       platform::ini::BytesToHex(platform::image::EncodeBmp32Opaque(small)) + S("\n");
  test_support::WriteFileBytes(language, text.toLatin1());
  // Kept to compare each damaged picture with what was built.
  const ui::TImageList built = ui::BuiltInHeaderPictures(false);
  form->ImageList1 = built;
  form->LoadHeaderButtonPictures();
  for (int i : {ui::kPictureMenu, ui::kPicturePrev, ui::kPictureStop, ui::kPicturePause, ui::kPictureNext})
    EXPECT_TRUE(SamePicture(form->ImageList1.Picture(i), built.Picture(i))) << i;
  const QImage play = form->ImageList1.Picture(ui::kPicturePlay);
  EXPECT_EQ(play.size(), QSize(32, 32)) << "another size is scaled";
  // The 16 x 16 picture is scaled up to 32 x 32 and keeps its colour.
  EXPECT_EQ(QColor(play.pixel(16, 16)), QColor(0x20, 0x40, 0x80));
}

}  // namespace
