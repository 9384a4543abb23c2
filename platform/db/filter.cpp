/*
 * Builds filter trees from factory functions and compiles them into WHERE-clause text with
 * positional "?" marks, plus the values to bind in the order the marks appear. Compile walks the
 * tree depth-first and appends to one shared parameter list, so each value lands beside its own
 * mark. Field names are resolved through the TableDef, and the SQL carries the definition's quoted
 * name.
 */
#include "platform/db/filter.h"

#include "platform/db/collation.h"
#include "platform/db/db_error.h"

namespace platform::db {

Filter Filter::Compare(const QString& field, Op op, const QVariant& value) {
  // Any operator outside the six comparisons, such as Like or And, is turned into Equal, so a
  // Compare filter is always a plain comparison.
  if (op < Op::Equal || op > Op::GreaterOrEqual) op = Op::Equal;
  Filter f;
  f.op_ = op;
  f.field_ = field;
  f.values_ = {value};
  return f;
}

Filter Filter::Like(const QString& field, const QString& pattern) {
  Filter f;
  f.op_ = Op::Like;
  f.field_ = field;
  f.values_ = {pattern};
  return f;
}

Filter Filter::IsNull(const QString& field) {
  Filter f;
  f.op_ = Op::IsNull;
  f.field_ = field;
  return f;
}

Filter Filter::IsNotNull(const QString& field) {
  Filter f;
  f.op_ = Op::IsNotNull;
  f.field_ = field;
  return f;
}

Filter Filter::Between(const QString& field, const QVariant& low, const QVariant& high) {
  Filter f;
  f.op_ = Op::Between;
  f.field_ = field;
  f.values_ = {low, high};
  return f;
}

Filter Filter::In(const QString& field, const QVariantList& values) {
  Filter f;
  f.op_ = Op::In;
  f.field_ = field;
  f.values_ = values;
  return f;
}

Filter Filter::And(std::vector<Filter> parts) {
  Filter f;
  f.op_ = Op::And;
  f.parts_ = std::move(parts);
  return f;
}

Filter Filter::Or(std::vector<Filter> parts) {
  Filter f;
  f.op_ = Op::Or;
  f.parts_ = std::move(parts);
  return f;
}

Filter Filter::Not(Filter part) {
  Filter f;
  f.op_ = Op::Not;
  f.parts_.push_back(std::move(part));
  return f;
}

// Each operator wraps exactly its two operands, so a && b && c nests two And nodes instead of
// flattening them into one.
Filter operator&&(Filter a, Filter b) { return Filter::And({std::move(a), std::move(b)}); }
Filter operator||(Filter a, Filter b) { return Filter::Or({std::move(a), std::move(b)}); }
Filter operator!(Filter a) { return Filter::Not(std::move(a)); }

namespace {

QString OperatorSql(Filter::Op op) {
  switch (op) {
    case Filter::Op::NotEqual: return QStringLiteral(" <> ?");
    case Filter::Op::Less: return QStringLiteral(" < ?");
    case Filter::Op::LessOrEqual: return QStringLiteral(" <= ?");
    case Filter::Op::Greater: return QStringLiteral(" > ?");
    case Filter::Op::GreaterOrEqual: return QStringLiteral(" >= ?");
    default: return QStringLiteral(" = ?");
  }
}

QString Compile(const Filter& filter, const TableDef& table, QVariantList& parameters) {
  using Op = Filter::Op;
  switch (filter.Operator()) {
    // None compiles to the always-true "1", so an empty filter inside And or Not matches every
    // row.
    case Op::None: return QStringLiteral("1");
    case Op::And:
    case Op::Or: {
      // An empty And is true and an empty Or is false, each operator's identity: And({}) keeps all
      // rows, Or({}) keeps none.
      if (filter.Parts().empty()) return filter.Operator() == Op::And ? QStringLiteral("1") : QStringLiteral("0");
      QStringList parts;
      for (const Filter& part : filter.Parts()) parts << Compile(part, table, parameters);
      const QString glue = filter.Operator() == Op::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
      return QLatin1Char('(') + parts.join(glue) + QLatin1Char(')');
    }
    case Op::Not:
      // A Not with no part negates an empty filter, giving NOT (1).
      return QStringLiteral("NOT (") + Compile(filter.Parts().empty() ? Filter() : filter.Parts().front(), table, parameters) +
             QLatin1Char(')');
    default: break;
  }
  // The name written is the definition's, whatever the caller typed.
  const FieldDef& field = table.Field(filter.FieldName());
  const QString column = QuoteIdentifier(field.name);
  switch (filter.Operator()) {
    case Op::IsNull: return column + QStringLiteral(" IS NULL");
    case Op::IsNotNull: return column + QStringLiteral(" IS NOT NULL");
    case Op::Like:
      // Like calls the function named by kLikeFunction with the pattern, the column and a flag: 1
      // when ComparesExactly holds for the field's type, 0 otherwise. A missing pattern binds
      // NULL, since value(0) then gives an invalid variant.
      parameters << filter.Values().value(0);
      return QStringLiteral("%1(?, %2, %3)")
          .arg(QLatin1String(kLikeFunction), column, ComparesExactly(field.type) ? QStringLiteral("1") : QStringLiteral("0"));
    case Op::Between:
      // A missing bound comes back from value() as an invalid variant and binds NULL.
      parameters << filter.Values().value(0) << filter.Values().value(1);
      return column + QStringLiteral(" BETWEEN ? AND ?");
    case Op::In: {
      // "IN ()" is not valid SQL, so an empty list compiles to the always-false "0".
      if (filter.Values().isEmpty()) return QStringLiteral("0");
      QStringList marks;
      for (const QVariant& v : filter.Values()) {
        // There is one mark per value: In("year", {1999, 2001}) gives the column followed by IN
        // (?, ?), with both values appended in order.
        parameters << v;
        marks << QStringLiteral("?");
      }
      return column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    default:
      parameters << filter.Values().value(0);
      return column + OperatorSql(filter.Operator());
  }
}

}  // namespace

CompiledFilter CompileFilter(const Filter& filter, const TableDef& table) {
  CompiledFilter result;
  // An empty filter yields empty sql and no parameters, which lets the caller leave out the WHERE
  // clause.
  if (filter.IsEmpty()) return result;
  result.sql = Compile(filter, table, result.parameters);
  return result;
}

}  // namespace platform::db
