#pragma once
// What happens to an album's old folder after organize, and to its folder
// after its songs were deleted with their files.

#include <QString>
#include <QStringList>

#include "ui/operations/organize/organize_rows.h"

namespace ui::organize {

// The audio extensions that keep a folder from moving or going to the Trash,
// lower case with their dot: ".aac" ".aiff" ".ape" ".cda" ".fla" ".flac" ".ogg"
// ".m4a" ".m4b" ".mp3" ".mp4" ".mpc" ".mpp" ".wav" ".wma" ".wv".
const QStringList& FolderAudioExtensions();

// Some file with one of those extensions (ignoring case) lies in Folder or in
// any folder below it; links are not followed. A folder that cannot be read
// to the end counts as holding audio. False for a folder that does not exist.
bool FolderHoldsAudio(const QString& folder);

// One walk of Folder on the calling thread: whether it holds audio (as
// FolderHoldsAudio) and, when it does not, how many entries of any kind lie
// directly in it ("." and ".." not counted). Missing: no audio, no entries.
struct FolderSurvey {
  bool holdsAudio = false;
  int entries = 0;
};
FolderSurvey SurveyFolder(const QString& folder);
// Folder exists and holds no entry at all, or does not exist.
bool FolderHasNoEntries(const QString& folder);

// Moves what is left of an album's old folder into its new one, never
// replacing a file there, and tells whether the old folder is now empty (so
// the caller may send it to the Trash). Nothing moves, and the result is
// false, when Organized is false (the folder is shared), when an audio file
// is left at any depth, or when the new folder is the old one or lies inside
// it. True only when every entry moved.
bool MoveFolderRest(const QString& oldFolder, const QString& newFolder, bool organized);

// What the delete command does with an album's folder once the album's songs
// and their files are gone.
struct AlbumFolderRemoval {
  enum class Action { Nothing, TrashFolder, TrashPictures };
  Action action = Action::Nothing;
  QString folder;        // the album's folder
  bool ask = false;      // TrashFolder: ask first, naming Folder (it holds many entries)
  QStringList pictures;  // TrashPictures, and the fall-back when the user says No
};
// The whole folder goes to the Trash only when the album had it to itself
// (organized) and no audio file is left anywhere below it; otherwise only the
// album's picture files go (the album-art search of a shared folder).
AlbumFolderRemoval PlanAlbumFolderRemoval(const AlbumRow& album);

}  // namespace ui::organize
