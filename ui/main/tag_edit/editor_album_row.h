#pragma once
// What the tag editor's input takes from the album row it stands on and from
// the player and tag settings: one reading for every command that opens the
// editor, shown or hidden (the tag editor, the CDDB look-up).

#include "platform/db/table.h"
#include "ui/operations/dialogs/edit_songs_input.h"

namespace ui {

// The album row's values the editor shows.
EditSongsInput::AlbumRow EditorAlbumRow(const platform::db::Table& albums);

// The strip settings ("Remove lyrics", "Remove other tags", "Remove album
// art") the editor's pages follow.
void SetEditorStripSettings(EditSongsInput& input);

}  // namespace ui
