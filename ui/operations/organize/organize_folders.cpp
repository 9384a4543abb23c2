/*
 * Decides what becomes of an album folder's leftovers. SurveyFolder walks a folder once, without
 * following links, to learn whether an audio file lies at any depth and how many entries sit
 * directly in it. MoveFolderRest and PlanAlbumFolderRemoval both act on that survey: the first
 * moves the rest of an organized album's old folder into its new one, the second chooses between
 * trashing the whole folder and only its pictures. Any failure while walking reads as holding
 * audio, so a folder that cannot be fully read is never moved or trashed whole.
 */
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
  // Listed extensions run from 2 to 5 characters with the dot (".mp3" is 4, ".flac" 5), so a
  // longer extension, or none, is rejected before the case-insensitive list lookup.
  if (ext.size() < 2 || ext.size() > 5) return false;
  return FolderAudioExtensions().contains(QString::fromLatin1(ext.data(), qsizetype(ext.size())), Qt::CaseInsensitive);
}

}  // namespace

bool FolderHoldsAudio(const QString& folder) { return SurveyFolder(folder).holdsAudio; }

FolderSurvey SurveyFolder(const QString& folder) {
  FolderSurvey survey;
  if (folder.isEmpty()) return survey;
  const fs::path root(core::EncodeFileName(core::StripTrailingDelimiter(folder)).toStdString());
  std::error_code error;
  // symlink_status does not follow a link, so a link to a folder counts as missing and yields no
  // audio and no entries.
  if (!fs::is_directory(fs::symlink_status(root, error))) return survey;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
  // A folder that cannot be read to the end counts as holding audio.
  survey.holdsAudio = true;
  if (error) return survey;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return survey;
    std::error_code kind;
    const fs::file_status status = it->symlink_status(kind);
    if (kind) return survey;
    if (!fs::is_directory(status) && isAudioName(it->path().filename())) return survey;
    // Depth 0 counts only entries directly in the folder, folders and links included; deeper
    // entries are looked at for audio only.
    if (it.depth() == 0) ++survey.entries;
  }
  // When a failing increment also ends the loop, the error is still set here and the result stays
  // true; a clean end gives false.
  survey.holdsAudio = bool(error);
  return survey;
}

bool FolderHasNoEntries(const QString& folder) {
  if (folder.isEmpty()) return false;
  std::error_code error;
  fs::directory_iterator it(core::EncodeFileName(core::StripTrailingDelimiter(folder)).toStdString(), error);
  // A missing folder counts as empty; any other failure, such as a plain file or an unreadable
  // folder, gives false.
  if (error) return error == std::errc::no_such_file_or_directory;
  return it == fs::directory_iterator();
}

bool MoveFolderRest(const QString& oldFolder, const QString& newFolder, bool organized) {
  if (!organized || oldFolder.isEmpty() || newFolder.isEmpty()) return false;
  // The new folder inside the old one would move into itself.
  if (PathIsUnder(newFolder, oldFolder)) return false;
  const FolderSurvey survey = SurveyFolder(oldFolder);
  if (survey.holdsAudio) return false;
  // The songs took every entry along: nothing is left to move.
  if (survey.entries == 0) return true;
  const QString from = core::AddTrailingDelimiter(oldFolder);
  const QString into = core::AddTrailingDelimiter(newFolder);
  // Both paths end in "*", so the shell move is asked for every entry of the old folder; an
  // aborted move leaves the result false.
  if (core::ShellMoveAborted(from + u'*', into + u'*')) return false;
  // Anything the move left behind keeps the old folder from counting as empty.
  return core::CountFolderEntries(from, 2) <= 2;  // only "." and ".." left
}

AlbumFolderRemoval PlanAlbumFolderRemoval(const AlbumRow& album) {
  AlbumFolderRemoval plan;
  plan.folder = album.Directory();
  if (plan.folder.isEmpty()) return plan;
  // A folder that is not organized, or that still holds audio, keeps this default and only its
  // pictures go.
  plan.action = AlbumFolderRemoval::Action::TrashPictures;
  // A shared folder is not walked: only the album's pictures go.
  if (album.Organized()) {
    const FolderSurvey survey = SurveyFolder(plan.folder);
    // With 5 direct entries the folder is trashed without asking (5 + 2 = 7); with 6 it reaches 8
    // and the user is asked first.
    if (!survey.holdsAudio) {
      plan.action = AlbumFolderRemoval::Action::TrashFolder;
      // Few entries: fewer than 8 with "." and "..".
      plan.ask = survey.entries + 2 >= 8;
    }
  }
  // Pictures are listed for TrashPictures and also when the user will be asked, so a No can still
  // remove the album's art.
  if (plan.action == AlbumFolderRemoval::Action::TrashPictures || plan.ask) {
    plan.pictures = core::SearchAlbumArtFiles(true, true, true, core::AddTrailingDelimiter(plan.folder), album.Artist(),
                                              album.Album(), album.Years());
  }
  return plan;
}

}  // namespace ui::organize
