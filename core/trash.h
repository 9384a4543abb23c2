#pragma once
// The user's Trash, laid out by freedesktop.org's Trash rules (version 1.0),
// so that file managers and trash-cli list and restore what the program put
// there.
//
// Which Trash takes an entry:
//  - one on the file system (the mount) of the home Trash goes to the home
//    Trash, $XDG_DATA_HOME/Trash (by default ~/.local/share/Trash);
//  - one elsewhere goes to the Trash of its mount's top folder: $top/.Trash/$uid
//    when .Trash is a real folder (no link) with the sticky bit and $uid a
//    real folder of the user's own; else $top/.Trash-$uid when that is a real
//    folder of the user's own with mode 0700, or is made so. files/ and info/
//    inside must be real folders of the user's own as well. Anything else
//    (another user's folder, a link, even one the user made) is refused: the
//    entry would land where someone else can read or change it;
//  - a rename the kernel refuses across mounts (a bind mount of the home's
//    file system) is no trash of that mount: the top folder's Trash is tried.
// The .trashinfo file is made first (O_EXCL, which reserves the name; a
// taken name gets a number), then the entry is renamed into files/. Nothing
// is ever copied: on any refusal the entry stays where it was, with the
// reason.
//
// Paths are native names (core/native_names.h): names that are no UTF-8 go
// through with their bytes, and their Path line is percent-encoded byte by
// byte.

#include <QString>

namespace core {

struct TrashResult {
  bool ok = false;
  QString trashedAs;  // the entry's new path inside the Trash's files/, when ok
  QString why;        // when not ok: why not, a few English words for the user
};

// Moves Path (a file, a folder with everything in it, or a link itself, never
// what it leads to) into the user's Trash.
TrashResult MoveToTrash(const QString& path);

}  // namespace core
