#pragma once
// New names for an album's picture files when the album (or its artist) is
// renamed: "Old Album - front.jpg" becomes "New Album - front.jpg". Only the
// name is generated; the existing file keeps its exact path as the source.

#include <QString>
#include <optional>

namespace ui::tag_editor {

// The new name of the picture file Name (no folder) in Folder (kept exactly,
// ending in "/"), with OldAlbum replaced by NewAlbum and then OldArtist by
// NewArtist. Each value is cleaned as one file-name component, and only
// whole parts of the name are replaced (a part is bounded by the name's ends,
// blanks, "-", "_" and "."), ignoring case; "folder.jpg" and
// "albumartsmall.jpg" keep their names. The result is one component, never
// empty, "." or "..", and fits the file system's limits beside Folder.
// No name when nothing changes.
std::optional<QString> RenamedAlbumArtName(const QString& folder, const QString& name, const QString& oldAlbum,
                                           const QString& oldArtist, const QString& newAlbum, const QString& newArtist);

}  // namespace ui::tag_editor
