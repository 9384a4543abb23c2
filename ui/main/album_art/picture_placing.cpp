/*
 * Puts picture files into an album's folder under the album's picture names and reports each
 * outcome as a PlaceResult whose why text is meant for the user. PlaceFrontPicture calls
 * FrontPictures twice. The first call refuses the placing when any existing front picture is
 * read-only. The second call comes after the new picture is in the folder, and sends the old ones
 * to the Trash. RenamePicture renames a file inside its own folder, and SavePastedPicture encodes
 * an in-memory image as JPEG and writes it. Every failure sets why and returns at once, leaving ok
 * false.
 */
#include "ui/main/album_art/picture_placing.h"

#include <cstdlib>

#include "core/file_operations.h"
#include "core/folder_cache.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_files.h"
#include "core/templates.h"
#include "platform/image/image_codec.h"
#include "ui/main/album_art/folder_pictures.h"

namespace ui::album_art {

namespace {

// Appends a slash only when it is missing, so joining a folder and an entry name never doubles it.
QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// Turns a failed file operation's outcome into the text stored in why.
QString Failure(const core::FileResult& result) { return core::FileOutcomeText(result.outcome); }

}  // namespace

QStringList FrontPictures(const QString& folder, const QString& album) {
  // Entries must be the front name, a dot, then an extension with no further dot. With front name
  // N, both N.jpg and n.PNG match, but N.jpg.bak and a bare "N." do not.
  const QString stem = PictureFileName(album, PictureRole::Front, QString()) + u'.';
  QStringList found;
  for (const QString& entry : core::FolderEntryNames(folder)) {
    if (entry.size() > stem.size() && entry.startsWith(stem, Qt::CaseInsensitive) &&
        entry.indexOf(u'.', stem.size()) < 0 && core::IsRegularFilePath(WithSlash(folder) + entry))
      found << WithSlash(folder) + entry;
  }
  return found;
}

PlaceResult PlaceFrontPicture(const QString& folder, const QString& album, const QString& chosen) {
  PlaceResult result;
  // The type is detected only for bytes that decode, and is 0 otherwise; std::abs keeps only the
  // magnitude of what the detector returns.
  const int type = platform::image::ImageFileDecodes(chosen) ? std::abs(core::DetectImageType(chosen)) : 0;
  if (type == core::kPictureNone) {
    result.why = QStringLiteral("the file holds no picture");
    return result;
  }
  if (folder.isEmpty() || !core::IsFolderPath(folder)) {
    result.why = QStringLiteral("the album's folder is not there");
    return result;
  }
  const QString extension = platform::image::ImageTypeExtension(platform::image::ImageType(type));
  // The chosen name is passed on with its extension replaced by the one matching its content, so a
  // PNG named .jpg gets a .png target.
  result.target = FrontPictureTarget(folder, album, core::ReplaceExtension(chosen, extension));
  if (result.target.isEmpty()) {
    result.why = QStringLiteral("no name could be made for it");
    return result;
  }
  // A read-only front picture is the user's to keep: nothing is changed.
  for (const QString& old : FrontPictures(folder, album)) {
    if (!core::IsReadOnlyFile(old)) continue;
    // Target now names the read-only picture that blocked the placing, and ok stays false.
    result.target = old;
    result.why = QStringLiteral("read-only, not replaced");
    return result;
  }
  // The picture first arrives in the folder under a temporary name, so no old picture is touched
  // until it is there.
  const QString incoming = IncomingPictureName(folder, extension);
  const core::FileResult brought = core::MoveFileChecked(chosen, incoming);
  if (!brought.ok()) {
    result.why = Failure(brought);
    return result;
  }
  for (const QString& old : FrontPictures(folder, album)) {
    QString why;
    // The incoming file is skipped because its name may itself match the front stem. If recycling
    // fails, it is removed, and the chosen file is gone, since it was moved rather than copied.
    if (old == incoming || core::RecyclePath(old, &why)) continue;
    core::RemoveFile(incoming);
    result.why = QStringLiteral("the old picture could not go to the Trash: ") + why;
    return result;
  }
  // Only after the old pictures are gone does the incoming file take the target name; if that
  // fails, it is removed as well.
  const core::FileResult named = core::RenameFileChecked(incoming, result.target);
  if (!named.ok()) {
    core::RemoveFile(incoming);
    result.why = Failure(named);
    return result;
  }
  result.ok = true;
  return result;
}

PlaceResult RenamePicture(const QString& file, const QString& album, PictureRole role) {
  PlaceResult result;
  // The target stays in the file's own folder and keeps the file's extension in lower case.
  result.target = PictureTarget(core::ExtractCleanPath(file), album, role, core::ExtractLowerExt(file));
  if (result.target.isEmpty()) {
    result.why = QStringLiteral("no name could be made for it");
    return result;
  }
  // A file already under its target name counts as success without touching the disk.
  if (result.target == file) {
    result.ok = true;
    return result;
  }
  const core::FileResult moved = core::RenameFileChecked(file, result.target);
  result.ok = moved.ok();
  // A name clash gets its own wording; any other failure uses the outcome's text.
  if (!result.ok)
    result.why = moved.outcome == core::FileOutcome::Clash ? QStringLiteral("a file of that name is there already")
                                                           : Failure(moved);
  return result;
}

PlaceResult SavePastedPicture(const QString& folder, const QString& album, const QImage& picture, int quality) {
  PlaceResult result;
  // A null image, or one of zero width, is refused before the folder is even checked.
  if (picture.isNull() || picture.width() <= 0) {
    result.why = QStringLiteral("the clipboard holds no picture");
    return result;
  }
  if (folder.isEmpty() || !core::IsFolderPath(folder)) {
    result.why = QStringLiteral("the album's folder is not there");
    return result;
  }
  const QString name = core::ApplyFileNameCase(PictureFileName(album, PictureRole::Front, QStringLiteral(".jpg")));
  result.target = core::JoinUnderRoot(folder, {name});
  const QByteArray jpeg = platform::image::EncodeJpeg(picture, quality);
  // An empty target, or an encoding that produced no bytes, stops the save before anything is
  // written.
  if (result.target.isEmpty() || jpeg.isEmpty()) {
    result.why = QStringLiteral("the picture could not be made");
    return result;
  }
  QString error;
  if (!WritePictureFile(result.target, jpeg, &error)) {
    // WritePictureFile's own error text is used when it gave one; otherwise a generic message is
    // used.
    result.why = error.isEmpty() ? QStringLiteral("the picture could not be written") : error;
    return result;
  }
  // The new file is added to the folder cache only after a successful write.
  core::FolderCacheAdd(result.target);
  result.ok = true;
  return result;
}

}  // namespace ui::album_art
