#pragma once
// Copy, move, delete and recycle for songs, pictures and folders.
//
// Rules every routine here keeps:
//  - two paths are the same file when they have the same identity (device and
//    inode) or exactly the same text; "a.jpg" and "A.JPG" are two files on a
//    case-sensitive file system;
//  - a copy never touches its source, is written to a temporary name in the
//    target folder and renamed into place, and never replaces an existing
//    file unless the caller passes ExistingTarget::Replace; even then a
//    read-only target is left alone (its protection is not cleared behind the
//    user's back);
//  - a move renames, or copies and removes the source across file systems;
//    a copy takes the file's mode, modification time and extended
//    attributes, and a file placed without some of its user.* attributes
//    (the target cannot hold them) is named to the AttributeLosses open;
//  - recycling goes to the freedesktop Trash of the user (core/trash.h), never
//    to a folder another user could read or change;
//  - a list operation reports every item and fails when any item failed.
// Errors are caught here and reported through the result. Main thread only;
// long copies process pending messages between blocks.

#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// What a copy or move does when the target exists already. Replace is for
// callers that showed the user the existing files first (organize's preview).
enum class ExistingTarget { Keep, Replace };

// The same text, or two names of one file: a hard link, a link, or a case
// variant on a file system that ignores case (IsSameEntryInOtherCase).
bool SameFile(const QString& a, const QString& b);

// ---- attributes ------------------------------------------------------------------
// The file exists and its owner may not write it.
bool IsReadOnlyFile(const QString& path);
// Gives the owner write permission back; false only when the file still
// exists and is still read-only.
bool ClearReadOnly(const QString& path);
// Linux has no archive bit: nothing to do, always true.
bool ClearArchiveAttribute(const QString& path);

// ---- single files ------------------------------------------------------------------------
// Deletes an existing file (a link itself, never a folder), read-only or not;
// its name leaves the folder-listing cache. True when nothing is left at Path.
// A read-only file that could not be removed keeps its mode.
bool RemoveFile(const QString& path);
// Copies Source's bytes, permissions and modification time to Target, making
// Target's folder when missing. False when both are the same file, when the
// source is not a readable file, or when Target exists and may not be replaced.
bool CopyFileData(const QString& source, const QString& target, ExistingTarget existing = ExistingTarget::Keep);
// Moves a file: false when both are the same file (nothing is touched); else
// MoveFileChecked. True when the source is gone and the target is there; the
// folder-listing cache loses the source and gains the target. A move whose
// source cannot be removed leaves no copy at the target.
bool MoveFileByCopy(const QString& source, const QString& target, ExistingTarget existing = ExistingTarget::Keep);

// ---- single files, with the reason of a failure ---------------------------------------------
// The same moves and copies for callers that must tell the user why an item
// failed (organize, copy). Every routine leaves each file whole at its old
// place or its new one, and no temporary file behind.
enum class FileOutcome {
  Done,             // the file is at its target
  AlreadyThere,     // source and target are the same file: nothing to do, counts as done
  Clash,            // another file holds the target name and may not be replaced
  SourceGone,       // the source does not exist (or is not a plain file)
  ReadOnly,         // a folder, file or file system refused to be written or changed
  DiskFull,         // no room left on the target's file system
  NameRefused,      // the target's file system refuses the name (a FAT drive and "¿")
  FolderNotMade,    // the target's folder cannot be made: a file holds the name of it or of a folder above it
  OtherFileSystem,  // RenameFileChecked only: source and target lie on two file systems
  Failed,           // any other error
};
struct FileResult {
  FileOutcome outcome = FileOutcome::Failed;
  int error = 0;  // the system's errno behind the outcome; 0 when none
  bool ok() const { return outcome == FileOutcome::Done || outcome == FileOutcome::AlreadyThere; }
};
// A few words for the user ("disk full", "read-only" ...), English.
QString FileOutcomeText(FileOutcome outcome);

// When a copy is forced to disk: EachFile syncs every copied file before it
// takes its name; Later leaves that to one SyncFileSystemOf call for a batch
// (before any source of the batch is removed).
enum class SyncMode { EachFile, Later };

// Copies Source to Target through a temporary name in Target's folder (made
// when missing); with Replace an existing writable file is replaced
// atomically, with Keep it gives Clash. Source is never touched.
FileResult CopyFileChecked(const QString& source, const QString& target, ExistingTarget existing = ExistingTarget::Keep,
                           SyncMode sync = SyncMode::EachFile);
// Renames Source to Target (making Target's folder); OtherFileSystem, with
// nothing touched, when the two lie on different file systems. A Target that
// is Source itself under other letter case (a FAT drive) gives Source's
// entry that spelling. A Source that
// is a symbolic link moves as a link that still leads to its file (on any
// file system): an absolute link as it is, a relative one written anew from
// its new folder; never a link that leads nowhere.
FileResult RenameFileChecked(const QString& source, const QString& target,
                             ExistingTarget existing = ExistingTarget::Keep);

