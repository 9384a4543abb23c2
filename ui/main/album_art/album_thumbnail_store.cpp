// The current album's stored thumbnail and its folder's two derived
// pictures, made from one picture file of the album.

#include <QPixmap>

#include "core/byte_stream.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_files.h"
#include "core/user_prompts.h"
#include "platform/image/image_codec.h"
#include "ui/main/album_art/folder_picture_settings.h"
#include "ui/main/album_art/folder_pictures.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/album_art/picture_targets.h"

namespace ui {

using platform::db::Table;

namespace {

const QString kImage = QStringLiteral("image");

QString AlbumFolder(const Table& albums) {
  const QString stored = albums.AsString(QStringLiteral("directory"));
  return stored.isEmpty() ? stored : core::AddTrailingDelimiter(stored);
}

// The current album is organized, the setting is on and Folder has no file
// Name (ignoring case).
bool DerivedPictureMissing(const Table& albums, const QString& setting, const QString& name) {
  if (!albums.Active() || albums.RecNo() <= 0 || !albums.AsBoolean(QStringLiteral("organized"))) return false;
  if (!SettingsValues::Instance().Boolean(setting)) return false;
  const QString folder = AlbumFolder(albums);
  if (folder.isEmpty()) return false;
  return !core::IsRegularFilePath(album_art::FindFileIgnoringCase(folder, name));
}

// The extension of File fits the picture type its first bytes show.
bool NameFitsContent(const QString& file) {
  core::FileStream in;
  if (!in.Open(file, core::FileStream::Mode::ReadOnly)) return false;
  QByteArray head(platform::image::kImageHeadBytes, Qt::Uninitialized);
  const qint64 got = in.Read(head.data(), head.size());
  if (got < 0) return false;
  head.truncate(got);
  const platform::image::ImageType type = platform::image::DetectImageType(head, in.Size());
  return type != platform::image::ImageType::None &&
         platform::image::ExtensionFitsImageType(core::ExtractLowerExt(file), type);
}

}  // namespace

bool TForm1::LoadImageToDatabase(const QString& file, bool always) {
  Table& albums = Data.ACRTable1;
  bool stored = false;
  IgnoringErrors([&] {
    if (file.isEmpty() || !albums.Active() || albums.RecNo() <= 0 || !core::IsRegularFilePath(file)) return;
    QString picture = file;
    // The name takes the extension of the content; a name that fits it
    // already is not read twice for that.
    if (!NameFitsContent(picture)) core::FixImageExtension(picture);
    const QImage image = platform::image::DecodeImageFile(core::EncodeFileName(picture));
    if (image.isNull()) {
      // The thumbnail and the folder's pictures stay as they are.
      qWarning("Album picture not taken: \"%s\" holds no picture", qPrintable(core::ShownFileName(picture)));
      return;
    }
    const int side = DBCtrlGrid1->PanelHeight();
    const QByteArray jpeg =
        side > 0 ? platform::image::EncodeJpeg(album_art::SquarePicture(image, side), 75) : QByteArray();
    if (!jpeg.isEmpty()) {
      try {
        albums.Edit();
        albums.SetValue(kImage, jpeg);
        albums.Post();
        stored = true;
        // The album's header draws the stored picture: it shows the new one now, not when the album is opened again.
        if (PanelAlbumAlbumPaint) PanelAlbumAlbumPaint->update();
      } catch (const std::exception& e) {
        IgnoringErrors([&] { albums.Cancel(); });
        qWarning("Album thumbnail not stored: %s", e.what());
      }
    }
    // The header looks its picture up again.
    if (AudioPlayInfo) {
      AudioPlayInfo->AlbumArtFilename.clear();
      AudioPlayInfo->AlbumArtPicture = QImage();
    }

    const QString folder = AlbumFolder(albums);
    const bool derived = album_art::IsDerivedPictureName(core::ExtractCleanName(picture));
    // The folder picture made from Image now: the queue page shows Image, stretched as that file is.
    bool folderFromImage = false;
    if (!derived && !folder.isEmpty() && albums.AsBoolean(QStringLiteral("organized"))) {
      album_art::FolderPictureSizes sizes = album_art::FolderPictureSettings(LMDIniCtrl1);
      sizes.replace = always;
      const bool folderMissing =
          !core::IsRegularFilePath(album_art::FindFileIgnoringCase(folder, album_art::kFolderImageName));
      const QStringList failed = album_art::WriteFolderPictures(folder, picture, image, sizes);
      folderFromImage = sizes.folder && (always || folderMissing) &&
                        failed.filter(QLatin1String(album_art::kFolderPictureName)).isEmpty();
      if (!failed.isEmpty()) {
        const QString text = core::ShownFileName(folder) + QStringLiteral(": ") + failed.join(QStringLiteral("; "));
        // A user's command hears of it; browsing past a read-only album does not ask each time.
        if (always)
          core::ShowPlainMessage(text);
        else
          qWarning("%s", qPrintable(text));
      }
    }
    if (PanelPlaylistImage && (derived || !folder.isEmpty())) {
      const QString shown = derived ? picture : album_art::FindFileIgnoringCase(folder, album_art::kFolderImageName);
      const QImage folderImage =
          derived || folderFromImage ? image : platform::image::DecodeImageFile(core::EncodeFileName(shown));
      if (!folderImage.isNull()) PanelPlaylistImage->setPixmap(QPixmap::fromImage(folderImage));
    }
  });
  return stored;
}

bool TForm1::CheckAlbumartSmall() {
  bool missing = false;
  IgnoringErrors([&] {
    missing = DerivedPictureMissing(Data.ACRTable1, QStringLiteral("SettingsPlayTagAlbumArtSmall"),
                                    album_art::kAlbumArtSmallName);
  });
  return missing;
}

bool TForm1::CheckFolderImage() {
  bool missing = false;
  IgnoringErrors([&] {
    missing = DerivedPictureMissing(Data.ACRTable1, QStringLiteral("SettingsPlayTagAlbumFolder"),
                                    album_art::kFolderImageName);
  });
  return missing;
}

}  // namespace ui
