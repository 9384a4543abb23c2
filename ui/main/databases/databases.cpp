/*
 * Owns the four connections and tables behind the main form and decides how each file is made,
 * opened, checked and closed. The library file is named on both the "Master" and "Songs"
 * connections, so OpenLibraryTables belongs after ConnectLibrary has returned Ready. The queue and
 * station files go through OpenSideFile, which creates a missing file, hands a file that is no
 * database to Recover and then runs CheckFields. The loading and checking methods catch DbError,
 * log it, usually tell the user, and answer with an OpenResult or false.
 */
#include "ui/main/databases/databases.h"

#include <QFile>
#include <QFileInfo>

#include "core/folders.h"
#include "core/user_prompts.h"
#include "platform/db/db_error.h"
#include "ui/main/databases/library_tables.h"

namespace ui {

using platform::db::Connection;
using platform::db::DbError;
using platform::db::ErrorKind;
using platform::db::Table;
using platform::db::TableDef;

// Each table is bound to its connection and layout before the connections are named, and all four
// connections get kLayoutVersion as their maximum, the same limit CheckFields compares against.
Databases::Databases()
    : ACRTable1(ACRDatabase1, MasterTableDef()),
      ACRTable2(ACRDatabase2, SongsTableDef()),
      ACRTable3(ACRDatabase3, PlaylistTableDef()),
      ACRTable4(ACRDatabase4, RadioTableDef()) {
  ACRDatabase1.DatabaseName = QStringLiteral("Master");
  ACRDatabase2.DatabaseName = QStringLiteral("Songs");
  ACRDatabase3.DatabaseName = QStringLiteral("Playlist");
  ACRDatabase4.DatabaseName = QStringLiteral("Radio");
  for (Connection* c : {&ACRDatabase1, &ACRDatabase2, &ACRDatabase3, &ACRDatabase4}) {
    c->SetMaxLayoutVersion(kLayoutVersion);
  }
}

namespace {

// Used for the library, the side files and CheckFields alike whenever a file's layout is above
// kLayoutVersion.
void TellNewerLayout(const QString& fileName) {
  core::ShowPlainMessage(
      QStringLiteral("The database \"%1\" was made by a newer version of Orbelanto; it is left as it is.")
          .arg(fileName));
}

// Any other reason a file could not be opened or checked: the user hears it
// instead of meeting an empty window.
void TellOpenFailure(const QString& fileName, const DbError& e) {
  core::ShowPlainMessage(QStringLiteral("The database \"%1\" could not be opened.\n\n%2").arg(fileName, e.Message()));
}

// Takes away what a failed creation left: the file did not exist before.
void RemoveUnfinishedFile(const QString& fileName) {
  // The empty suffix removes the file itself, then its -wal, -shm and -journal companions; a name
  // that does not exist is simply not removed.
  for (const QString& suffix :
       {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
    QFile::remove(fileName + suffix);
  }
}

}  // namespace

Databases::~Databases() = default;

// Plain concatenation: with DataFolder "D:/Data/" and ExeBaseName "Player" this gives
// "D:/Data/player.ldb", so DataFolder must already end in a separator.
QString Databases::QueueFileName() { return core::DataFolder + core::ExeBaseName.toLower() + QStringLiteral(".ldb"); }

QString Databases::RadioFileName() { return core::DataFolder + core::ExeBaseName.toLower() + QStringLiteral(".rdb"); }

QString BackupFileName(const QString& fileName) {
  QString candidate = fileName + QStringLiteral(".bak");
  // Example: with "lib.db.bak" taken, n = 1 tries "lib.db.1.bak"; if that exists too,
  // "lib.db.2.bak", and so on until a name is free.
  for (int n = 1; QFileInfo::exists(candidate); ++n) candidate = fileName + QStringLiteral(".%1.bak").arg(n);
  return candidate;
}

// ---- the library -----------------------------------------------------------------------------

void Databases::SetLibraryFile(const QString& fileName) {
  // Songs is dropped before Master; neither is reconnected here, so callers connect afterwards.
  ACRDatabase2.Disconnect();
  ACRDatabase1.Disconnect();
  ACRDatabase1.SetFileName(fileName);
  ACRDatabase2.SetFileName(fileName);
}

bool Databases::CreateLibraryFile(const QString& fileName) {
  // Recorded before anything is made, so a failure deletes only a file this call created, never a
  // library that was already there.
  const bool existed = QFileInfo::exists(fileName);
  SetLibraryFile(fileName);
  try {
    // The file is created through Master alone and Songs then connects to it; the layout version
    // is written last, only after both tables exist.
    ACRDatabase1.CreateDatabase();
    ACRDatabase1.Connect();
    ACRDatabase2.Connect();
    ACRTable1.CreateTable();
    ACRTable2.CreateTable();
    ACRDatabase1.SetLayoutVersion(kLayoutVersion);
    return true;
  } catch (const DbError& e) {
    qWarning("%s", e.what());
    // Both connections are unnamed and closed first so no open handle holds the partial file while
    // it is removed.
    SetLibraryFile(QString());  // closed, so what it made can go
    if (!existed) RemoveUnfinishedFile(fileName);
    core::ShowPlainMessage(QStringLiteral("The library \"%1\" could not be created.\n\n%2").arg(fileName, e.Message()));
    return false;
  }
}

OpenResult Databases::ConnectLibrary() {
  const QString fileName = LibraryFile();
  // A missing file yields Missing with no message and nothing made.
  if (!QFileInfo(fileName).isFile()) return OpenResult::Missing;
  try {
    ACRDatabase1.Connect();
    ACRDatabase2.Connect();
  } catch (const DbError& e) {
    qWarning("%s", e.what());
    if (e.Kind() == ErrorKind::InUse) {
      core::ShowPlainMessage(QStringLiteral("The library \"%1\" is in use by another program.").arg(fileName));
      return OpenResult::InUse;
    }
    // Recover is handed the Master connection with both library layouts and also connects Songs
    // itself.
    if (e.Kind() == ErrorKind::NotADatabase) return Recover(ACRDatabase1, {&SongsTableDef(), &MasterTableDef()});
    if (e.Kind() == ErrorKind::NewerLayout) {
      TellNewerLayout(fileName);
    } else {
      TellOpenFailure(fileName, e);
    }
    return OpenResult::Failed;
  }
  // Cleared before the checks so the "020" notice can appear once across both tables, and cleared
  // again after so the next library shows it afresh; the && skips Master when Songs fails.
  migrationShown_ = false;
  const bool usable = CheckFields(ACRDatabase2, ACRTable2) && CheckFields(ACRDatabase1, ACRTable1);
  migrationShown_ = false;
  return usable ? OpenResult::Ready : OpenResult::Failed;
}

void Databases::OpenLibraryTables() {
  for (Table* table : {&ACRTable1, &ACRTable2}) {
    // A table the file lacks is created instead of failing on Open; an existing one is left as
    // stored.
    if (!table->Exists()) table->CreateTable();
  }
  // An order chosen before (the stored "Library Order") stays; only a table
  // without one gets the default.
  if (ACRTable1.IndexName().isEmpty()) ACRTable1.SetIndexName(QString::fromLatin1(kMasterDefaultIndex));
  if (ACRTable2.IndexName().isEmpty()) ACRTable2.SetIndexName(QString::fromLatin1(kSongsDefaultIndex));
  ACRTable1.Open();
  ACRTable2.Open();
}

bool Databases::CheckFields(Connection& d, Table& t) {
  // An unnamed connection, or one named "-", passes with nothing checked.
  if (d.FileName().isEmpty() || d.FileName() == QLatin1String("-")) return true;
  try {
    if (!d.Connected()) d.Connect();
    // A newer file is refused before any table is made or any version written.
    if (d.LayoutVersion() > kLayoutVersion) {
      TellNewerLayout(d.FileName());
      return false;
    }
    if (!d.TableExists(t.TableName())) {
      t.CreateTable();
    } else {
      const platform::db::LayoutCheck check = d.CheckLayout(t.Definition());
      // Only fields defined here but missing from the file count; the confirmation runs at most
      // once while migrationShown_ stays true.
      if (!check.addedFields.isEmpty() && !migrationShown_) {
        core::DoConfirm(QStringLiteral("020"), core::kConfirmOk);
        migrationShown_ = true;  // once per library, not once per table
      }
    }
    // Older files are stamped up only after their table passed; an equal version is not rewritten.
    if (d.LayoutVersion() < kLayoutVersion) d.SetLayoutVersion(kLayoutVersion);
    return true;
  } catch (const DbError& e) {
    qWarning("%s", e.what());
    TellOpenFailure(d.FileName(), e);
    return false;
  }
}

// A file that is no database (or a damaged one) is kept under a backup name
// and a new file takes its place; nothing is deleted.
OpenResult Databases::Recover(Connection& db, const std::vector<const TableDef*>& tables) {
  const QString fileName = db.FileName();
  const QString backup = BackupFileName(fileName);
  // The original is renamed, never deleted; if the rename fails nothing is created and the file
  // stays as found.
  if (!QFile::rename(fileName, backup)) {
    core::ShowPlainMessage(
        QStringLiteral("The database \"%1\" could not be read and could not be moved aside; it was left as it is.")
            .arg(fileName));
    return OpenResult::Failed;
  }
  try {
    db.CreateDatabase();
    db.Connect();
    for (const TableDef* def : tables) {
      if (!db.TableExists(def->name)) db.CreateTable(*def);
    }
    db.SetLayoutVersion(kLayoutVersion);
    // When the library is rebuilt, Songs shares the new file and must connect too.
    if (&db == &ACRDatabase1) ACRDatabase2.Connect();
  } catch (const DbError& e) {
    qWarning("%s", e.what());
    // A failure after the rename returns Failed without a message; the original stays under the
    // backup name.
    return OpenResult::Failed;
  }
  core::ShowPlainMessage(QStringLiteral("The database \"%1\" could not be read. It was kept as \"%2\" and a new, empty "
                                        "one was made.")
                             .arg(fileName, backup));
  return OpenResult::Replaced;
}

// ---- queue and stations -------------------------------------------------------------------

OpenResult Databases::OpenSideFile(Connection& db, Table& table, const QString& fileName, const char* defaultIndex) {
  // Stays Ready unless Recover replaced the file, so the caller still learns of Replaced after the
  // table opened.
  OpenResult result = OpenResult::Ready;
  try {
    table.Close();
    db.Disconnect();
    db.SetFileName(fileName);
    // Unlike the library, which reports Missing, a missing side file is created here.
    if (!QFileInfo(fileName).isFile()) db.CreateDatabase();
    try {
      db.Connect();
    } catch (const DbError& e) {
      // Only NotADatabase is handled here; InUse, NewerLayout and the rest go to the outer catch
      // and its messages.
      if (e.Kind() != ErrorKind::NotADatabase) throw;
      result = Recover(db, {&table.Definition()});
      if (result == OpenResult::Failed) return result;
    }
    if (!CheckFields(db, table)) return OpenResult::Failed;
    // Side tables always open in their default order, whatever was set before.
    table.SetIndexName(QString::fromLatin1(defaultIndex));
    table.Open();
  } catch (const DbError& e) {
    qWarning("%s", e.what());
    if (e.Kind() == ErrorKind::InUse) {
      core::ShowPlainMessage(QStringLiteral("The database \"%1\" is in use by another program.").arg(fileName));
      return OpenResult::InUse;
    }
    if (e.Kind() == ErrorKind::NewerLayout) {
      TellNewerLayout(fileName);
    } else {
      TellOpenFailure(fileName, e);
    }
    return OpenResult::Failed;
  }
  return result;
}

OpenResult Databases::OpenQueue() {
  return OpenSideFile(ACRDatabase3, ACRTable3, QueueFileName(), kPlaylistDefaultIndex);
}

OpenResult Databases::OpenRadio(bool* empty) {
  const OpenResult result = OpenSideFile(ACRDatabase4, ACRTable4, RadioFileName(), kRadioDefaultIndex);
  // A table that did not open is reported as not empty.
  if (empty) *empty = ACRTable4.Active() && ACRTable4.IsEmpty();
  return result;
}

void Databases::CloseQueue() {
  try {
    // Rows are removed only while connected; an error while emptying is logged and the close still
    // runs.
    if (ACRDatabase3.Connected()) ACRTable3.EmptyTable();
  } catch (const DbError& e) {
    qWarning("%s", e.what());
  }
  ACRTable3.Close();
  ACRDatabase3.Disconnect();
}

void Databases::CloseAll() {
  // The queue is emptied before its connection goes; Songs is dropped before Master, as in
  // SetLibraryFile.
  CloseQueue();
  for (Table* table : {&ACRTable1, &ACRTable2, &ACRTable4}) table->Close();
  ACRDatabase2.Disconnect();
  ACRDatabase1.Disconnect();
  ACRDatabase4.Disconnect();
}

}  // namespace ui