// A copy of Source made beside Target under a hidden temporary name, not yet
// in its place; the file at Target is untouched until it is put there.
struct StagedCopy {
  QString source;
  QString target;
  QString temporary;
  ExistingTarget existing = ExistingTarget::Keep;
  bool attributesLost = false;  // some user.* attribute could not go with the copy
};
// The first half of CopyFileChecked: the same checks, then the copy under its
// temporary name (AlreadyThere, with nothing staged, when both are one file).
FileResult StageCopy(const QString& source, const QString& target, ExistingTarget existing, SyncMode sync,
                     StagedCopy& staged);
// Puts a staged copy at its target, replacing the file there only with
// Replace; the temporary file never stays behind.
FileResult PlaceStagedCopy(const StagedCopy& staged);
// Removes a staged copy that is not wanted any more.
void DropStagedCopy(const StagedCopy& staged);
// The second half of a move by copy: the staged copy takes the target's name,
// then Source is removed. A file the copy replaced stays aside until Source
// is gone and only then goes; when Source cannot be removed the copy is
// taken back and that file returns to its name, so every file ends at its
// old place and the reason is given.
FileResult FinishMoveByCopy(const StagedCopy& staged);
// A whole move: a rename, or across file systems a check that Source may be
// removed, a copy synced to disk, then FinishMoveByCopy.
FileResult MoveFileChecked(const QString& source, const QString& target,
                           ExistingTarget existing = ExistingTarget::Keep);
// Source may be removed, judged as unlink will judge it with this process's
// effective ids: its folder can be written and searched on a writable file
// system; in a sticky folder, the file or the folder is ours, or we may act
// for any owner; neither file nor folder is immutable or append-only.
FileResult CheckRemovable(const QString& source);
// Flushes the file system that holds Path (syncfs); false when it failed.
bool SyncFileSystemOf(const QString& path);
// A file can be made in Folder (made first when missing, as a move into it
// would): a temporary file is made there and removed; the reason when not.
FileResult CheckWritableFolder(const QString& folder);

// ---- lists -----------------------------------------------------------------------------------
// CopyFileData / MoveFileByCopy of Sources[i] to Targets[i] for every index of
// Targets (a missing source fails its item), processing pending messages after
// each. True when every item succeeded (and for an empty list); Results, when
// given, receives one result per target.
bool CopyFileList(const QStringList& sources, const QStringList& targets,
                  ExistingTarget existing = ExistingTarget::Keep, QList<bool>* results = nullptr);
bool MoveFileList(const QStringList& sources, const QStringList& targets,
                  ExistingTarget existing = ExistingTarget::Keep, QList<bool>* results = nullptr);

// ---- the Trash -------------------------------------------------------------------------------
// (core/trash.h says which Trash takes what, and what is refused.)
// True at once when Folder does not exist; else the folder goes to the Trash.
// No question is asked: the Trash can give it back. When the Trash refuses
// it, the folder stays where it was and Why (when given) says why.
bool RecycleFolder(const QString& folder, QString* why = nullptr);
// A file or folder to the Trash, then pending messages are processed in full;
// the path leaves the folder-listing cache. True when nothing is left at Path
// (it was not there or is in the Trash now); else it stays, Why saying why.
bool RecyclePath(const QString& path, QString* why = nullptr);

// ---- moves and copies of files and folders -----------------------------------------------------
// Moves a file or folder to Target, making missing parent folders; false when
// both are the same, when Target exists (it is never replaced) or when the
// move fails. The cache loses the source and gains the target.
bool ShellMovePath(const QString& source, const QString& target);
// Moves (copies) every listed file or folder into Folder, made when missing,
// keeping its name; an existing entry of that name is never replaced (that
// item fails). True when every item succeeded; nothing happens for an empty
// list. Results, when given, receives one result per file.
bool ShellMoveFiles(const QStringList& files, const QString& folder, QList<bool>* results = nullptr);
bool ShellCopyFiles(const QStringList& files, const QString& folder, QList<bool>* results = nullptr);
// A move as ShellMovePath; Source may end in a pattern ("/old/*.*"), which
// moves every matching entry of its folder into Target's folder (Target may
// end in a pattern too), merging folders that exist on both sides. Returns
// true when some part was not moved (the counterpart of an aborted move).
bool ShellMoveAborted(const QString& source, const QString& target);

// ---- folders ----------------------------------------------------------------------------------------
// Deletes files directly in Folder, never sub-folders and never ".exe" or
// ".txt" files: Mode 1 only pictures, Mode 2 only playable audio, any other
// Mode every file. True when every file it meant to delete is gone.
bool DeleteFolderFiles(const QString& folder, int mode);

// ---- other programs --------------------------------------------------------------------------------
// Starts Program with Arguments (one argument each, never through a shell) in
// a process group of its own and processes pending messages until it ends or
// the application closes down. False when it cannot be started or did not
// exit with status 0.
bool RunHiddenAndWait(const QString& program, const QStringList& arguments);
// Linux needs no registration of component libraries: does nothing.
void RegisterServerDll(const QString& dllPath);

// ---- relocation (switched off) ------------------------------------------------------------------------
// Both return Path unchanged; callers may use Path directly.
QString RelocateMissingFile(const QString& path);
QString RelocateMissingFolder(const QString& path);

}  // namespace core
