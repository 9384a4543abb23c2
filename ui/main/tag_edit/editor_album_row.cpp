/*
 * Copies the current album row's text fields and rating into the editor's album row, and the three
 * tag-strip switches from the live settings into the editor input.
 */
#include "ui/main/tag_edit/editor_album_row.h"

#include "ui/main/settings/settings_values.h"

namespace ui {

EditSongsInput::AlbumRow EditorAlbumRow(const platform::db::Table& albums) {
  EditSongsInput::AlbumRow row;
  row.album = albums.AsString(QStringLiteral("album"));
  row.artist = albums.AsString(QStringLiteral("artist"));
  row.conductor = albums.AsString(QStringLiteral("conductor"));
  row.performer = albums.AsString(QStringLiteral("performer"));
  row.composer = albums.AsString(QStringLiteral("composer"));
  row.released = albums.AsString(QStringLiteral("released"));
  row.years = albums.AsString(QStringLiteral("years"));
  row.genre = albums.AsString(QStringLiteral("genre"));
  row.groups = albums.AsString(QStringLiteral("groups"));
  row.mood = albums.AsString(QStringLiteral("mood"));
  // The rating column is read as an integer and narrowed to int for the row.
  row.rating = int(albums.AsInteger(QStringLiteral("rating")));
  return row;
}

void SetEditorStripSettings(EditSongsInput& input) {
  // These three controls are the same ones that feed the strip options when the edited tags are
  // written.
  const SettingsValues& s = SettingsValues::Instance();
  input.removeLyrics = s.Boolean(QStringLiteral("SettingsPlayTAGLyrics"));
  input.removeOtherTags = s.Boolean(QStringLiteral("SettingsPlayTAGOther"));
  input.removeArt = s.Boolean(QStringLiteral("SettingsPlayTAGArt"));
}

}  // namespace ui
