// The album-art pickers against a loopback image-search site
// (album_art/picture_server.py): the eight workers of "Select album art"
// with pictures, look-alikes, errors, a stall and a file past the cap; the
// picker's own folder; the browser picker on the real web engine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

#include "core/folders.h"
#include "platform/image/image_codec.h"
#include "platform/web/engine_environment.h"
#include "platform/web/web_pane.h"
#include "tests/platform/web/web_application.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/operations/album_art/picture_server.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/main/album_art/web_picture_dialogs.h"
#include "ui/operations/album_art/search_addresses.h"
#include "ui/operations/album_art/slot_fetch.h"
#include "ui/operations/dialogs/album_art_browser_dialog.h"
#include "ui/operations/dialogs/album_art_picker_dialog.h"

namespace {

using ui::TSelectAlbumarts1;

class AlbumArtPickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web_test::EnsureWebApplication();
    ASSERT_TRUE(data.isValid());
    core::DataFolder = data.path() + QLatin1Char('/');
    ASSERT_NE(server.port(), 0) << "the picture server did not start";
    ui::album_art::SetImageSearchService(server.base());
  }
  void TearDown() override {
    ui::album_art::SetImageSearchService({});
    core::DataFolder.clear();
  }

  // A picker searching for the names given (the server links each one).
  std::unique_ptr<TSelectAlbumarts1> Picker(const QString& names) {
    auto picker = std::make_unique<TSelectAlbumarts1>();
    picker->SearchAlbum = QStringLiteral("links:") + names;
    picker->SearchArtist = QStringLiteral("Artist");
    return picker;
  }
  // Shows Picker and waits until its search started and every worker ended.
  bool RunSearch(TSelectAlbumarts1& picker) {
    picker.show();
    return web_test::WaitUntil(
        [&] { return !picker.Timer1->isActive() && picker.RunningWorkers() == 0 && !picker.Folder().isEmpty(); },
        20000);
  }
  QStringList PickerFiles(const TSelectAlbumarts1& picker) {
    return QDir(picker.Folder()).entryList(QDir::Files, QDir::Name);
  }
  QString Caption(const TSelectAlbumarts1& picker, int slot) {
    return picker.findChild<QLabel*>(QStringLiteral("Caption%1").arg(slot + 1))->text();
  }
  QString PictureLabel(const QString& fixture, int width, int height) {
    return QStringLiteral("( %1kb   h:%2 w:%3 )")
        .arg(QFileInfo(server.fixture(fixture)).size() / 1024)
        .arg(height)
        .arg(width);
  }

  QTemporaryDir data;
  test_support::PictureServer server;
};

