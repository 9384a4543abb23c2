// The built program, started as a user starts it: a copy of Orbelanto and its
// MP4 plug-in in a folder of their own, a fresh home, no display. It must keep
// one instance per folder, close cleanly on SIGTERM (saving what the window
// holds, emptying the queue, cleaning its temp folder) and start again after
// being killed.

#include <gtest/gtest.h>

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

  std::unique_ptr<QProcess> Start(const Installation& in) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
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

}  // namespace
