#pragma once
// Names that differ only in letter case. A file system that ignores case
// (FAT, a Windows share) finds "Band/Gold/1 One.mp3" where the folder holds
// "band/gold/1 one.mp3": one entry under two spellings, where a file system
// that keeps case has two names.

#include <QString>

namespace core {

// Target is Source's own entry spelled with other letter case: the two
// paths differ only in case, both find a file, and wherever they differ
// the folder on Source's way holds Source's spelling and not Target's.
bool IsSameEntryInOtherCase(const QString& source, const QString& target);
// Gives Source's entry the spelling of Target's last name (Source's folders
// keep theirs), through a temporary name in its folder. 0 or the system's
// error; Source is as it was when it fails.
int RenameLetterCase(const QString& source, const QString& target);

}  // namespace core
