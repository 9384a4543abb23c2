#pragma once
// The album and song rows written from a song record: the scan's new rows and
// the rows a tag edit rewrites carry the same fields in the same way.

#include <QString>

#include "core/tag_record.h"

namespace platform::db {
class Table;
}

namespace ui {

// The fields of a new album row (being appended in Albums) from Tag: key,
// folder, the album values, AlbumArtist2 as its artist, Organized; no picture.
void SetAlbumRowValues(platform::db::Table& albums, const core::TTAGRec& tag, const QString& key, const QString& folder,
                       const QString& albumArtist2, bool organized);
// All 37 fields of the song row being edited in Songs from Tag, with Key as
// its album key and Path as its file name.
void SetSongRowValues(platform::db::Table& songs, const core::TTAGRec& tag, const QString& key, const QString& path);
// The same 37 song fields of the play-queue row being edited in Queue, which
// holds them after its "position".
void SetQueueRowSongValues(platform::db::Table& queue, const core::TTAGRec& tag, const QString& key,
                           const QString& path);

// A converted song's record: Kept (the old file's tags) with the stream and
// file values of the new file's own record NewFile.
core::TTAGRec ConvertedSongRecord(const core::TTAGRec& kept, const core::TTAGRec& newFile);

}  // namespace ui
