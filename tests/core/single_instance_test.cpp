/*
 * Tests a per-folder single-instance guard. The first SingleInstance to Claim a folder listens for
 * words, and later ones on that folder get Role::Second and deliver words with SendToFirst. Each
 * test points XDG_RUNTIME_DIR at a private folder, so lock files and the local socket land under
 * the temporary root and are removed with it. Words reach an in-process listener only while the Qt
 * event loop runs, so those checks pump events with PumpUntil. Cross-process checks start a holder
 * program that prints its role and each word it receives as lines on its output.
 */
#include "core/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/program_block.h"
#include "tests/support/application.h"

namespace {

using core::SingleInstance;
using Role = core::SingleInstance::Role;

// Polls done between event-loop passes of up to 20 ms each, so a listener's callback gets a chance
// to run. It returns after ms milliseconds even if done never holds, and the EXPECT that follows
// then reports the failure.
void PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A private runtime folder (XDG_RUNTIME_DIR) and two program folders.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(root_.isValid());
    runtime_ = root_.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime_));
    // The runtime folder is owner-only (0700), as an XDG runtime folder is expected to be.
    ASSERT_TRUE(QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The old value is kept so TearDown can put it back for later tests.
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_));
    folderA_ = root_.path() + "/Player A/";
    folderB_ = root_.path() + "/Player B/";
    ASSERT_TRUE(QDir().mkpath(folderA_));
    ASSERT_TRUE(QDir().mkpath(folderB_));
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime_); }

  // Starts the holder process on Folder and waits for its role line.
  QString StartHolder(QProcess& holder, const QString& folder) {
    // Forwarding stderr keeps the holder's diagnostics in the test log. Only stdout is read, for
    // its role and word lines.
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(ORBELANTO_INSTANCE_HOLDER), {folder});
    if (!holder.waitForStarted(5000)) return QStringLiteral("not started");
    // Waits up to 10 s for one whole line. If none arrives, readLine gives an empty string, and
    // the caller's comparison reports it.
    QDeadlineTimer deadline(10000);
    while (!holder.canReadLine() && !deadline.hasExpired()) holder.waitForReadyRead(100);
    return QString::fromUtf8(holder.readLine()).trimmed();
  }

  QTemporaryDir root_;
  QString runtime_;
  QByteArray oldRuntime_;
  QString folderA_;
  QString folderB_;
};

