#pragma once
// The main form's database components: the connections, the four tables, and
// their creating, opening and layout check. The album and song connections
// name the same library file and share its one handle.

#include <QString>

#include "platform/db/connection.h"
#include "platform/db/table.h"

namespace ui {

enum class OpenResult {
  Ready,     // connected, every table there and checked
  Missing,   // the library file does not exist (nothing was made)
  InUse,     // another program holds the file; the user was told
  Replaced,  // the file was no database: moved aside, a new one made; the user was told
  Failed,    // it cannot be used; the user was told when it matters
};

class Databases {
 public:
  Databases();
  ~Databases();

  // ---- components ----------------------------------------------------------------------
  platform::db::Connection ACRDatabase1;  // "Master": the library file
  platform::db::Connection ACRDatabase2;  // "Songs": the same file
  platform::db::Connection ACRDatabase3;  // "Playlist"
  platform::db::Connection ACRDatabase4;  // "Radio"
  platform::db::Table ACRTable1;          // "master"
  platform::db::Table ACRTable2;          // "songs"
  platform::db::Table ACRTable3;          // "playlist"
  platform::db::Table ACRTable4;          // "Radio"

  // DataFolder + the executable's lower-case name + ".ldb" / ".rdb".
  static QString QueueFileName();
  static QString RadioFileName();

  // ---- the library -------------------------------------------------------------------------
  // Disconnects both library connections and names the new file for both.
  void SetLibraryFile(const QString& fileName);
  QString LibraryFile() const { return ACRDatabase1.FileName(); }
  // Makes a new library file with empty "master" and "songs"; false (and a
  // message) when it cannot.
  bool CreateLibraryFile(const QString& fileName);
  // Connects both library connections and checks "songs", then "master".
  OpenResult ConnectLibrary();
  // Opens "master" and "songs", creating either when the file lacks it. A
  // table keeps the order it was given; one without an order gets its default.
  void OpenLibraryTables();
  // The layout check of one stored table: true when the table can be used.
  // A defined field the file lacks is added ("020" is shown), a stored field
  // the program does not define is kept; a missing table is made. A file of a
  // newer layout is refused untouched.
  bool CheckFields(platform::db::Connection& d, platform::db::Table& t);

  // ---- queue and stations ---------------------------------------------------------------
  // File and table made when missing, then opened.
  OpenResult OpenQueue();
  // As OpenQueue; Empty tells that the station table has no rows (the caller
  // writes the default stations).
  OpenResult OpenRadio(bool* empty = nullptr);
  // The queue starts empty at every run: emptied, closed and disconnected.
  void CloseQueue();
  void CloseAll();

 private:
  OpenResult OpenSideFile(platform::db::Connection& db, platform::db::Table& table, const QString& fileName,
                          const char* defaultIndex);
  OpenResult Recover(platform::db::Connection& db, const std::vector<const platform::db::TableDef*>& tables);

  bool migrationShown_ = false;
};

// A free name beside FileName for keeping an unusable file: FileName + ".bak",
// or ".1.bak", ".2.bak" ... when taken.
QString BackupFileName(const QString& fileName);

}  // namespace ui
