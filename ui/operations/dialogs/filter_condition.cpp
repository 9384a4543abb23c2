/*
 * Turns filter-builder rows into a platform::db::Filter. RowFilter maps a single row according to
 * its comparison, converting typed values to the field's type through ConvertFilterValue. A bad
 * field or a value that does not convert throws ValueError, which BuildFilter catches, so the
 * first failing row stops the build and only the error is returned. A single row is used as it is;
 * several rows are joined with And or Or.
 */
#include "ui/operations/dialogs/filter_condition.h"

#include <stdexcept>

#include "platform/db/collation.h"
#include "ui/operations/dialogs/filter_values.h"

namespace ui {

namespace {

using platform::db::Filter;

// Thrown inside BuildFilter only; carries the message for the user.
struct ValueError : std::runtime_error {
  // what() is fixed, and the user-facing message travels in text.
  explicit ValueError(const QString& message) : std::runtime_error("value"), text(message) {}
  QString text;
};

QVariant Converted(const platform::db::FieldDef& field, const QString& text) {
  std::optional<QVariant> value = ConvertFilterValue(field, text);
  if (!value) {
    throw ValueError(QStringLiteral("The value \"%1\" does not fit the field \"%2\".").arg(text, field.name));
  }
  return *value;
}

Filter RowFilter(const platform::db::TableDef& table, const FilterCondition& row) {
  const int index = table.FieldIndex(row.field);
  // An unknown field name gives index -1 and is rejected, as is any graphic field.
  if (index < 0 || table.fields[index].type == platform::db::FieldType::Graphic) {
    throw ValueError(QStringLiteral("The field \"%1\" cannot be filtered.").arg(row.field));
  }
  const platform::db::FieldDef& field = table.fields[index];
  switch (row.comparison) {
    case FilterComparison::Equal:
      return Filter::Equal(field.name, Converted(field, row.value));
    case FilterComparison::NotEqual:
      return Filter::Compare(field.name, Filter::Op::NotEqual, Converted(field, row.value));
    case FilterComparison::Less:
      return Filter::Compare(field.name, Filter::Op::Less, Converted(field, row.value));
    case FilterComparison::LessOrEqual:
      return Filter::Compare(field.name, Filter::Op::LessOrEqual, Converted(field, row.value));
    case FilterComparison::Greater:
      return Filter::Compare(field.name, Filter::Op::Greater, Converted(field, row.value));
    case FilterComparison::GreaterOrEqual:
      return Filter::Compare(field.name, Filter::Op::GreaterOrEqual, Converted(field, row.value));
    case FilterComparison::Contains:
      // The text is escaped so that typed "%" and "_" match literally, then wrapped in wildcards.
      // For example, "ab" becomes "%ab%" here and "ab%" for begins with. Neither of these converts
      // the value to the field's type.
      return Filter::Like(field.name, QLatin1Char('%') + platform::db::EscapeLikePattern(row.value) + QLatin1Char('%'));
    case FilterComparison::BeginsWith:
      return Filter::Like(field.name, platform::db::EscapeLikePattern(row.value) + QLatin1Char('%'));
    case FilterComparison::IsEmpty:
      // For text fields, empty means NULL or an empty string; for other fields it means NULL only.
      if (platform::db::IsTextType(field.type)) {
        return Filter::IsNull(field.name) || Filter::Equal(field.name, QString());
      }
      return Filter::IsNull(field.name);
    case FilterComparison::Between:
      return Filter::Between(field.name, Converted(field, row.value), Converted(field, row.value2));
    case FilterComparison::In: {
      QVariantList values;
      // For example, "a; ;b" splits into "a", " " and "b". The blank part is skipped and the
      // others are trimmed before conversion, which gives two values. If every part is blank, the
      // list stays empty.
      for (const QString& part : row.value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty()) values << Converted(field, part.trimmed());
      }
      return Filter::In(field.name, values);
    }
  }
  // Reached only for a comparison value outside the enum, and returns an empty filter.
  return {};
}

}  // namespace

const QStringList& FilterComparisonCaptions() {
  // The order must match the enum, because a combo index is cast straight to FilterComparison.
  static const QStringList captions{
      QStringLiteral("="),        QStringLiteral("<>"),      QStringLiteral("<"),        QStringLiteral("<="),
      QStringLiteral(">"),        QStringLiteral(">="),      QStringLiteral("contains"), QStringLiteral("begins with"),
      QStringLiteral("is empty"), QStringLiteral("between"), QStringLiteral("in"),
  };
  return captions;
}

int FilterComparisonValues(FilterComparison comparison) {
  switch (comparison) {
    case FilterComparison::IsEmpty:
      return 0;
    case FilterComparison::Between:
      return 2;
    default:
      return 1;
  }
}

BuiltFilter BuildFilter(const platform::db::TableDef& table, const std::vector<FilterCondition>& rows, bool anyRow) {
  BuiltFilter built;
  try {
    std::vector<Filter> parts;
    for (const FilterCondition& row : rows) {
      Filter part = RowFilter(table, row);
      // NOT applies to each row on its own, before the rows are joined.
      parts.push_back(row.negate ? Filter::Not(std::move(part)) : std::move(part));
    }
    // With no rows the filter stays empty.
    if (parts.size() == 1) {
      built.filter = std::move(parts.front());
    } else if (!parts.empty()) {
      built.filter = anyRow ? Filter::Or(std::move(parts)) : Filter::And(std::move(parts));
    }
  } catch (const ValueError& error) {
    built.error = error.text;
  }
  return built;
}

}  // namespace ui
