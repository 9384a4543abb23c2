// The built program, started as a user starts it: a copy of Orbelanto and its
// MP4 plug-in in a folder of their own, a fresh home, no display. It must keep
// one instance per folder, close cleanly on SIGTERM (saving what the window
// holds, emptying the queue, cleaning its temp folder) and start again after
// being killed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "core/folders.h"
#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "ui/main/databases/databases.h"

namespace {

// What the sqlite3 shell says about a query on File: its output, or its error.
test_support::ToolResult Query(const QString& file, const QString& sql) {
  return test_support::RunTool(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql}, 20000);
}

bool LibraryLocked(const QString& file) {
  const auto r = Query(file, QStringLiteral("SELECT count(*) FROM master;"));
  return r.started && (r.err.contains(QLatin1String("locked")) || r.exitCode != 0);
}

// One installed copy of the program with its own library and settings.
struct Installation {
  QString folder;   // ends in "/"
  QString library;  // the library file named by "Last database"

  QString Program() const { return folder + QStringLiteral("Orbelanto"); }
  QString Settings() const { return folder + QStringLiteral("orbelanto.ini"); }
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(root.isValid());
    for (const char* sub : {"home", "config", "data", "cache", "run"}) QDir(root.path()).mkpath(QLatin1String(sub));
    QFile::setPermissions(root.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A first start writes the default stations and fetches their logos: the
    // fetches go to a closed loopback port, never to the outside network.
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
      env.insert(QString::fromLatin1(proxy), QStringLiteral("http://127.0.0.1:1"));
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
  }

  Installation Install(const QString& name) {
    Installation in;
    in.folder = root.filePath(name) + QLatin1Char('/');
    QDir().mkpath(in.folder + QStringLiteral("plugins"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(ORBELANTO_PROGRAM), in.Program()));
    EXPECT_TRUE(
        QFile::copy(QStringLiteral(ORBELANTO_MP4READ_PLUGIN), in.folder + QStringLiteral("plugins/mp4read.so")));
    QFile::setPermissions(in.Program(), QFile::permissions(in.Program()) | QFileDevice::ExeOwner);
    // A library made by our own tables, with one album and song, outside the program folder.
    in.library = root.filePath(name + QStringLiteral("-music.adb"));
    ui::Databases d;
    EXPECT_TRUE(d.CreateLibraryFile(in.library));
    d.OpenLibraryTables();
    d.ACRTable1.Append();
    d.ACRTable1.SetValue(QStringLiteral("albumindex"), QStringLiteral("0000ABCD"));
    d.ACRTable1.SetValue(QStringLiteral("album"), QStringLiteral("Blue Train"));
    d.ACRTable1.Post();
    // With a song, so the window does not offer to add a folder to an empty library.
    d.ACRTable2.Append();
    d.ACRTable2.SetValue(QStringLiteral("albumindex"), QStringLiteral("0000ABCD"));
    d.ACRTable2.SetValue(QStringLiteral("filename"), QStringLiteral("/music/a.mp3"));
    d.ACRTable2.SetValue(QStringLiteral("title"), QStringLiteral("Moment's Notice"));
    d.ACRTable2.Post();
    // A queue left by an earlier run: the program empties it when it closes.
    core::DataFolder = in.folder;
    core::ExeBaseName = QStringLiteral("orbelanto");
    EXPECT_EQ(d.OpenQueue(), ui::OpenResult::Ready);
    d.ACRTable3.Append();
    d.ACRTable3.SetValue(QStringLiteral("position"), 1);
    d.ACRTable3.SetValue(QStringLiteral("albumindex"), QStringLiteral("0000ABCD"));
    d.ACRTable3.SetValue(QStringLiteral("filename"), QStringLiteral("/music/a.mp3"));
    d.ACRTable3.Post();
    d.ACRTable3.Close();
    d.ACRDatabase3.Disconnect();  // kept as it is: CloseAll would empty it
    d.CloseAll();
    test_support::WriteFileBytes(
        in.Settings(), QStringLiteral("[Settings]\nLast database=%1\nLibrary Order=artist, year\nVolume=250\n")
                           .arg(in.library)
                           .toUtf8());
    return in;
  }

