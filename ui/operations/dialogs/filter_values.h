#pragma once
// The values typed into the filter builder, turned into what the field
// holds, and the rating marks the rating fields show.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/table_def.h"

namespace ui {

// Fields holding a rating 0..5 ("rating", "songrating", "albumrating",
// "Rating" of the stations).
bool IsRatingField(const QString& fieldName);
// Rating as marks: that many "★"; 0 is empty.
QString RatingMarks(int rating);

// Text typed for Field as the field's value: texts stay as typed; numbers,
// Booleans (1/0, true/false, yes/no) and dates (yyyy-MM-dd [hh:mm[:ss]] or a
// day count) are read; a rating also takes its marks. Nothing when the text
// does not fit the field.
std::optional<QVariant> ConvertFilterValue(const platform::db::FieldDef& field, const QString& text);

}  // namespace ui
