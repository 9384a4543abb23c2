#include "platform/db/connection.h"

#include <sqlite3.h>

#include <QFile>
#include <thread>

#include "db_test_support.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/peer_tools.h"

using platform::db::Connection;
using platform::db::DbError;
using platform::db::ErrorKind;
using platform::db::Table;
using platform::db::Transaction;
using test_support::RunTool;

namespace {

ErrorKind KindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DbError& e) {
    return e.Kind();
  }
  return ErrorKind::General;
}

class ConnectionTest : public db_test::DbFixture {};

}  // namespace

TEST_F(ConnectionTest, ExclusiveLockRefusesOtherPrograms) {
  // The real sqlite3 program cannot read the file while we hold it ...
  const auto locked = RunTool(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT * FROM items")});
  ASSERT_TRUE(locked.started);
  EXPECT_NE(locked.exitCode, 0);
  EXPECT_TRUE(locked.err.contains(QStringLiteral("locked"))) << locked.err.toStdString();

  // ... nor another handle that is not ours.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);

  // A second connection of this program shares the handle instead.
  Connection same;
  same.SetFileName(file);
  same.Connect();
  EXPECT_TRUE(same.TableExists(QStringLiteral("ITEMS")));
  same.Disconnect();

  db.Disconnect();
  EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM items", nullptr, nullptr, nullptr), SQLITE_OK);

  // While another program holds the file, we are told it is in use.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(KindOf([&] { db.Connect(); }), ErrorKind::InUse);
  EXPECT_FALSE(db.Connected());
  sqlite3_close_v2(other);
  db.Connect();
  EXPECT_TRUE(db.Connected());
}

TEST_F(ConnectionTest, FilesThatCannotBeOpened) {
  db.Disconnect();
  Connection c;
  c.SetFileName(dir.filePath(QStringLiteral("missing.adb")));
  EXPECT_EQ(KindOf([&] { c.Connect(); }), ErrorKind::CannotOpen);
  EXPECT_FALSE(QFile::exists(c.FileName()));  // connecting never makes a file

  QFile junk(dir.filePath(QStringLiteral("junk.adb")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(8192, 'x'));
  junk.close();
  c.SetFileName(junk.fileName());
  EXPECT_EQ(KindOf([&] { c.Connect(); }), ErrorKind::NotADatabase);
  EXPECT_EQ(KindOf([&] { c.CreateDatabase(); }), ErrorKind::AlreadyExists);
  EXPECT_EQ(QFileInfo(junk.fileName()).size(), 8192);

  db.Connect();
  EXPECT_EQ(KindOf([&] { db.SetFileName(QStringLiteral("/tmp/other.adb")); }), ErrorKind::State);
}

// A file of an older layout, made by the real sqlite3 program: the missing
// column is added, the extra one and every row are kept.
TEST_F(ConnectionTest, CheckLayoutAddsMissingFieldsAndKeepsExtraOnes) {
  db.Disconnect();
  const QString old = dir.filePath(QStringLiteral("old.adb"));
  const auto made =
      RunTool(QStringLiteral("sqlite3"), {old, QStringLiteral("CREATE TABLE items (name TEXT, path TEXT, legacy TEXT);"
                                                              "INSERT INTO items VALUES ('Alpha', '/a', 'keep me');")});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

  Connection c;
  c.SetFileName(old);
  c.Connect();
  const auto check = c.CheckLayout(db_test::ItemsDef());
  EXPECT_EQ(check.addedFields, (QStringList{QStringLiteral("n"), QStringLiteral("pic")}));
  EXPECT_EQ(check.extraFields, QStringList{QStringLiteral("legacy")});
  EXPECT_TRUE(check.failedIndexes.isEmpty());
  Table t(c, db_test::ItemsDef());
  t.SetIndexName(QStringLiteral("path"));
  t.Open();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.AsString(QStringLiteral("name")), QStringLiteral("Alpha"));
  t.Edit();
  t.SetValue(QStringLiteral("n"), 7);
  t.Post();
  c.Disconnect();

  const auto after = RunTool(QStringLiteral("sqlite3"), {old, QStringLiteral("SELECT name, legacy, n FROM items")});
  EXPECT_EQ(after.out.trimmed(), QStringLiteral("Alpha|keep me|7"));
}

TEST_F(ConnectionTest, TransactionsRollBackAndCommitInBatches) {
  table->Open();
  Add(QStringLiteral("before"), QStringLiteral("/0"));
  {
    Transaction bulk(db, 3);
    for (int i = 1; i <= 7; ++i) {
      Add(QStringLiteral("row"), QStringLiteral("/%1").arg(i));
      bulk.Step();
    }
    EXPECT_EQ(table->RecordCount(), 8);
    // Leaving the scope without Commit undoes the open batch (rows 7) only.
  }
  EXPECT_EQ(table->RecordCount(), 7);  // the cursor read the rows again
  {
    Transaction t(db);
    Add(QStringLiteral("row"), QStringLiteral("/8"));
    {
      Transaction inner(db, 1);  // joins: commits nothing itself
      inner.Step();
      inner.Commit();
    }
    t.Rollback();
  }
  EXPECT_EQ(Paths(), (QStringList{"/0", "/1", "/2", "/3", "/4", "/5", "/6"}));
  {
    Transaction t(db);
    Add(QStringLiteral("row"), QStringLiteral("/9"));
    t.Commit();
  }
  db.Disconnect();
  // A plain scan: counting would use an index, which needs our collation.
  const auto rows = RunTool(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT path FROM items")});
  EXPECT_EQ(rows.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 8);
}

// A COMMIT the file refuses (here a deferred foreign key still broken at the
// end) must not leave the transaction open, where every later one would join
// it and commit nothing.
TEST_F(ConnectionTest, ACommitThatFailsRollsBackAndLaterTransactionsCommit) {
  table->Open();
  ASSERT_EQ(sqlite3_exec(db.Handle(),
                         "PRAGMA foreign_keys=ON; CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                         "CREATE TABLE child(p INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    Transaction t(db);
    Add(QStringLiteral("lost"), QStringLiteral("/lost"));
    ASSERT_EQ(sqlite3_exec(db.Handle(), "INSERT INTO child VALUES (42)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(t.Commit(), DbError);
    EXPECT_TRUE(t.Active()) << "still open: it goes back with the scope";
  }
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(table->RecordCount(), 0);
  {
    Transaction t(db);
    Add(QStringLiteral("kept"), QStringLiteral("/kept"));
    t.Commit();
  }
  EXPECT_FALSE(db.InTransaction());
  db.Disconnect();
  const auto rows = RunTool(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT path FROM items")});
  EXPECT_EQ(rows.out.trimmed(), QStringLiteral("/kept"));
}

TEST_F(ConnectionTest, UsedFromTheMainThreadOnly) {
  table->Open();
  ErrorKind kind = ErrorKind::General;
  std::thread([&] { kind = KindOf([&] { table->Next(); }); }).join();
  EXPECT_EQ(kind, ErrorKind::WrongThread);
}

// The file is an ordinary SQLite database: the real program sees our layout
// and reads the rows (what sorts or searches by a text index needs the
// collation, which only this program registers).
TEST_F(ConnectionTest, LayoutAsThePeerToolSeesIt) {
  table->Open();
  Add(QStringLiteral("Élan"), QStringLiteral("/music/É.mp3"), 5);
  db.Disconnect();
  const auto info = RunTool(QStringLiteral("sqlite3"),
                            {file, QStringLiteral("SELECT name || ':' || type FROM pragma_table_info('items');"
                                                  "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name;"
                                                  "SELECT * FROM items;")});
  ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
  EXPECT_EQ(info.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{"name:TEXT", "path:TEXT", "n:INTEGER", "pic:BLOB", "items:n, name", "items:name", "items:path",
                         "Élan|/music/É.mp3|5|"}));
}