  // The program and its plug-in alone: no settings, no library.
  Installation InstallBare(const QString& name) {
    Installation in;
    in.folder = root.filePath(name) + QLatin1Char('/');
    QDir().mkpath(in.folder + QStringLiteral("plugins"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(ORBELANTO_PROGRAM), in.Program()));
    EXPECT_TRUE(
        QFile::copy(QStringLiteral(ORBELANTO_MP4READ_PLUGIN), in.folder + QStringLiteral("plugins/mp4read.so")));
    QFile::setPermissions(in.Program(), QFile::permissions(in.Program()) | QFileDevice::ExeOwner);
    return in;
  }

  std::unique_ptr<QProcess> Start(const Installation& in, const QProcessEnvironment* environment = nullptr) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(environment ? *environment : env);
    p->setWorkingDirectory(root.path());
    p->start(in.Program(), {});
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
  }

  // Waits until the program holds its library (it opens it after its window
  // shows). It is asked through /proc first, so that no probe of ours meets
  // the program while it takes the lock (it would rightly call the library
  // in use); then the sqlite3 program must find the file locked.
  static bool WaitUntilLocked(QProcess& p, const QString& library) {
    const QString wanted = QFileInfo(library).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000) {
      if (p.state() != QProcess::Running) return false;
      for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == wanted) {
          QThread::msleep(500);  // from the open to the lock is a moment
          return LibraryLocked(library);
        }
      }
      QThread::msleep(100);
    }
    return false;
  }

  // SIGTERM until it ends: the first may come while the library still opens.
  static void Terminate(QProcess& p) {
    QElapsedTimer clock;
    clock.start();
    while (p.state() == QProcess::Running && clock.elapsed() < 60000) {
      ::kill(pid_t(p.processId()), SIGTERM);
      p.waitForFinished(1000);
    }
  }

  // One SIGTERM; true when the program has ended within Ms after it.
  static bool EndsAfterOneSigterm(QProcess& p, int ms) {
    ::kill(pid_t(p.processId()), SIGTERM);
    if (p.waitForFinished(ms)) return true;
    p.kill();
    p.waitForFinished(10000);
    return false;
  }

  static bool WaitForFile(const QString& path, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path)) {
      if (clock.elapsed() > ms) return false;
      QThread::msleep(100);
    }
    return true;
  }

  static void ExpectCleanExit(QProcess& p) {
    ASSERT_EQ(p.state(), QProcess::NotRunning) << "still running";
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
      EXPECT_FALSE(err.contains(QLatin1String(report))) << err.toStdString();
    }
  }

  QTemporaryDir root;
  QProcessEnvironment env;
};

TEST_F(ProgramTest, OneInstancePerFolderThatClosesCleanlyOnSigterm) {
  const Installation in = Install(QStringLiteral("app"));
  test_support::WriteFileBytes(in.folder + QStringLiteral("temp/x.tmp"), "scratch");
  test_support::WriteFileBytes(in.folder + QStringLiteral("temp/keep.txt"), "kept");

  auto first = Start(in);
  ASSERT_TRUE(WaitUntilLocked(*first, in.library)) << first->readAllStandardError().toStdString();

  // A second start of the same copy hands over to the first and ends.
  const QByteArray settingsBefore = test_support::ReadFileBytes(in.Settings());
  auto second = Start(in);
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(test_support::ReadFileBytes(in.Settings()), settingsBefore);
  EXPECT_EQ(first->state(), QProcess::Running);

  // A copy in another folder is another program: it runs beside the first.
  const Installation other = Install(QStringLiteral("other"));
  auto beside = Start(other);
  ASSERT_TRUE(WaitUntilLocked(*beside, other.library)) << beside->readAllStandardError().toStdString();
  Terminate(*beside);
  ExpectCleanExit(*beside);

  Terminate(*first);
  ExpectCleanExit(*first);

  const QString settings = QString::fromUtf8(test_support::ReadFileBytes(in.Settings()));
  EXPECT_TRUE(settings.contains(QLatin1String("Volume=100"))) << settings.toStdString();
  EXPECT_TRUE(settings.contains(QLatin1String("Library Order=artist, year"))) << settings.toStdString();
  const auto queue =
      Query(in.folder + QStringLiteral("orbelanto.ldb"), QStringLiteral("SELECT count(*) FROM playlist;"));
  EXPECT_EQ(queue.exitCode, 0) << queue.err.toStdString();
  EXPECT_EQ(queue.out.trimmed(), QStringLiteral("0"));
  const auto albums = Query(in.library, QStringLiteral("SELECT album FROM master;"));
  EXPECT_EQ(albums.exitCode, 0) << albums.err.toStdString();
  EXPECT_EQ(albums.out.trimmed(), QStringLiteral("Blue Train"));
  EXPECT_FALSE(QFile::exists(in.folder + QStringLiteral("temp/x.tmp")));
  EXPECT_TRUE(QFile::exists(in.folder + QStringLiteral("temp/keep.txt")));
}