// Eight results: the pictures that decode fill their slots, whatever their
// names say (a PNG behind ".jpg" keeps its PNG bytes under ".png"); a page
// behind ".jpg", a 404 and a file past the cap show "no image" with their
// reason and leave no file. A click chooses a slot's file, a double click
// chooses and selects; "Select" on a slot without a picture keeps the
// dialog open and says why.
TEST_F(AlbumArtPickersTest, EightResultsFillTheSlotsThatHoldPictures) {
  auto picker = Picker("photo.jpg,png.jpg,anim.gif,html.jpg,missing.jpg,big.jpg,wide.jpg,none.jpg");
  ASSERT_TRUE(RunSearch(*picker));
  struct Slot {
    const char* fixture;  // null: no image
    int width, height;
    const char* file;  // without a picture: the reason shown
    const char* mime;
  };
  const Slot expected[] = {{"photo.jpg", 320, 240, "pGoogle1.jpg", "image/jpeg"},
                           {"png.jpg", 200, 150, "pGoogle2.png", "image/png"},
                           {"anim.gif", 160, 120, "pGoogle3.gif", "image/gif"},
                           {nullptr, 0, 0, "the link gave a web page, not a picture", nullptr},
                           {nullptr, 0, 0, "the site answered 404", nullptr},
                           {nullptr, 0, 0, "the picture is over 64 MB", nullptr},
                           {"wide.jpg", 400, 100, "pGoogle7.jpg", "image/jpeg"},
                           {nullptr, 0, 0, "the site answered 404", nullptr}};
  QStringList files;
  for (int i = 0; i < TSelectAlbumarts1::kSlots; ++i) {
    const Slot& s = expected[i];
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(picker->pGoogle[i]->isHidden());
    if (!s.fixture) {
      EXPECT_TRUE(picker->ImgGoogle[i]->isHidden());
      EXPECT_EQ(Caption(*picker, i), "no image\n\n" + QString::fromLatin1(s.file));
      EXPECT_EQ(picker->lGoogle[i]->text(), "(empty)");
      continue;
    }
    files << QString::fromLatin1(s.file);
    EXPECT_FALSE(picker->ImgGoogle[i]->isHidden());
    EXPECT_EQ(picker->ImgGoogle[i]->pixmap().size(), picker->ImgGoogle[i]->size()) << "stretched to the slot";
    EXPECT_EQ(picker->lGoogle[i]->text(), PictureLabel(QString::fromLatin1(s.fixture), s.width, s.height));
    const QString file = picker->Folder() + QString::fromLatin1(s.file);
    const test_support::ToolResult mime = test_support::RunTool("file", {"-b", "--mime-type", file});
    EXPECT_EQ(mime.out.trimmed(), QString::fromLatin1(s.mime));
  }
  EXPECT_EQ(PickerFiles(*picker), files) << "no file of a slot without a picture";
  test_support::GrabDialog(*picker, "select_albumarts.png");

  EXPECT_TRUE(picker->StatusLabel->text().isEmpty());
  picker->Button1->click();
  EXPECT_TRUE(picker->isVisible()) << "Select without a picture";
  EXPECT_EQ(picker->StatusLabel->text(), "Click a picture first.");
  QTest::mouseClick(picker->ImgGoogle[1], Qt::LeftButton);
  EXPECT_EQ(picker->ChosenImageFile, picker->Folder() + "pGoogle2.png");
  EXPECT_TRUE(picker->StatusLabel->text().isEmpty());
  // The failed slot's caption is what the user clicks.
  QTest::mouseClick(picker->findChild<QLabel*>("Caption4"), Qt::LeftButton);
  EXPECT_EQ(picker->ChosenImageFile, "") << "a slot without a picture chooses nothing";
  EXPECT_EQ(picker->StatusLabel->text(), "Result 4 has no picture: the link gave a web page, not a picture.");
  test_support::GrabDialog(*picker, "select_albumarts_reasons.png");
  picker->Button1->click();
  EXPECT_TRUE(picker->isVisible()) << "Select on a slot without a picture";
  EXPECT_EQ(picker->StatusLabel->text(), "Result 4 has no picture: the link gave a web page, not a picture.");
  QTest::mouseDClick(picker->ImgGoogle[6], Qt::LeftButton);
  EXPECT_EQ(picker->ChosenImageFile, picker->Folder() + "pGoogle7.jpg");
  EXPECT_EQ(picker->result(), 1);
  EXPECT_FALSE(picker->isVisible());
}