TEST_F(SingleInstanceTest, TheFirstHolderGetsTheWordASecondStartSends) {
  SingleInstance first(folderA_);
  QStringList words;
  // words collects each received word, in arrival order.
  ASSERT_EQ(first.Claim([&words](const QString& word) { words.append(word); }), Role::First);
  EXPECT_TRUE(first.LockFileName().startsWith(runtime_ + "/"));
  EXPECT_TRUE(first.ServerName().startsWith(runtime_ + "/"));
  EXPECT_TRUE(first.LockFileName().contains(core::InstanceName(folderA_)));

  SingleInstance second(folderA_);
  EXPECT_EQ(second.Claim([](const QString&) { ADD_FAILURE() << "a second start listens"; }), Role::Second);
  EXPECT_TRUE(second.SendToFirst());
  EXPECT_TRUE(second.SendToFirst(QStringLiteral("again")));
  // SendToFirst with no argument sends "show", as the expected list below shows.
  PumpUntil([&] { return words.size() == 2; });
  EXPECT_EQ(words, (QStringList{QStringLiteral("show"), QStringLiteral("again")}));

  // The socket is private to the user.
  EXPECT_EQ(QFileInfo(first.ServerName()).permissions() &
                (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions{});
}

TEST_F(SingleInstanceTest, TwoFoldersRunSideBySide) {
  SingleInstance a(folderA_);
  SingleInstance b(folderB_);
  QStringList wordsA, wordsB;
  ASSERT_EQ(a.Claim([&](const QString& word) { wordsA.append(word); }), Role::First);
  ASSERT_EQ(b.Claim([&](const QString& word) { wordsB.append(word); }), Role::First);
  // Each folder gets its own lock file, named after InstanceName of the folder, so both can be
  // First at once.
  EXPECT_NE(a.LockFileName(), b.LockFileName());

  EXPECT_TRUE(SingleInstance(folderB_).SendToFirst(QStringLiteral("to-b")));
  PumpUntil([&] { return !wordsB.isEmpty(); });
  EXPECT_EQ(wordsB, QStringList{QStringLiteral("to-b")});
  EXPECT_TRUE(wordsA.isEmpty());
}

TEST_F(SingleInstanceTest, ALockLeftByADeadProcessIsTakenOver) {
  const QString lockName = SingleInstance(folderA_).LockFileName();
  {
    QFile lock(lockName);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // pid, program name, host: a process number that cannot exist on Linux.
    lock.write("2147483600\nOrbelanto\n\n");
  }
  // ...and the dead run's socket file still lying there.
  {
    // An empty file already sitting at the server's socket path must not stop the new listener
    // from taking that name.
    QFile socket(SingleInstance(folderA_).ServerName());
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
  }
  SingleInstance instance(folderA_);
  QStringList words;
  ASSERT_EQ(instance.Claim([&](const QString& word) { words.append(word); }), Role::First);
  EXPECT_TRUE(SingleInstance(folderA_).SendToFirst());
  PumpUntil([&] { return !words.isEmpty(); });
  EXPECT_EQ(words, QStringList{QStringLiteral("show")});
}

TEST_F(SingleInstanceTest, ALiveHolderInAnotherProcessKeepsItUntilKilled) {
  QProcess holder;
  ASSERT_EQ(StartHolder(holder, folderA_), QStringLiteral("first"));

  // An hour-old lock of a live holder is still the holder's.
  {
    QFile lock(SingleInstance(folderA_).LockFileName());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Backdating the lock by an hour shows that takeover depends on whether the recorded process
    // is alive, not on the lock's age.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  SingleInstance second(folderA_);
  // An empty callback is enough because a Second never listens.
  ASSERT_EQ(second.Claim({}), Role::Second);
  ASSERT_TRUE(second.SendToFirst());
  QDeadlineTimer deadline(10000);
  while (!holder.canReadLine() && !deadline.hasExpired()) holder.waitForReadyRead(100);
  EXPECT_EQ(QString::fromUtf8(holder.readLine()).trimmed(), QStringLiteral("word:show"));

  // kill -9 leaves lock file and socket behind; the next start takes both over.
  holder.kill();
  // A killed holder cannot clean up, so its lock file is still there when the next start claims
  // the folder.
  ASSERT_TRUE(holder.waitForFinished(5000));
  ASSERT_TRUE(QFileInfo::exists(SingleInstance(folderA_).LockFileName()));
  SingleInstance next(folderA_);
  QStringList words;
  ASSERT_EQ(next.Claim([&](const QString& word) { words.append(word); }), Role::First);
  EXPECT_TRUE(SingleInstance(folderA_).SendToFirst());
  PumpUntil([&] { return !words.isEmpty(); });
  EXPECT_EQ(words, QStringList{QStringLiteral("show")});

  // And a holder started now is the second one.
  QProcess late;
  EXPECT_EQ(StartHolder(late, folderA_), QStringLiteral("second"));
  late.waitForFinished(5000);
}

TEST_F(SingleInstanceTest, ASecondStartWaitsForAFirstThatDoesNotListenYet) {
  QProcess holder;
  holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  holder.start(QStringLiteral(ORBELANTO_INSTANCE_HOLDER), {folderA_});
  ASSERT_TRUE(holder.waitForStarted(5000));
  // The holder may not be listening yet when this call begins. With a 10000 ms timeout the send is
  // expected to wait for it and succeed, and the holder then reports "first" followed by
  // "word:show".
  EXPECT_TRUE(SingleInstance(folderA_).SendToFirst(QStringLiteral("show"), 10000));
  QStringList lines;
  QDeadlineTimer deadline(10000);
  while (lines.size() < 2 && !deadline.hasExpired()) {
    if (!holder.canReadLine()) holder.waitForReadyRead(100);
    while (holder.canReadLine()) lines.append(QString::fromUtf8(holder.readLine()).trimmed());
  }
  EXPECT_EQ(lines, (QStringList{QStringLiteral("first"), QStringLiteral("word:show")}));
  // Once its standard input is closed, the holder is expected to finish within 5 s with exit code
  // 0.
  holder.closeWriteChannel();
  EXPECT_TRUE(holder.waitForFinished(5000));
  EXPECT_EQ(holder.exitCode(), 0);
}

TEST_F(SingleInstanceTest, SendingWithNobodyListeningGivesUpAfterTheTimeout) {
  SingleInstance lonely(folderB_);
  // With no holder on folderB_, SendToFirst gives up after its 300 ms timeout and returns false.
  EXPECT_FALSE(lonely.SendToFirst(QStringLiteral("show"), 300));
}

}  // namespace
