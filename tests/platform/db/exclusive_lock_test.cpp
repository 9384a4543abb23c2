// The exclusive lock of an open database file holds whatever the tables do
// and whatever else in this process reads the file: file dialogs sniff the
// content of every file they list, a copy or a backup reads it. Closing such
// a descriptor must not hand the file to another program, which would then
// read it and, on leaving, delete the WAL file we still write.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <functional>

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/peer_tools.h"

using platform::db::Connection;
using platform::db::Table;
using platform::db::Transaction;
using test_support::RunTool;

namespace {

class ExclusiveLockTest : public db_test::DbFixture {
 protected:
  // What the rest of the program may do to the file meanwhile: a plain
  // read, and the content sniffing of Qt's file dialogs and icon providers.
  void ReadInProcess() {
    for (const QString& name : {file, file + QStringLiteral("-wal")}) {
      QFile f(name);
      if (f.open(QIODevice::ReadOnly)) f.read(4096);
    }
    QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent);
  }

  // Our descriptors that name a WAL file someone deleted.
  static QStringList DeletedWalFiles() {
    QStringList deleted;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
      const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
      if (target.contains(QStringLiteral("-wal")) && target.endsWith(QStringLiteral(" (deleted)"))) deleted << target;
    }
    return deleted;
  }

  // The real sqlite3 program is refused while we hold the file, and our WAL
  // file stays where it is.
  void ExpectHeld(const QString& after) {
    ReadInProcess();
    const auto peer = RunTool(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT count(*) FROM sqlite_master")});
    ASSERT_TRUE(peer.started);
    EXPECT_NE(peer.exitCode, 0) << "after " << after.toStdString() << ": the peer read " << peer.out.toStdString();
    EXPECT_TRUE(peer.err.contains(QStringLiteral("database is locked")))
        << "after " << after.toStdString() << ": " << peer.err.toStdString();
    EXPECT_TRUE(DeletedWalFiles().isEmpty())
        << "after " << after.toStdString() << ": " << DeletedWalFiles().join(QStringLiteral(", ")).toStdString();
  }
};

TEST_F(ExclusiveLockTest, EveryTableOperationKeepsTheFileFromOtherPrograms) {
  const struct {
    const char* name;
    std::function<void()> run;
  } steps[] = {
      {"connect", [] {}},
      {"open", [&] { table->Open(); }},
      {"append and post", [&] { Add(QStringLiteral("a"), QStringLiteral("/a"), 1); }},
      {"edit and post",
       [&] {
         table->Edit();
         table->SetValue(QStringLiteral("n"), 2);
         table->Post();
       }},
      {"delete", [&] { ASSERT_TRUE(table->Delete()); }},
      {"empty table",
       [&] {
         Add(QStringLiteral("b"), QStringLiteral("/b"));
         table->Close();
         table->EmptyTable();
         table->Open();
       }},
      {"committed transaction",
       [&] {
         Transaction t(db, 2);
         for (int i = 0; i < 5; ++i) {
           Add(QStringLiteral("row"), QStringLiteral("/r%1").arg(i), i);
           t.Step();
         }
         t.Commit();
       }},
      {"rolled back transaction",
       [&] {
         Transaction t(db);
         Add(QStringLiteral("gone"), QStringLiteral("/gone"));
         t.Rollback();
       }},
      {"table created and layout checked",
       [&] {
         auto def = db_test::ItemsDef();
         def.name = QStringLiteral("more");
         db.CreateTable(def);
         db.CheckLayout(def);
         db.SetLayoutVersion(3);
       }},
      {"a second connection on the file, disconnected",
       [&] {
         Connection same;
         same.SetFileName(file);
         same.Connect();
         same.Disconnect();
       }},
      {"reconnect",
       [&] {
         db.Disconnect();
         db.Connect();
         table->Open();
       }},
      {"many rows (a checkpoint of the WAL)",
       [&] {
         Transaction t(db, 500);
         for (int i = 0; i < 3000; ++i) {
           Add(QString(200, QLatin1Char('x')), QStringLiteral("/m%1").arg(i), i);
           t.Step();
         }
         t.Commit();
       }},
  };
  for (const auto& step : steps) {
    step.run();
    ExpectHeld(QString::fromLatin1(step.name));
  }
  // What was written after all those reads is in the file, whole, for the
  // peer once we let go.
  db.Disconnect();
  const auto rows =
      RunTool(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT count(*) FROM items NOT INDEXED")});
  EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
  EXPECT_EQ(rows.out.trimmed(), QStringLiteral("3005"));
  // The indexes need our collation: checked here.
  db.Connect();
  platform::db::Statement check(db.Handle(), QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(check.Step());
  EXPECT_EQ(check.Column(0).toString(), QStringLiteral("ok"));
}

}  // namespace
