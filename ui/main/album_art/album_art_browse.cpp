// "Browse albumart": a front picture for the current album, chosen in the
// picture picker over the web's pictures (or the wider web image search it
// offers), placed in the album's folder and made the album's thumbnail.
// A picture is taken only when its bytes decode.

#include <QFile>
#include <QFileInfo>

#include "core/native_names.h"
#include "core/user_prompts.h"
#include "core/widgets/window_helpers.h"
#include "ui/main/album_art/picture_placing.h"
#include "ui/main/radio/station_art_dialogs.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/album_art/search_addresses.h"

namespace ui {

using platform::db::Bookmark;
using platform::db::Table;

void TForm1::MainMenuAlbumBrowseClick() {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  QString folder, album, searchAlbum, searchArtist;
  Bookmark current{};
  const bool found = IgnoringErrors([&] {
    if (!albums.Active() || albums.RecNo() <= 0) throw std::runtime_error("no album");
    current = albums.GetBookmark();
    folder = albums.AsString(QStringLiteral("directory"));
    album = albums.AsString(QStringLiteral("album"));
    // The search words are the current song's, the album row's when it has none.
    const bool song = songs.Active() && !songs.IsEmpty() && songs.RecNo() > 0;
    searchAlbum = song ? songs.AsString(QStringLiteral("album")) : album;
    searchArtist = song ? songs.AsString(QStringLiteral("artist")) : albums.AsString(QStringLiteral("artist"));
  });
  if (!found) return;

  const bool locked = core::LockWindowUpdateNested(MainAlbumTab);
  StationArtDialogs::Choice choice;
  IgnoringErrors([&] {
    choice = StationArt->PickPicture(this, searchAlbum, searchArtist);
    if (choice.result == StationArtDialogs::kWiderSearch)
      choice = StationArt->SearchPicture(this, album_art::BrowserSearchUrl(searchAlbum, searchArtist));
  });
  if (choice.result == 1 && !choice.file.isEmpty() && QFileInfo(choice.file).isFile()) {
    SetScreenCursor(Qt::WaitCursor);
    album_art::PlaceResult placed;
    IgnoringErrors([&] {
      // The dialogs may have moved the album table (its painters do).
      if (!albums.GotoBookmark(current)) {
        placed.why = QStringLiteral("the album is no longer in the library");
        return;
      }
      placed = album_art::PlaceFrontPicture(folder, album, choice.file);
      if (!placed.ok) return;
      LoadImageToDatabase(placed.target, true);
      AfterScrollDatabase(true);
    });
    SetScreenCursor(Qt::ArrowCursor);
    if (QFileInfo::exists(choice.file)) QFile::remove(choice.file);
    if (!placed.ok && !placed.why.isEmpty())
      core::ShowPlainMessage(QStringLiteral("The picture was not placed in ") + core::ShownFileName(folder) +
                             QStringLiteral(": ") + placed.why + u'.');
  } else if (!choice.file.isEmpty() && QFileInfo::exists(choice.file)) {
    QFile::remove(choice.file);
  } else if (choice.result == 1 && !choice.why.isEmpty()) {
    core::ShowPlainMessage(QStringLiteral("No picture was placed in ") + core::ShownFileName(folder) +
                           QStringLiteral(": ") + choice.why + u'.');
  }
  if (locked) core::LockWindowUpdateNested(nullptr);
}

}  // namespace ui