// A picture that comes a byte at a time never stalls: its slot gives it up
// after the whole time a picture may take, says so, and leaves no file.
TEST_F(AlbumArtPickersTest, APictureThatTricklesIsGivenUpAndSaysWhy) {
  QTemporaryDir folder;
  ui::album_art::SlotRequest request;
  request.page = QStringLiteral("<p><a href='/imgres?imgurl=%1/img/trickle.jpg&imgrefurl=%1/page0&h=100&w=100'>r</a></p>")
                     .arg(server.base());
  request.folder = folder.path() + QLatin1Char('/');
  request.base = QStringLiteral("pGoogle1");
  request.slotSize = QSize(100, 100);
  request.maxBytes = 64LL << 20;
  request.wholeSeconds = 2;
  const ui::album_art::SlotPicture picture =
      ui::album_art::FetchSlotPicture(request, [](int) {}, [] { return false; });
  EXPECT_TRUE(picture.file.isEmpty());
  EXPECT_EQ(picture.why, "the picture did not come within 2 s");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// Palette pictures keep their colour in the slots: a solid orange PNG of one,
// four and eight bits a pixel (made by ImageMagick) shows orange in every
// pixel of its slot, as it does in the web pane, not black-and-white dots.
TEST_F(AlbumArtPickersTest, PalettePicturesShowTheirColourInTheSlots) {
  const int depths[] = {1, 4, 8};
  QStringList names;
  for (const int depth : depths) {
    const QString name = QStringLiteral("palette%1.png").arg(depth);
    const test_support::ToolResult made = test_support::RunTool(
        QStringLiteral("/usr/bin/convert"),
        {"-size", "640x480", "xc:orange", "-type", "palette", "-define", QStringLiteral("png:bit-depth=%1").arg(depth),
         (depth == 8 ? "png8:" : "") + server.fixture(name)});
    ASSERT_TRUE(made.started && made.exitCode == 0) << made.err.toStdString();
    QFile file(server.fixture(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(26);
    ASSERT_EQ(int(head.at(24)), depth) << "bit depth";
    ASSERT_EQ(int(head.at(25)), 3) << "a palette";
    names << name;
  }
  auto picker = Picker(names.join(u','));
  ASSERT_TRUE(RunSearch(*picker));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i].toStdString());
    ASSERT_FALSE(picker->ImgGoogle[i]->isHidden());
    EXPECT_EQ(picker->lGoogle[i]->text(), PictureLabel(names[i], 640, 480));
    const QImage shown = picker->ImgGoogle[i]->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb pixel = shown.pixel(x, y);
        wrong += std::abs(qRed(pixel) - 255) > 2 || std::abs(qGreen(pixel) - 165) > 2 || qBlue(pixel) > 2 ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << shown.width() * shown.height() << " pixels";
  }
  test_support::GrabDialog(*picker, "select_albumarts_palette.png");
}

// Three results: slots 1 to 3 show pictures, 4 to 8 "no image", and only the
// three linked pictures are asked for. At the end the picker's own folder
// goes, and nothing else of the temp folder.
TEST_F(AlbumArtPickersTest, ThreeResultsAndOnlyThePickersFolderIsRemoved) {
  const QString temp = core::GetTempFolder();
  QFile other(temp + "pGoogle1.jpg");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("someone else's");
  other.close();
  auto picker = Picker("photo.jpg,wide.jpg,anim.gif");
  ASSERT_TRUE(RunSearch(*picker));
  for (int i = 0; i < TSelectAlbumarts1::kSlots; ++i) {
    EXPECT_EQ(picker->ImgGoogle[i]->isHidden(), i >= 3) << i + 1;
    if (i >= 3) {
      EXPECT_EQ(Caption(*picker, i), "no image\n\nthe search gave no picture for this place") << i + 1;
    }
  }
  QStringList pictures;
  for (const QString& path : server.requested())
    if (path.startsWith("/img/")) pictures << path;
  pictures.sort();
  EXPECT_EQ(pictures, QStringList({"/img/anim.gif", "/img/photo.jpg", "/img/wide.jpg"}));
  const QString folder = picker->Folder();
  EXPECT_TRUE(folder.startsWith(temp));
  QTest::keyClick(picker->ImgGoogle[0], Qt::Key_Escape);
  EXPECT_EQ(picker->result(), 2);
  picker.reset();
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"pGoogle1.jpg"}));
}

