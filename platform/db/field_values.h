#pragma once
// Values between the file and the program: the type a field's value has when
// read, the conversion of a value being written, and the ordering of stored
// values exactly as SQLite sorts them (so the cursor can place a posted row
// without reading the whole table again).

#include "platform/db/table_def.h"

#include <QVariant>

namespace platform::db {

// A stored value (as Statement::Column gives it) as the program reads it:
// texts QString, Integer qlonglong, Boolean bool, DateTime double, Graphic
// QByteArray; NULL an invalid variant.
QVariant FromStored(const FieldDef& field, const QVariant& stored);
// A value the program writes, as it is stored; DbError when it does not fit
// the field (a text that is no number for an Integer field).
QVariant ToStored(const FieldDef& field, const QVariant& value);

// SQLite's order of stored values: NULL, numbers, texts (by the field's
// collation), blobs.
int CompareStored(const QVariant& a, const QVariant& b, bool exactText);

// Delphi-style readings of a program value.
QString ValueAsString(const QVariant& value);

}  // namespace platform::db
