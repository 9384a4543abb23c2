/*
 * Checks the table definitions behind the library, the play queue and radio: field counts, that
 * every index names existing fields, that the default and sort-menu index names resolve, which
 * fields compare as exact paths, and how queue fields line up with song fields. The last test
 * builds the song and queue tables in a real SQLite file and checks that ui::CopySongFields
 * carries each song value into the queue field one place later.
 */
#include "ui/main/databases/library_tables.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/connection.h"
#include "platform/db/table.h"

using platform::db::FieldType;
using platform::db::TableDef;

TEST(LibraryTables, LayoutsAndTheirIndexes) {
  // def is a reference, so each case checks the definition object the function returns.
  struct Case {
    const TableDef& def;
    size_t fields;
    const char* defaultIndex;
  };
  // 38 is 37 plus the queue's leading "position" field, as the next test checks field by field.
  const Case cases[] = {{ui::MasterTableDef(), 16, ui::kMasterDefaultIndex},
                        {ui::SongsTableDef(), 37, ui::kSongsDefaultIndex},
                        {ui::PlaylistTableDef(), 38, ui::kPlaylistDefaultIndex},
                        {ui::RadioTableDef(), 11, ui::kRadioDefaultIndex}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.def.fields.size(), c.fields) << c.def.name.toStdString();
    // IndexIndex gives a negative value for an unknown name, so >= 0 means the default index
    // exists.
    EXPECT_GE(c.def.IndexIndex(QString::fromLatin1(c.defaultIndex)), 0) << c.def.name.toStdString();
    for (const auto& index : c.def.indexes) {
      // Every field an index lists must be a field of the same table.
      for (const QString& f : index.fields) EXPECT_GE(c.def.FieldIndex(f), 0) << index.name.toStdString();
    }
  }
  // The sort menu's names, as the settings store them.
  for (const char* name : {"Artist, year", "Artist, album", "Album, artist", "Year, artist, album",
                           "Year, album, artist", "Genre, artist, album", "Genre, album, artist"}) {
    // Each menu name must resolve to an index of the master definition.
    EXPECT_GE(ui::MasterTableDef().IndexIndex(QString::fromLatin1(name)), 0) << name;
  }
  // Paths compare exactly, names and titles without regard to case.
  EXPECT_EQ(ui::SongsTableDef().Field(QStringLiteral("filename")).type, FieldType::Path);
  EXPECT_EQ(ui::MasterTableDef().Field(QStringLiteral("directory")).type, FieldType::Path);
  EXPECT_EQ(ui::SongsTableDef().Field(QStringLiteral("title")).type, FieldType::WideString);
  // The filename index is unique, so one path is at most one song row; radio "Name" is not, so two
  // stations may share a name.
  EXPECT_TRUE(ui::SongsTableDef().indexes[size_t(ui::SongsTableDef().IndexIndex(QStringLiteral("filename")))].unique);
  EXPECT_FALSE(ui::RadioTableDef().indexes[size_t(ui::RadioTableDef().IndexIndex(QStringLiteral("Name")))].unique);
}

// Song field i is queue field i + 1, the order the queue copies rows in.
TEST(LibraryTables, QueueFieldsFollowSongFields) {
  const TableDef& songs = ui::SongsTableDef();
  const TableDef& queue = ui::PlaylistTableDef();
  EXPECT_EQ(queue.fields[0].name, QStringLiteral("position"));
  for (size_t i = 0; i < songs.fields.size(); ++i) {
    EXPECT_EQ(queue.fields[i + 1].name, songs.fields[i].name);
    // The required flag matches for every field, the first included.
    EXPECT_EQ(queue.fields[i + 1].required, songs.fields[i].required);
    // The first field is left out of the type check: in songs it is FixedString, in the queue
    // WideString, as the two checks after the loop pin down.
    if (i > 0) {
      EXPECT_EQ(queue.fields[i + 1].type, songs.fields[i].type) << songs.fields[i].name.toStdString();
    }
  }
  EXPECT_EQ(queue.fields[1].type, FieldType::WideString);
  EXPECT_EQ(songs.fields[0].type, FieldType::FixedString);
}

TEST(LibraryTables, CopySongFieldsIntoTheQueue) {
  QTemporaryDir dir;
  platform::db::Connection db;
  db.SetFileName(dir.filePath(QStringLiteral("copy.adb")));
  db.CreateDatabase();
  db.Connect();
  // Both tables are created in one connection so one row can be copied straight from the other.
  db.CreateTable(ui::SongsTableDef());
  db.CreateTable(ui::PlaylistTableDef());
  platform::db::Table songs(db, ui::SongsTableDef());
  platform::db::Table queue(db, ui::PlaylistTableDef());
  songs.Open();
  queue.Open();
  songs.Append();
  // Each song field gets a value of its own type that depends on i, so a value copied into the
  // wrong queue field would not compare equal; at i = 3 an Integer gets 103, a DateTime 45003.25,
  // a text field "v3".
  for (int i = 0; i < songs.FieldCount(); ++i) {
    switch (songs.Definition().fields[size_t(i)].type) {
      case FieldType::Integer:
        songs.SetValue(i, 100 + i);
        break;
      case FieldType::Boolean:
        songs.SetValue(i, i % 2 == 0);
        break;
      case FieldType::DateTime:
        songs.SetValue(i, 45000.25 + i);
        break;
      default:
        songs.SetValue(i, QStringLiteral("v%1").arg(i));
        break;
    }
  }
  songs.Post();
  queue.Append();
  // position is set before the copy and is not among the fields compared below.
  queue.SetValue(QStringLiteral("position"), 1);
  ui::CopySongFields(songs, queue);
  queue.Post();
  // After both rows are posted, queue field i + 1 must equal song field i.
  for (int i = 0; i < songs.FieldCount(); ++i) EXPECT_EQ(queue.Value(i + 1), songs.Value(i)) << i;
}
