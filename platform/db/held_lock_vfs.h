#pragma once
// The file system layer our database handles open their files through: the
// system's own, except for the locks of a database file. SQLite keeps those
// as POSIX record locks, which belong to the process and vanish the moment
// any descriptor of the file in this process is closed (a file dialog that
// sniffs the file's content, a copy, a backup). Here they are kept as
// open-file-description locks on a descriptor of their own, which other
// programs' SQLite meets exactly as before and which nothing else in this
// process can release.

namespace platform::db {

// The name to pass to sqlite3_open_v2; registered on the first call.
const char* HeldLockVfsName();

}  // namespace platform::db