// No album: nothing is searched, every slot keeps "(empty)"; "More" answers 8.
TEST_F(AlbumArtPickersTest, AnEmptyAlbumSearchesNothing) {
  TSelectAlbumarts1 picker;
  picker.SearchArtist = QStringLiteral("Artist");
  picker.show();
  ASSERT_TRUE(web_test::WaitUntil([&] { return !picker.Timer1->isActive(); }, 5000));
  web_test::Spin(300);
  EXPECT_TRUE(server.requested().isEmpty());
  for (int i = 0; i < TSelectAlbumarts1::kSlots; ++i) {
    EXPECT_EQ(picker.lGoogle[i]->text(), "(empty)");
    EXPECT_EQ(Caption(picker, i), "");
    EXPECT_TRUE(picker.pGoogle[i]->isHidden());
  }
  EXPECT_EQ(picker.StatusLabel->text(), "Nothing was searched: there is no name to search for.");
  picker.Button3->click();
  EXPECT_EQ(picker.result(), TSelectAlbumarts1::kMoreResult);
}

// A search service that cannot be reached says so with the reason, and
// every slot says it has nothing for that reason; no worker starts.
TEST_F(AlbumArtPickersTest, AnUnreachableSearchSaysWhy) {
  ui::album_art::SetImageSearchService(QStringLiteral("http://127.0.0.1:1"));
  auto picker = Picker("photo.jpg");
  ASSERT_TRUE(RunSearch(*picker));
  EXPECT_TRUE(picker->StatusLabel->text().startsWith("The image search could not be reached: "))
      << picker->StatusLabel->text().toStdString();
  EXPECT_TRUE(picker->StatusLabel->text().contains("127.0.0.1")) << picker->StatusLabel->text().toStdString();
  for (int i = 0; i < TSelectAlbumarts1::kSlots; ++i) {
    EXPECT_EQ(Caption(*picker, i), "no image\n\nthe search could not be reached") << i + 1;
    EXPECT_EQ(picker->lGoogle[i]->text(), "(empty)");
  }
  test_support::GrabDialog(*picker, "select_albumarts_unreachable.png");
  EXPECT_TRUE(server.requested().isEmpty());
}

// Closing while a picture stalls ends at once: the transfers stop, and the
// workers' updates never reach the dialog after it is gone (AddressSanitizer
// watches the queued calls). Freed without closing first, the same.
TEST_F(AlbumArtPickersTest, ClosingDuringAStallEndsTheWorkersAtOnce) {
  for (bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "closed" : "freed");
    auto picker = Picker("stall.jpg,photo.jpg,stall.jpg,stall.jpg,stall.jpg,stall.jpg,stall.jpg,stall.jpg");
    picker->show();
    ASSERT_TRUE(web_test::WaitUntil([&] { return server.requested().count("/img/stall.jpg") >= (closeFirst ? 7 : 14); },
                                    20000));
    ASSERT_GT(picker->RunningWorkers(), 0);
    // A stalled slot shows its progress at the download; the slot that got its picture, none.
    ASSERT_TRUE(web_test::WaitUntil([&] { return picker->pGoogle[0]->value() == 50; }, 5000));
    EXPECT_FALSE(picker->pGoogle[0]->isHidden());
    ASSERT_TRUE(web_test::WaitUntil([&] { return !picker->ImgGoogle[1]->pixmap().isNull(); }, 10000));
    EXPECT_TRUE(picker->pGoogle[1]->isHidden());
    const QString folder = picker->Folder();
    QElapsedTimer clock;
    clock.start();
    if (closeFirst) {
      picker->Button2->click();
      EXPECT_EQ(picker->RunningWorkers(), 0);
    }
    picker.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "closing waited for the stalled downloads";
    web_test::Spin(300);  // whatever the workers posted would land now
    EXPECT_FALSE(QFileInfo::exists(folder));
  }
}

// ---- the browser picker -------------------------------------------------------------------

