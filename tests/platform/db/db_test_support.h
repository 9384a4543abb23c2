#pragma once
// A temporary database file with one small table, for the cursor tests.

#include "platform/db/connection.h"
#include "platform/db/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace db_test {

// name: text without regard to case; path: exact text (unique); n: integer;
// pic: bytes.
inline platform::db::TableDef ItemsDef() {
  using platform::db::FieldType;
  return {QStringLiteral("items"),
          {{QStringLiteral("name"), FieldType::WideString, 100, false},
           {QStringLiteral("path"), FieldType::Path, 260, false},
           {QStringLiteral("n"), FieldType::Integer, 0, false},
           {QStringLiteral("pic"), FieldType::Graphic, 0, false}},
          {{QStringLiteral("name"), {QStringLiteral("name")}, false, false},
           {QStringLiteral("n, name"), {QStringLiteral("n"), QStringLiteral("name")}, false, false},
           {QStringLiteral("path"), {QStringLiteral("path")}, true, true}}};
}

class DbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(QStringLiteral("test.adb"));
    db.SetFileName(file);
    db.CreateDatabase();
    db.Connect();
    db.CreateTable(ItemsDef());
    table = std::make_unique<platform::db::Table>(db, ItemsDef());
  }

  void Add(const QVariant& name, const QString& path, const QVariant& n = QVariant()) {
    table->Append();
    table->SetValue(QStringLiteral("name"), name);
    table->SetValue(QStringLiteral("path"), path);
    table->SetValue(QStringLiteral("n"), n);
    table->Post();
  }

  // The paths of all rows in cursor order (moves the cursor).
  QStringList Paths() {
    QStringList out;
    for (table->First(); !table->Eof(); table->Next()) out << table->AsString(QStringLiteral("path"));
    return out;
  }

  QTemporaryDir dir;
  QString file;
  platform::db::Connection db;
  std::unique_ptr<platform::db::Table> table;
};

}  // namespace db_test