TEST_F(ProgramTest, StartsAgainAfterBeingKilled) {
  const Installation in = Install(QStringLiteral("app"));
  auto killed = Start(in);
  ASSERT_TRUE(WaitUntilLocked(*killed, in.library)) << killed->readAllStandardError().toStdString();
  killed->kill();  // SIGKILL: the instance lock and the server name stay behind
  ASSERT_TRUE(killed->waitForFinished(10000));

  auto next = Start(in);
  ASSERT_TRUE(WaitUntilLocked(*next, in.library)) << next->readAllStandardError().toStdString();
  Terminate(*next);
  ExpectCleanExit(*next);
}

// A hand-edited look: misspelt colours, a font of six fields, sizes out of
// their limits, lines of garbage. The program starts on it, closes cleanly,
// and leaves the damaged lines as it found them (only a save mends them).
TEST_F(ProgramTest, StartsOnADamagedLookAndClosesCleanly) {
  const Installation in = Install(QStringLiteral("damaged"));
  const QByteArray look =
      "[Form]\r\nSettingsFormGroupBorderColor=clSilverr\r\nSettingsFormTabFont=Tahoma,8,clRed,0,0,0\r\n"
      "SettingsFormBorderSize=99999\r\nSettingsFormBorderSizeRounding=-3\r\n"
      "SettingsFormFooterFontColor=Tahoma,5000,clWindow,0,0,0,0\r\n\x01 garbage =\r\n==\r\n"
      "SettingsFormHeaderTextAlign=0\r\n[HeaderButtons]\r\nMenuButton=ABC\r\nPlayButton=424D00\r\n";
  test_support::WriteFileBytes(in.Settings(), test_support::ReadFileBytes(in.Settings()) + look);
  auto p = Start(in);
  ASSERT_TRUE(WaitUntilLocked(*p, in.library)) << p->readAllStandardError().toStdString();
  Terminate(*p);
  ExpectCleanExit(*p);
  EXPECT_TRUE(test_support::ReadFileBytes(in.Settings()).contains(look.left(look.indexOf("[HeaderButtons]"))));
}

// Started with an empty home, the window asks for a new library ("Create
// new library"). The desktop's SIGTERM at logout cancels that dialog and
// closes the window as Exit does: the process ends at once, its settings
// written.
TEST_F(ProgramTest, ASigtermWhileTheNewLibraryDialogShowsEndsTheProgram) {
  const Installation in = InstallBare(QStringLiteral("fresh"));
  auto p = Start(in);
  // The queue file comes with the window; the dialog a second after it shows.
  ASSERT_TRUE(WaitForFile(in.folder + QStringLiteral("orbelanto.ldb"), 90000))
      << p->readAllStandardError().toStdString();
  QThread::sleep(4);
  ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().toStdString();
  EXPECT_FALSE(QString::fromUtf8(test_support::ReadFileBytes(in.Settings())).contains(QLatin1String("Volume=")));

  ASSERT_TRUE(EndsAfterOneSigterm(*p, 10000)) << "still running 10 s after SIGTERM";
  ExpectCleanExit(*p);
  const QString settings = QString::fromUtf8(test_support::ReadFileBytes(in.Settings()));
  EXPECT_TRUE(settings.contains(QLatin1String("Volume="))) << settings.toStdString();
  EXPECT_FALSE(QFileInfo::exists(in.folder + QStringLiteral("databases/database1.adb")));
}

// A private X display (Xvfb) for a case that needs a key from outside:
// offscreen windows take none.
class XDisplay {
 public:
  bool Start() {
    for (int number = 71; number < 130; ++number) {
      if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
          QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        continue;
      name_ = QStringLiteral(":%1").arg(number);
      server_.start(QStringLiteral("Xvfb"),
                    {name_, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1600x1200x24")});
      if (!server_.waitForStarted(10000)) return false;
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < 20000 && server_.state() == QProcess::Running) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) return true;
        QThread::msleep(100);
      }
      server_.kill();
      server_.waitForFinished(5000);
    }
    return false;
  }
  ~XDisplay() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }
  QString Name() const { return name_; }
  // xdotool on this display.
  test_support::ToolResult Tool(const QStringList& arguments) const {
    qputenv("DISPLAY", name_.toUtf8());
    return test_support::RunTool(QStringLiteral("xdotool"), arguments, 20000);
  }

 private:
  QProcess server_;
  QString name_;
};

