#pragma once
// What the tag editor shows, gathered by the operation that opens it: the
// record of one song of the selection, the rows the tables stand on, the size
// of the selection and the options that decide which fields appear.

#include <QString>

#include "core/tag_record.h"
#include "media/tags/tag_options.h"

namespace ui {

struct EditSongsInput {
  // The last song of the last selected album (the first selected song for
  // the file-name dialog).
  core::TTAGRec record;

  // The album row of the last selected album.
  struct AlbumRow {
    QString album, artist, conductor, performer, composer, released, years, genre, groups, mood;
    int rating = 0;  // 0..5
  } albumRow;

  // The song row of the first selected song of the last selected album.
  struct SongRow {
    QString artist, tracks, discs, disc;
  } songRow;

  int SelectedAlbumCount = 1;
  int SelectedSongCount = 1;
  bool albumGridView = false;  // the album grid is the current view
  int songsTableRowCount = 0;  // rows of the filtered songs table

  media::tags::TVersionTag options;  // the SHOW_* flags decide the optional rows
  bool removeLyrics = false;         // the player settings' "Remove lyrics"
  bool removeOtherTags = false;      // "Remove other tags"
  bool removeArt = false;            // "Remove album art"
};

}  // namespace ui