class AlbumArtBrowserTest : public AlbumArtPickersTest {
 protected:
  void SetUp() override {
    AlbumArtPickersTest::SetUp();
    const QString refusal = platform::web::EngineRefusal(platform::web::CurrentEngineEnvironment());
    if (!refusal.isEmpty()) GTEST_SKIP() << "the web engine cannot start here: " << refusal.toStdString();
  }
  // Clicks result link Index of the page shown, as the page's own click.
  void ClickResult(ui::TSelectAlbumArt1& browser, int index) {
    bool clicked = false;
    for (int attempt = 0; attempt < 50 && !clicked; ++attempt) {
      bool answered = false;
      browser.EmbeddedWB1->View()->page()->runJavaScript(
          QStringLiteral("(function(){var e=document.getElementById('link%1'); if (!e) return false; e.click(); "
                         "return true;})()")
              .arg(index),
          [&](const QVariant& result) {
            clicked = result.toBool();
            answered = true;
          });
      ASSERT_TRUE(web_test::WaitUntil([&] { return answered; }, 10000));
      if (!clicked) web_test::Spin(100);
    }
    ASSERT_TRUE(clicked) << "link" << index;
  }
};

// Over a window that fills the screen (a maximized one) the picker, sized
// to the window and set 60 pixels in, is cut to the screen: all of it,
// "Select" and "Cancel" included, shows.
TEST_F(AlbumArtBrowserTest, OverAWindowThatFillsTheScreenThePickerFitsIt) {
  QWidget owner;
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  owner.setGeometry(room);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 30000));
  ui::TSelectAlbumArt1 browser(&owner);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser, 30000));
  EXPECT_TRUE(room.contains(browser.frameGeometry()))
      << browser.frameGeometry().x() << "," << browser.frameGeometry().y() << " " << browser.frameGeometry().width()
      << "x" << browser.frameGeometry().height();
  const QRect select(browser.Button1->mapTo(&browser, QPoint()), browser.Button1->size());
  EXPECT_TRUE(browser.rect().contains(select));
  browser.Button2->click();
}

// A click on a result downloads the full picture, keeps the browser on the
// picture and enables "Select"; a site that refuses our own transfer still
// gives the engine the picture, and only into the picker's target. Escape in
// the page closes the dialog.
TEST_F(AlbumArtBrowserTest, ClickingAResultFetchesThePictureAndEnablesSelect) {
  QWidget owner;
  owner.resize(700, 500);
  owner.show();
  ui::TSelectAlbumArt1 browser(&owner);
  EXPECT_FALSE(browser.Button1->isEnabled());
  browser.Open(QUrl(server.base() + "/search?tbm=isch&q=links:photo.jpg,agent.jpg,html.jpg"));
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser, 30000));
  EXPECT_EQ(browser.geometry().size(), owner.frameGeometry().size() - QSize(30, 30));

  struct Case {
    int link;
    const char* picture;
    bool selectable;
  };
  for (const Case& c : {Case{0, "photo.jpg", true}, Case{1, "agent.jpg", true}, Case{2, "html.jpg", false}}) {
    SCOPED_TRACE(c.picture);
    ClickResult(browser, c.link);
    const QUrl picture(server.picture(QString::fromLatin1(c.picture)));
    ASSERT_TRUE(web_test::WaitUntil(
        [&] { return !browser.Downloading() && browser.EmbeddedWB1->CurrentUrl() == picture; }, 20000))
        << browser.EmbeddedWB1->CurrentUrl().toString().toStdString();
    EXPECT_EQ(browser.Button1->isEnabled(), c.selectable);
    const QImage target = platform::image::DecodeImageFile(browser.TargetFile());
    EXPECT_EQ(target.isNull(), !c.selectable);
    if (c.selectable) {
      EXPECT_EQ(target.size(), QSize(320, 240));
    }
    EXPECT_EQ(QDir(QFileInfo(browser.TargetFile()).path()).entryList(QDir::Files),
              c.selectable ? QStringList({"albumart.jpg"}) : QStringList());
    if (c.link == 0 && qEnvironmentVariableIsSet("ORBELANTO_GRAB_DIR")) {
      web_test::Spin(500);  // the picture painted
      test_support::GrabDialog(browser, "select_albumart.png");
    }
    browser.EmbeddedWB1->GoBack();
    ASSERT_TRUE(web_test::WaitUntil([&] { return browser.EmbeddedWB1->CurrentUrl().path() == "/search"; }, 20000));
  }
  // Past the cap, neither download keeps anything: the picture is only shown.
  browser.MaxPictureBytes = 1000;
  ClickResult(browser, 1);
  ASSERT_TRUE(web_test::WaitUntil(
      [&] { return !browser.Downloading() && browser.EmbeddedWB1->CurrentUrl() == QUrl(server.picture("agent.jpg")); },
      20000));
  EXPECT_FALSE(browser.Button1->isEnabled());
  EXPECT_EQ(QDir(QFileInfo(browser.TargetFile()).path()).entryList(QDir::Files), QStringList());

  const QStringList asked = server.requested();
  // Our download and the browser showing the picture: the navigation to it
  // does not start a second download.
  EXPECT_EQ(asked.count("/img/photo.jpg"), 2);

  QWidget* input = browser.EmbeddedWB1->View()->focusProxy();
  ASSERT_NE(input, nullptr);
  QTest::keyClick(input, Qt::Key_Escape);
  EXPECT_FALSE(browser.isVisible());
  EXPECT_EQ(browser.result(), 2);
}

