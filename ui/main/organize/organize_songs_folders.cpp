// What follows an album's songs into their new folder once all of them
// arrived: the album's picture files, what is left in its old folder (which
// then goes to the Trash), and the folder pictures.

#include <sys/stat.h>

#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_files.h"
#include "ui/main/album_art/folder_picture_settings.h"
#include "ui/main/album_art/folder_pictures.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/organize/organize_folders.h"

namespace ui {

namespace {

// True only when stat succeeds and finds a regular file, so a missing path or a folder of that
// name gives false; the path is passed through the native name encoding first.
bool FileThere(const QString& path) {
  struct stat st {};
  return ::stat(core::EncodeFileName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Returns how many pictures arrived in the target folder; OrganizeOneAlbum makes folder pictures
// only when this is above zero or the target folder existed before. Each picture that did not
// arrive is named in OrganizeNotDone.
int TForm1::CarryAlbumPictures(const QString& directory, const QString& folder, bool organized, const QString& artist,
                               const QString& album, const QString& years, bool copy) {
  // A folder the songs left empty needs no search.
  if (organize::FolderHasNoEntries(directory)) return 0;
  const QStringList pictures = core::SearchAlbumArtFiles(!organized, true, true, directory, artist, album, years);
  if (pictures.isEmpty()) return 0;
  QList<bool> results;
  if (copy) {
    core::ShellCopyFiles(pictures, folder, &results);
  } else {
    core::ShellMoveFiles(pictures, folder, &results);
  }
  int arrived = 0;
  for (int i = 0; i < pictures.size(); ++i) {
    // The results list may be shorter than the picture list, and a picture with no result counts
    // as not arrived: with three pictures and results {true, false}, one arrived and the second
    // and third are named.
    if (i < results.size() && results.at(i)) {
      ++arrived;
      continue;
    }
    // The reason tells a file already at the target name apart from any other failure.
    const QString there = folder + core::ExtractCleanName(pictures.at(i));
    OrganizeNotDone << core::ShownFileName(pictures.at(i)) + QStringLiteral(": ") +
                           (FileThere(there) ? QStringLiteral("a picture of that name is kept there")
                                             : QStringLiteral("the picture could not follow"));
  }
  return arrived;
}

bool TForm1::MoveFolderRest(const QString& OldFolder, const QString& NewFolder, bool Organized) {
  return organize::MoveFolderRest(OldFolder, NewFolder, Organized);
}

void TForm1::MakeFolderPictures(const QString& Folder) {
  const platform::db::Table& albums = Data.ACRTable1;
  // Needs a current album row: with the table closed or no record, no folder pictures are made.
  if (!albums.Active() || albums.RecNo() <= 0) return;
  MakeFolderPicturesFor(Folder, albums.AsString(QStringLiteral("artist")), albums.AsString(QStringLiteral("album")),
                        albums.AsString(QStringLiteral("years")));
}

void TForm1::MakeFolderPicturesFor(const QString& folder, const QString& artist, const QString& album,
                                   const QString& years) {
  const QString dir = core::AddTrailingDelimiter(folder);
  const QString folderPicture = dir + QLatin1String(album_art::kFolderPictureName);
  const QString smallPicture = dir + QLatin1String(album_art::kSmallPictureName);
  // Both folder pictures are there already, so nothing is searched or written.
  if (FileThere(folderPicture) && FileThere(smallPicture)) return;
  const QStringList found = core::SearchAlbumArtFiles(false, false, true, dir, artist, album, years);
  if (found.isEmpty()) return;
  // Only the first picture found is used as the source.
  QString picture = found.first();
  // A GIF is not made into the folder pictures.
  if (!core::FixImageExtension(picture) || core::ExtractLowerExt(picture) == QLatin1String(".gif")) return;

  const album_art::FolderPictureSizes sizes = album_art::FolderPictureSettings(LMDIniCtrl1);
  // Each failure text is appended to the folder's shown name.
  for (const QString& failure : album_art::WriteFolderPictures(dir, picture, sizes))
    OrganizeNotDone << core::ShownFileName(dir) + failure;
}

}  // namespace ui
