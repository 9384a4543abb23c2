#pragma once
// Text comparison of the library: names and titles compare without regard to
// case across Unicode ("É" equals "é"); paths compare exactly. The same
// functions serve SQLite (registered on every connection) and the cursor's
// own ordering, so both always agree.

#include <QString>
#include <QStringView>

struct sqlite3;

namespace platform::db {

// The collation name the table definitions give to case-insensitive texts.
inline constexpr const char* kNoCaseCollation = "ORB_NOCASE";
// The SQL function of LIKE: orb_like(pattern, value, exact).
inline constexpr const char* kLikeFunction = "orb_like";

// <0, 0, >0 as A sorts before, with or after B, ignoring case.
int CompareNoCase(QStringView a, QStringView b);
// The same over UTF-8 bytes, as SQLite hands them over.
int CompareNoCaseUtf8(const char* a, int aLength, const char* b, int bLength);

// LIKE: "%" any run, "_" one character, "\" takes the next character literally.
// Exact false folds case first.
bool LikeMatch(const QString& pattern, const QString& value, bool exact);
// Pattern that matches Text literally (wildcards and "\" escaped).
QString EscapeLikePattern(const QString& text);

// Registers the collation and the LIKE function on a connection.
void RegisterTextFunctions(sqlite3* db);

}  // namespace platform::db