// During a scan of a large folder the signal stops the scan as Escape does,
// without its question, and the window closes as Exit does.
TEST_F(ProgramTest, ASigtermDuringAScanStopsItAndEndsTheProgram) {
  // One short song, linked many times over many folders.
  const QString music = root.filePath(QStringLiteral("music"));
  const QString song = music + QStringLiteral("/song.flac");
  QDir().mkpath(music);
  const auto sox = test_support::RunTool(
      QStringLiteral("sox"),
      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
       song, QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"), QStringLiteral("440")});
  ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
  for (int folder = 0; folder < 100; ++folder) {
    const QString sub = music + QStringLiteral("/%1").arg(folder, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(QDir().mkpath(sub));
    for (int file = 0; file < 200; ++file) {
      const QByteArray target = QFile::encodeName(sub + QStringLiteral("/%1.flac").arg(file, 3, 10, QLatin1Char('0')));
      ASSERT_EQ(::link(QFile::encodeName(song).constData(), target.constData()), 0);
    }
  }
  ASSERT_TRUE(QFile::remove(song));

  // An empty library: the window offers to add a folder, and its picker
  // starts on the folder added last time.
  Installation in = InstallBare(QStringLiteral("scan"));
  in.library = root.filePath(QStringLiteral("empty.adb"));
  {
    ui::Databases d;
    ASSERT_TRUE(d.CreateLibraryFile(in.library));
    d.CloseAll();
  }
  test_support::WriteFileBytes(
      in.Settings(),
      QStringLiteral("[Settings]\nLast database=%1\n[Databases]\n%1=%2\n").arg(in.library, music).toUtf8());

  XDisplay display;
  ASSERT_TRUE(display.Start());
  QProcessEnvironment x = env;
  x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  x.insert(QStringLiteral("DISPLAY"), display.Name());
  // On a real display a library is loaded and unloaded again before the leak
  // check at exit; the fast unwind of an allocation made through it then
  // stops at "<unknown module>", which no suppression names. Unwound in full,
  // the stack reaches the library the suppressions know.
  x.insert(QStringLiteral("ASAN_OPTIONS"),
           x.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=0"));
  auto p = Start(in, &x);

  // The folder picker shows; Enter there is Select.
  QString picker;
  QElapsedTimer clock;
  clock.start();
  while (picker.isEmpty() && clock.elapsed() < 90000 && p->state() == QProcess::Running) {
    const auto found = display.Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Select folder$")});
    picker = found.out.split(u'\n', Qt::SkipEmptyParts).value(0).trimmed();
    if (picker.isEmpty()) QThread::msleep(200);
  }
  ASSERT_FALSE(picker.isEmpty()) << p->readAllStandardError().toStdString();
  QThread::msleep(500);
  display.Tool({QStringLiteral("windowfocus"), picker});
  QThread::msleep(200);
  const auto enter =
      display.Tool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});
  ASSERT_EQ(enter.exitCode, 0) << enter.err.toStdString();

  // The scan runs once its readers open the songs.
  const QString fds = QStringLiteral("/proc/%1/fd").arg(p->processId());
  bool scanning = false;
  clock.restart();
  while (!scanning && clock.elapsed() < 60000 && p->state() == QProcess::Running) {
    for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      if (fd.symLinkTarget().startsWith(music + QLatin1Char('/'))) scanning = true;
    }
    if (!scanning) QThread::msleep(20);
  }
  ASSERT_TRUE(scanning) << p->readAllStandardError().toStdString();
  QThread::sleep(1);

  ASSERT_TRUE(EndsAfterOneSigterm(*p, 15000)) << "still running 15 s after SIGTERM";
  ExpectCleanExit(*p);
  const QString settings = QString::fromUtf8(test_support::ReadFileBytes(in.Settings()));
  EXPECT_TRUE(settings.contains(QLatin1String("Volume="))) << settings.toStdString();
  EXPECT_TRUE(settings.contains(music)) << "the folder added is remembered";
}

}  // namespace
