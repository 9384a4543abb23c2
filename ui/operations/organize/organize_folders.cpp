#include "ui/operations/organize/organize_folders.h"

#include <filesystem>
#include <system_error>

#include "core/directory_lookups.h"
#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_files.h"
#include "ui/operations/organize/organize_targets.h"

namespace ui::organize {

namespace fs = std::filesystem;

const QStringList& FolderAudioExtensions() {
  static const QStringList list = {".aac", ".aiff", ".ape", ".cda", ".fla", ".flac", ".ogg", ".m4a",
                                   ".m4b", ".mp3",  ".mp4", ".mpc", ".mpp", ".wav",  ".wma", ".wv"};
  return list;
}

namespace {

bool isAudioName(const fs::path& name) {
  const std::string ext = name.extension().string();
  if (ext.size() < 2 || ext.size() > 5) return false;
  return FolderAudioExtensions().contains(QString::fromLatin1(ext.data(), qsizetype(ext.size())), Qt::CaseInsensitive);
}

}  // namespace

bool FolderHoldsAudio(const QString& folder) {
  if (folder.isEmpty()) return false;
  const fs::path root(core::EncodeFileName(core::StripTrailingDelimiter(folder)).toStdString());
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(root, error))) return false;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
  if (error) return true;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return true;
    std::error_code kind;
    const fs::file_status status = it->symlink_status(kind);
    if (kind) return true;
    if (!fs::is_directory(status) && isAudioName(it->path().filename())) return true;
  }
  return bool(error);
}

bool MoveFolderRest(const QString& oldFolder, const QString& newFolder, bool organized) {
  if (!organized || oldFolder.isEmpty() || newFolder.isEmpty()) return false;
  // The new folder inside the old one would move into itself.
  if (PathIsUnder(newFolder, oldFolder)) return false;
  if (FolderHoldsAudio(oldFolder)) return false;
  const QString from = core::AddTrailingDelimiter(oldFolder);
  const QString into = core::AddTrailingDelimiter(newFolder);
  if (core::ShellMoveAborted(from + u'*', into + u'*')) return false;
  return core::CountFolderEntries(from, 2) <= 2;  // only "." and ".." left
}

AlbumFolderRemoval PlanAlbumFolderRemoval(const AlbumRow& album) {
  AlbumFolderRemoval plan;
  plan.folder = album.Directory();
  if (plan.folder.isEmpty()) return plan;
  if (album.Organized() && !FolderHoldsAudio(plan.folder)) {
    plan.action = AlbumFolderRemoval::Action::TrashFolder;
    plan.ask = !core::FolderHasFewEntries(plan.folder);
  } else {
    plan.action = AlbumFolderRemoval::Action::TrashPictures;
  }
  if (plan.action == AlbumFolderRemoval::Action::TrashPictures || plan.ask) {
    plan.pictures = core::SearchAlbumArtFiles(true, true, true, core::AddTrailingDelimiter(plan.folder), album.Artist(),
                                              album.Album(), album.Years());
  }
  return plan;
}

}  // namespace ui::organize