// The wider search through the window's art dialogs: the picture a click
// fetched is handed over as a file of its own in the temp folder, and the
// picker's folder is gone.
TEST_F(AlbumArtBrowserTest, TheWiderSearchHandsOverThePictureItFetched) {
  QWidget owner;
  owner.resize(900, 700);
  owner.show();
  ui::WebPictureDialogs dialogs;
  bool selected = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* browser = dynamic_cast<ui::TSelectAlbumArt1*>(QApplication::activeModalWidget());
    if (!browser || !browser->EmbeddedWB1->View() || browser->EmbeddedWB1->CurrentUrl().path() != "/search") return;
    user.stop();
    ClickResult(*browser, 0);
    if (web_test::WaitUntil([&] { return browser->Button1->isEnabled(); }, 20000)) {
      selected = true;
      browser->Button1->click();
    } else {
      browser->Button2->click();
    }
  });
  user.start(20);
  const ui::StationArtDialogs::Choice choice =
      dialogs.SearchPicture(&owner, QUrl(server.base() + "/search?tbm=isch&q=links:wide.jpg"));
  ASSERT_TRUE(selected);
  EXPECT_EQ(choice.result, 1);
  EXPECT_EQ(QFileInfo(choice.file).path() + QLatin1Char('/'), core::GetTempFolder());
  EXPECT_EQ(platform::image::DecodeImageFile(choice.file).size(), QSize(400, 100));
  EXPECT_EQ(QDir(core::GetTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({QFileInfo(choice.file).fileName()}));
  QFile::remove(choice.file);
}

// As the program's browser: no button row, the page opens, a click on a
// result only browses (nothing is downloaded), Escape in the page closes it.
TEST_F(AlbumArtBrowserTest, BrowseIsAPlainBrowser) {
  QWidget owner;
  owner.resize(900, 700);
  owner.show();
  ui::WebPictureDialogs dialogs;
  bool browsed = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* browser = dynamic_cast<ui::TSelectAlbumArt1*>(QApplication::activeModalWidget());
    if (!browser || !browser->EmbeddedWB1->View() || browser->EmbeddedWB1->CurrentUrl().path() != "/search") return;
    user.stop();
    EXPECT_TRUE(browser->Panel1->isHidden());
    ClickResult(*browser, 0);
    browsed = web_test::WaitUntil([&] { return browser->EmbeddedWB1->CurrentUrl().path() == "/imgres"; }, 20000);
    EXPECT_FALSE(browser->Downloading());
    EXPECT_EQ(QDir(QFileInfo(browser->TargetFile()).path()).entryList(QDir::Files), QStringList());
    QTest::keyClick(browser->EmbeddedWB1->View()->focusProxy(), Qt::Key_Escape);
  });
  user.start(20);
  dialogs.Browse(&owner, QUrl(server.base() + "/search?tbm=isch&q=links:photo.jpg"));
  EXPECT_TRUE(browsed);
  EXPECT_FALSE(server.requested().contains("/img/photo.jpg"));
}

}  // namespace
