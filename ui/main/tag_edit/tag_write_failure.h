#pragma once
// Why a tag write left a file as it was, in words for the user: the file is
// gone, cannot be changed (read-only, immutable, on a read-only file
// system), its folder cannot take the rewritten copy, the disk is full, its
// format holds no tags, or its content is another format than its name says.

#include <QString>

namespace ui {

// Looked up after the write failed; the file is not touched.
QString TagWriteFailureReason(const QString& file);

}  // namespace ui
