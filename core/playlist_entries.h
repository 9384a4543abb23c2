#pragma once
// Finding the file a playlist entry names. Playlists come from elsewhere
// (other programs, other machines, Windows drives), so an entry is tried in a
// few places; only an existing regular file with a playable audio extension
// counts. Nothing here opens a file: entries are only looked up with stat, so
// a FIFO, a device or a folder named by an entry is never opened.

#include <QString>

#include "core/playlist_formats.h"

namespace core {

// Path names an existing regular file (links followed) with a playable audio
// extension (core::IsAudioFile). The extension is checked first, so other
// names never reach the file system.
bool IsPlayableRegularFile(const QString& path);

// The playable file Entry names, or empty when none. Entry is one entry as
// PlaylistEntries gives it; PlaylistFile is the playlist it came from.
//  - "file://" addresses (this machine only) are decoded first, a Windows
//    drive address ("file:///C:/...") included; other addresses ("http://",
//    "mms://"...) name no file and touch nothing.
//  - An absolute name is tried as it stands, a relative one against the
//    playlist's folder (".." allowed), then the playlist's folder + the name
//    alone. A name holding "\" that is not found is tried again with "\" as
//    the folder separator.
//  - A drive-letter name ("D:\Music\a.mp3"): "\" as "/", the drive dropped,
//    then as an absolute name, against the playlist's folder, then the
//    playlist's folder + the name alone.
// The working directory and the program's folder are never tried.
QString ResolvePlaylistEntry(const QString& entry, const QString& playlistFile);

// One line of a playlist of Format to the playable file it names, or empty
// when it names none (headers, comments, other keys, missing files).
QString PlaylistLineToFileName(const QString& line, PlaylistFormat format, const QString& playlistFile);

}  // namespace core
