/*
 * Looks up fields and indexes by name and builds the SQL that creates a table and its indexes from
 * a definition. Names are compared without regard to case, and every identifier passes through
 * QuoteIdentifier. The collation each column gets has to agree with ComparesExactly, which decides
 * how the cursor compares keys in memory.
 */
#include "platform/db/table_def.h"

#include "platform/db/collation.h"
#include "platform/db/db_error.h"

namespace platform::db {

int TableDef::FieldIndex(const QString& fieldName) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    // The first name that matches without regard to case wins, and -1 means the table has no such
    // field.
    if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

int TableDef::IndexIndex(const QString& indexName) const {
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (indexes[i].name.compare(indexName, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

const FieldDef& TableDef::Field(const QString& fieldName) const {
  const int i = FieldIndex(fieldName);
  if (i < 0) {
    throw DbError(ErrorKind::UnknownField,
                  QStringLiteral("Field '%1' not found in table '%2'").arg(fieldName, name));
  }
  return fields[size_t(i)];
}

QStringList TableDef::FieldNames() const {
  QStringList names;
  for (const FieldDef& f : fields) names << f.name;
  return names;
}

// Path is compared exactly, matching its BINARY collation in ColumnSql.
bool ComparesExactly(FieldType type) { return !(type == FieldType::WideString || type == FieldType::FixedString); }

bool IsTextType(FieldType type) {
  return type == FieldType::WideString || type == FieldType::FixedString || type == FieldType::Path;
}

QString QuoteIdentifier(const QString& name) {
  QString inner = name;
  // A quote inside a name is doubled, so a"b becomes "a""b".
  inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString ColumnSql(const FieldDef& field) {
  QString type;
  switch (field.type) {
    case FieldType::WideString:
    case FieldType::FixedString:
      type = QStringLiteral("TEXT COLLATE ") + QLatin1String(kNoCaseCollation);
      break;
    case FieldType::Path: type = QStringLiteral("TEXT COLLATE BINARY"); break;
    case FieldType::Integer:
    case FieldType::Boolean: type = QStringLiteral("INTEGER"); break;
    // Dates are stored as floating-point numbers.
    case FieldType::DateTime: type = QStringLiteral("REAL"); break;
    case FieldType::Graphic: type = QStringLiteral("BLOB"); break;
  }
  return QuoteIdentifier(field.name) + QLatin1Char(' ') + type;
}

QString CreateTableSql(const TableDef& table) {
  QStringList columns;
  for (const FieldDef& f : table.fields) columns << ColumnSql(f);
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

QString StoredIndexName(const TableDef& table, const IndexDef& index) {
  // Index names share one namespace across the database file, so the table name is prefixed. For
  // example, a table tracks with an index byTitle gives tracks:byTitle, which cannot clash with
  // another table's byTitle.
  return table.name + QLatin1Char(':') + index.name;
}

QString CreateIndexSql(const TableDef& table, const IndexDef& index, bool ifNotExists) {
  QStringList columns;
  // Field throws UnknownField for an index naming a field the table lacks. The column takes the
  // field's spelling from the definition.
  for (const QString& f : index.fields) columns << QuoteIdentifier(table.Field(f).name);
  return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
           ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(),
           QuoteIdentifier(StoredIndexName(table, index)), QuoteIdentifier(table.name),
           columns.join(QStringLiteral(", ")));
}

}  // namespace platform::db
