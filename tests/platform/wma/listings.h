#pragma once
// Attribute listings in one form, to compare the editor with TagLib: TagLib
// 1.13's listing is the way the editor listed attributes before it had a
// parser of its own.

#include <QString>
#include <QStringList>

namespace wma_tests {

// One line per listed value, "stream|index|name|type|text|hex bytes", for
// streams 0 to MaxStream; or one line "error" when TagLib refuses the file.
QStringList TagLibListing(const QString& path, int maxStream = 3);
// The same for the editor ("error" when it refuses the file).
QStringList EditorListing(const QString& path, int maxStream = 3);

}  // namespace wma_tests
