#pragma once
// The window over a small library whose albums and folders each test makes
// itself, with the picture editor and the picture pickers played by the test
// and a Trash of the test's own. Pictures are read back with ImageMagick's
// identify, the library with the sqlite3 program, the Trash with trash-list.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/folders.h"
#include "core/picture_files.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "platform/image/image_codec.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "ui/main/radio/station_art_dialogs.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace test_support {

// The picture pickers: each call takes the next answer (none left: Cancel).
class FakeArtDialogs : public ui::StationArtDialogs {
 public:
  std::vector<Choice> answers;
  QStringList picked;  // "album|artist" of each PickPicture
  QList<QUrl> searched;
  Choice PickPicture(QWidget*, const QString& album, const QString& artist) override {
    picked << album + u'|' + artist;
    return Next();
  }
  Choice SearchPicture(QWidget*, const QUrl& page) override {
    searched << page;
    return Next();
  }
  void Browse(QWidget*, const QUrl&) override {}

 private:
  Choice Next() {
    if (answers.empty()) return {};
    Choice c = answers.front();
    answers.erase(answers.begin());
    return c;
  }
};

class AlbumArtForm : public ui::TForm1 {
 public:
  // Plays the editor on the file; none: Cancel.
  std::function<bool(const QString&)> editor;
  QStringList edited;
  bool ExecPictureEditor(const QString& file) override {
    edited << file;
    return editor ? editor(file) : false;
  }
};

class AlbumArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWidgetApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir.isValid());
    root = dir.path() + u'/';
    core::DataFolder = root;
    core::SetPictureDecodeCheck(platform::image::ImageFileDecodes);
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::ResetWindowUpdateLock();
    ui::SettingsValues::Instance().Reset();
    // A Trash of the test's own.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(root + "xdg");
    qputenv("XDG_DATA_HOME", (root + "xdg").toUtf8());
    form = std::make_unique<AlbumArtForm>();
    form->LMDIniCtrl1.SetFileName(root + "orbelanto.ini");
    library = root + "music.adb";
    ASSERT_TRUE(form->Data.CreateLibraryFile(library));
    Reopen();
    form->ACRDatabaseAfterConnect(ui::OpenResult::Ready);
  }
  void TearDown() override {
    form.reset();
    core::ResetWindowUpdateLock();
    core::SetPlainMessageHandler({});
    core::SetPictureDecodeCheck(nullptr);
    if (oldDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome_);
  }

  void Reopen() {
    form->Data.SetLibraryFile(library);
    ASSERT_EQ(form->Data.ConnectLibrary(), ui::OpenResult::Ready);
    form->Data.OpenLibraryTables();
  }

  platform::db::Table& albums() { return form->Data.ACRTable1; }
  platform::db::Table& songs() { return form->Data.ACRTable2; }

  void Exec(const QString& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(form->Data.ACRDatabase1.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &error),
              SQLITE_OK)
        << error;
  }
  static QString Quoted(const QString& text) { return u'\'' + QString(text).replace("'", "''") + u'\''; }

  // An album row (key: eight hex digits from Number) over Folder, with one song.
  void AddAlbum(int number, const QString& album, const QString& artist, const QString& folder, bool organized) {
    const QString key = QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0'));
    Exec(QStringLiteral("INSERT INTO master (albumindex, album, artist, directory, organized) VALUES (%1, %2, %3, "
                        "%4, %5)")
             .arg(Quoted(key), Quoted(album), Quoted(artist), Quoted(folder), organized ? "1" : "0"));
    Exec(QStringLiteral("INSERT INTO songs (albumindex, filename, title, artist, album, track) VALUES (%1, %2, "
                        "'Song', %3, %4, 1)")
             .arg(Quoted(key), Quoted(folder + "01 Song.mp3"), Quoted(artist), Quoted(album)));
    albums().Refresh();
    songs().Refresh();
  }
  // The album current, as a click in the grid leaves it, its pane filled.
  void Select(const QString& album) {
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), album)) << album.toStdString();
    form->DBCtrlGrid1->SetOneSelectedItem();
    form->AfterScrollDatabase(true);
  }
  QByteArray Thumbnail() { return albums().AsBytes(QStringLiteral("image")); }

  // The library as the sqlite3 program reads it (the form lets go of the file meanwhile).
  QString Sqlite(const QString& sql) {
    const QString album = albums().RecNo() > 0 ? albums().AsString(QStringLiteral("album")) : QString();
    form->Data.CloseAll();
    const ToolResult r = RunTool(QStringLiteral("sqlite3"), {library, sql});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    Reopen();
    if (!album.isEmpty()) albums().Locate(QStringLiteral("album"), album);
    return r.out.trimmed();
  }

  // "width height quality interlace format" of a picture, by identify.
  static QString Identify(const QString& file) {
    const ToolResult r = RunTool(QStringLiteral("identify"), {"-format", "%w %h %Q %[interlace] %m", file});
    EXPECT_EQ(r.exitCode, 0) << file.toStdString() << r.err.toStdString();
    return r.out.trimmed();
  }
  // Every entry below Folder, relative, sorted ("a/", "a/b.jpg").
  static QStringList Tree(const QString& folder) {
    const ToolResult r = RunTool(QStringLiteral("find"), {folder, "-mindepth", "1", "-printf", "%P%y\\n"});
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.endsWith(u'd') ? line.chopped(1) + u'/' : line.chopped(1);
    lines.sort();
    return lines;
  }
  // The original paths trash-list shows below Under (other tests share some Trash folders).
  static QStringList Trashed(const QString& under) {
    QStringList paths;
    for (const QString& line : RunTool(QStringLiteral("trash-list"), {}).out.split(u'\n', Qt::SkipEmptyParts)) {
      const QString path = line.section(u' ', 2);
      if (path.startsWith(under)) paths << path;
    }
    paths.sort();
    return paths;
  }

  // A picture of Size in one colour, in the format of Format ("JPG", "PNG", "GIF" via ImageMagick).
  static void MakePicture(const QString& path, QSize size, QColor colour, const char* format) {
    QDir().mkpath(QFileInfo(path).path());
    if (qstrcmp(format, "GIF") == 0) {
      const ToolResult r =
          RunTool(QStringLiteral("convert"), {"-size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                              "xc:" + colour.name(), "gif:" + path});
      ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
      return;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, format));
  }
  // The colour in the middle of a stored JPEG.
  static QColor Middle(const QByteArray& jpeg) {
    const QImage image = QImage::fromData(jpeg);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  }
  static bool Near(QColor a, QColor b) {
    return a.isValid() && std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
  }
  static QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString root;
  QString library;
  QStringList messages;
  std::unique_ptr<AlbumArtForm> form;

 private:
  QByteArray oldDataHome_;
};

}  // namespace test_support
