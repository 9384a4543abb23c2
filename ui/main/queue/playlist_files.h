#pragma once
// Playlist files on disk: opening one into a list of songs, saving the queue,
// adding songs to an existing file. No widgets here: the queue commands of
// the window call these and ask their questions around them.
//
// Opening reads the whole file first and changes nothing, so the window can
// ask whether to save the old queue ("009") before it empties it, and can
// still give up with the old queue intact. Saving and adding write a
// temporary file in the playlist's folder and rename it over the old one: a
// failure leaves the old file as it was, and the caller is told.
//
// The window's use:
//  Open:   ReadPlaylistFile; NotPlaylist/Unreadable -> a message, nothing
//          changes; else ask "009" (a cancel keeps the old queue), fill the
//          queue from Files, PlaylistSkipRecord::NoteOpened, and one notice
//          when Skipped > 0.
//  Save:   when SaveNeedsQuestion(target) ask first (No keeps the file);
//          SavePlaylistFile; Written -> PlaylistChanged := False, Playlist :=
//          target, NoteSaved; Failed -> tell the user, keep both.
//  Add to file: AddToPlaylistFile with the selected songs' rows.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/playlist_formats.h"

namespace ui {

enum class PlaylistReadStatus {
  Read,         // Files and Skipped are filled
  Unreadable,   // missing, not a regular file, or a read error
  NotPlaylist,  // the bytes hold a NUL: nothing is taken from it
};

struct PlaylistReadResult {
  PlaylistReadStatus status = PlaylistReadStatus::Unreadable;
  QStringList files;  // the playable files, in playlist order
  int skipped = 0;    // entries that name no playable file (missing, address, other kind)
};

// Reads Path and resolves its entries (core::ResolvePlaylistEntry). Only a
// regular file is opened, never a FIFO, a device or a folder.
PlaylistReadResult ReadPlaylistFile(const QString& path);

enum class PlaylistWriteStatus {
  Written,
  NoPlaylistName,  // the name has no playlist extension: nothing written
  Failed,          // the old file, if any, is unchanged
};

// Rows written as a whole new file in the format of Path's extension.
PlaylistWriteStatus SavePlaylistFile(const QString& path, const QList<core::PlaylistRow>& rows);

// The backup "Add to file" makes first: Path with its extension replaced by ".bak".
QString PlaylistBackupName(const QString& path);

// Copies Path byte for byte to its backup (an old backup is replaced), then
// rewrites Path with Rows added in its own format (core::AppendToPlaylist).
// Failed when Path cannot be read or holds a NUL, when the backup cannot be
// written, or when the new file cannot be written; Path is unchanged then.
PlaylistWriteStatus AddToPlaylistFile(const QString& path, const QList<core::PlaylistRow>& rows);

// Which opened playlists had entries that were skipped. Saving the queue back
// over such a file would drop those entries for good (a drive unmounted for a
// moment is enough), so the window asks first when SaveNeedsQuestion is true.
// Main thread only.
class PlaylistSkipRecord {
 public:
  // After the queue was filled from Path; Skipped from its PlaylistReadResult.
  void NoteOpened(const QString& path, int skipped);
  // After the queue was written to Path: it now holds every row.
  void NoteSaved(const QString& path);
  bool SaveNeedsQuestion(const QString& path) const;

 private:
  QSet<QString> skippedFiles_;
};

}  // namespace ui
