/*
 * Checks the batch that groups album row edits into transactions. With a size of 2, the second
 * AlbumDone commits. A commit the database refuses is rolled back, and its changed files are named
 * in the caller's list. A batch destroyed while open is undone.
 */
#include "ui/main/organize/row_batch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/platform/db/db_test_support.h"

namespace {

class RowBatchTest : public db_test::DbFixture {};

TEST_F(RowBatchTest, CommitsEveryFewAlbumsAndNamesWhatAFailedCommitLost) {
  table->Open();
  // A deferred foreign key that is still broken at COMMIT makes the file refuse it.
  ASSERT_EQ(sqlite3_exec(db.Handle(),
                         "PRAGMA foreign_keys=ON; CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                         "CREATE TABLE child(p INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  QStringList notDone;
  {
    ui::RowBatch batch(db, 2);
    batch.Begin();
    Add(QStringLiteral("a"), QStringLiteral("/music/a.mp3"));
    batch.Changed(QStringLiteral("/music/a.mp3"), QStringLiteral("moved"));
    batch.AlbumDone(notDone);
    EXPECT_TRUE(db.InTransaction()) << "one album: the batch stays open";
    batch.Begin();  // the next album joins it
    Add(QStringLiteral("b"), QStringLiteral("/music/b.mp3"));
    batch.AlbumDone(notDone);
    EXPECT_FALSE(db.InTransaction()) << "two albums: committed";

    batch.Begin();
    Add(QStringLiteral("c"), QStringLiteral("/music/c.mp3"));
    batch.Changed(QStringLiteral("/music/c.mp3"), QStringLiteral("moved"));
    // Child 42 has no parent row, so the deferred key stays broken and the COMMIT in Commit fails,
    // taking the song row for c with it.
    ASSERT_EQ(sqlite3_exec(db.Handle(), "INSERT INTO child VALUES (42)", nullptr, nullptr, nullptr), SQLITE_OK);
    batch.Commit(notDone);
    EXPECT_FALSE(db.InTransaction()) << "a refused batch is rolled back, not left open";

    // What is open when the batch goes is undone too.
    batch.Begin();
    Add(QStringLiteral("d"), QStringLiteral("/music/d.mp3"));
  }
  EXPECT_FALSE(db.InTransaction());
  // The refused commit undid c and the destructor undid d, so only the first batch's rows remain.
  EXPECT_EQ(Paths(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
  // a's change was committed with the first batch, so only c's change is named.
  ASSERT_EQ(notDone.size(), 1) << notDone.join('|').toStdString();
  EXPECT_TRUE(notDone.first().contains(QStringLiteral("c.mp3: moved, but the library could not follow (")))
      << notDone.first().toStdString();
}

}  // namespace
