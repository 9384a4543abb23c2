/*
 * Implements the station art dialogs over two picker dialogs. PickPicture and SearchPicture each
 * run a modal picker and pass the file it chose through Chosen. Browse runs the browser picker
 * with its panel hidden and ignores its result. Chosen accepts only an existing file whose bytes
 * decode, and moves it out of the picker's folder before handing the new path to the caller.
 */
#include "ui/main/album_art/web_picture_dialogs.h"

#include <QFileInfo>

#include "platform/image/image_codec.h"
#include "ui/operations/album_art/picker_folder.h"
#include "ui/operations/dialogs/album_art_browser_dialog.h"
#include "ui/operations/dialogs/album_art_picker_dialog.h"

namespace ui {

namespace {

// The picture File as the caller's own file: only bytes that decode are handed over.
StationArtDialogs::Choice Chosen(const QString& file) {
  // A refusal carries the same first value as a success, 1, but with no file and with a reason, so
  // the caller learns why nothing came.
  const auto refused = [](const QString& why) { return StationArtDialogs::Choice{1, {}, why}; };
  if (file.isEmpty() || !QFileInfo(file).isFile()) return refused(QStringLiteral("no picture was downloaded"));
  if (!platform::image::ImageFileDecodes(file)) return refused(QStringLiteral("the picture could not be read"));
  const QString moved = album_art::MoveOutOfPickerFolder(file);
  if (moved.isEmpty()) {
    qWarning("Chosen picture \"%s\" could not be moved out of the picker's folder", qPrintable(file));
    return refused(QStringLiteral("the picture could not be moved out of the picker's folder"));
  }
  return {1, moved, {}};
}

}  // namespace

StationArtDialogs::Choice WebPictureDialogs::PickPicture(QWidget* parent, const QString& name, const QString& country) {
  TSelectAlbumarts1 picker(parent);
  picker.SearchAlbum = name;
  picker.SearchArtist = country;
  const int result = picker.exec();
  // The picker's more-results exit becomes a wider-search request; any result other than 1 yields
  // an empty Choice.
  if (result == TSelectAlbumarts1::kMoreResult) return {kWiderSearch, {}, {}};
  if (result != 1) return {};
  return Chosen(picker.ChosenImageFile);
}

StationArtDialogs::Choice WebPictureDialogs::SearchPicture(QWidget* parent, const QUrl& page) {
  TSelectAlbumArt1 browser(parent);
  browser.Open(page);
  if (browser.exec() != 1) return {};
  return Chosen(browser.TargetFile());
}

void WebPictureDialogs::Browse(QWidget* parent, const QUrl& page) {
  TSelectAlbumArt1 browser(parent);
  browser.Panel1->hide();
  browser.Open(page);
  browser.exec();
}

}  // namespace ui
