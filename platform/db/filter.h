#pragma once
// A filter as a structured expression. It is compiled against a table
// definition: every field name must be one of the table's, every value becomes
// a bound parameter, so nothing from outside is ever part of the SQL text.

#include "platform/db/table_def.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace platform::db {

class Filter {
 public:
  enum class Op {
    None,  // no condition: every row
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Like,  // "%" any run, "_" one character, "\" escapes
    IsNull,
    IsNotNull,
    Between,
    In,
    And,
    Or,
    Not,
  };

  Filter() = default;

  static Filter Compare(const QString& field, Op op, const QVariant& value);
  static Filter Equal(const QString& field, const QVariant& value) { return Compare(field, Op::Equal, value); }
  static Filter Like(const QString& field, const QString& pattern);
  static Filter IsNull(const QString& field);
  static Filter IsNotNull(const QString& field);
  static Filter Between(const QString& field, const QVariant& low, const QVariant& high);
  static Filter In(const QString& field, const QVariantList& values);
  static Filter And(std::vector<Filter> parts);
  static Filter Or(std::vector<Filter> parts);
  static Filter Not(Filter part);

  bool IsEmpty() const { return op_ == Op::None; }
  Op Operator() const { return op_; }
  const QString& FieldName() const { return field_; }
  const QVariantList& Values() const { return values_; }
  const std::vector<Filter>& Parts() const { return parts_; }

 private:
  Op op_ = Op::None;
  QString field_;
  QVariantList values_;
  std::vector<Filter> parts_;
};

Filter operator&&(Filter a, Filter b);
Filter operator||(Filter a, Filter b);
Filter operator!(Filter a);

struct CompiledFilter {
  QString sql;  // empty for an empty filter
  QVariantList parameters;
};

// Throws DbError(UnknownField) for a field the table does not have.
CompiledFilter CompileFilter(const Filter& filter, const TableDef& table);

}  // namespace platform::db
