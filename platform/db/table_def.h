#pragma once
// Table and index layouts as data: the one source for creating a table,
// checking a stored layout, naming the fields a filter may use and the order
// in which rows are copied between tables.

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::db {

enum class FieldType {
  WideString,   // text compared without regard to case (Unicode)
  FixedString,  // the same; kept apart because the layout names it so
  Path,         // a file or folder path: text compared exactly
  Integer,      // 64-bit
  Boolean,      // stored as 0 or 1
  DateTime,     // days since 30 December 1899 as a double
  Graphic,      // bytes (a JPEG or other picture)
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::WideString;
  int size = 0;  // declared length; kept as data, not enforced (long paths stay whole)
  bool required = false;
};

struct IndexDef {
  QString name;  // as the program selects it ("album, artist")
  QStringList fields;
  bool primary = false;
  bool unique = false;
};

struct TableDef {
  QString name;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;

  // Position of a field or index, found without regard to case; -1 when absent.
  int FieldIndex(const QString& fieldName) const;
  int IndexIndex(const QString& indexName) const;
  // The field by name; throws DbError(UnknownField) when absent.
  const FieldDef& Field(const QString& fieldName) const;
  QStringList FieldNames() const;
};

// Text fields whose values compare exactly rather than without regard to case.
bool ComparesExactly(FieldType type);
bool IsTextType(FieldType type);

// ---- SQL built from the definitions (identifiers only, never values) -------------

// A double-quoted identifier, inner quotes doubled.
QString QuoteIdentifier(const QString& name);
// The column clause of one field: "name" TYPE [COLLATE ...].
QString ColumnSql(const FieldDef& field);
QString CreateTableSql(const TableDef& table);
// The name the index has in the file: indexes are file-wide there, so the
// table name is part of it.
QString StoredIndexName(const TableDef& table, const IndexDef& index);
QString CreateIndexSql(const TableDef& table, const IndexDef& index, bool ifNotExists);

}  // namespace platform::db
