/*
 * Builds the layer's error; the message is held as UTF-8 for what().
 */
#include "platform/db/db_error.h"

namespace platform::db {

DbError::DbError(ErrorKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind) {}

}  // namespace platform::db
