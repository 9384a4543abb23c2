// The picture files of an album whose name changed: found in its folder and
// given names with the new album and artist, each in the folder it is in.

#include <sys/stat.h>

#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_files.h"
#include "core/value_helpers.h"
#include "media/tags/tag_facade.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/tag_editor/album_art_names.h"

namespace ui {

namespace {

// Anything at Path, a dangling link too.
bool EntryExists(const QString& path) {
  struct stat st {};
  return ::lstat(core::EncodeFileName(path).constData(), &st) == 0;
}

}  // namespace

void TForm1::AlbumArtFileList(QStringList& List, const QString& Folder) {
  List.clear();
  const platform::db::Table& albums = Data.ACRTable1;
  if (!albums.Active() || albums.RecNo() <= 0 || Folder.isEmpty()) return;
  const bool shared = !albums.AsBoolean(QStringLiteral("organized"));
  List = core::SearchAlbumArtFiles(shared, false, true, core::AddTrailingDelimiter(Folder),
                                   albums.AsString(QStringLiteral("artist")), albums.AsString(QStringLiteral("album")),
                                   albums.AsString(QStringLiteral("years")));
}

void TForm1::RenameAlbumArtFiles(const QStringList& List, const QString& OldAlbum, const QString& OldArtist) {
  if (!TAGInfo || core::IsEmptyValue(TAGInfo->Filename())) return;
  const core::TTAGRec tag = TAGInfo->TAG();
  for (const QString& file : List) {
    // The source is the file as the folder has it; only the new name is made.
    const QString folder = core::ExtractCleanPath(file);
    const QString name = core::ExtractCleanName(file);
    const std::optional<QString> renamed =
        tag_editor::RenamedAlbumArtName(folder, name, OldAlbum, OldArtist, tag.album, tag.artist);
    if (!renamed || *renamed == name) continue;
    const QString target = folder + *renamed;
    if (renamed->contains(QLatin1Char('/')) || core::ExtractCleanPath(target) != folder) continue;
    if (EntryExists(target)) {
      TagEditNotWritten << core::ShownFileName(file) + QStringLiteral(": not renamed, \"%1\" is there already")
                                                           .arg(core::ShownFileName(*renamed));
      continue;
    }
    if (!core::ShellMovePath(file, target)) {
      TagEditNotWritten << core::ShownFileName(file) +
                               QStringLiteral(": could not be renamed to \"%1\"").arg(core::ShownFileName(*renamed));
    }
  }
}

}  // namespace ui
