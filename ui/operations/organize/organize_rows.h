#pragma once
// The rows organize, copy and delete work from: plain copies of a "songs" row
// and of its album's "master" row, so the planning code holds no table
// cursor and can be tested without a library.
//
// Fill one from the current row of a table:
//   ui::organize::SongRow song;
//   song.values = ui::organize::CopyRow(table.FieldCount(), [&](int i) { return table.Value(i); });

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "core/templates.h"

namespace ui::organize {

// Field places in the layouts of "songs" and "master".
inline constexpr int kSongAlbumKeyField = 0;
inline constexpr int kSongFileNameField = 1;
inline constexpr int kSongArtistField = 3;
inline constexpr int kSongTrackField = 9;
inline constexpr int kAlbumKeyField = 0;
inline constexpr int kAlbumOrganizedField = 2;
inline constexpr int kAlbumDirectoryField = 3;
inline constexpr int kAlbumAlbumField = 4;
inline constexpr int kAlbumArtistField = 5;
inline constexpr int kAlbumYearsField = 11;

// The values of one row by field index, as the table gives them.
struct RowValues {
  QVariantList values;

  // An index the row does not have reads as no value.
  QVariant Value(int index) const { return index >= 0 && index < values.size() ? values.at(index) : QVariant(); }
  QString Text(int index) const { return Value(index).toString(); }
  // The row for the template expanders; valid while this row lives.
  core::RowFields Fields() const {
    return [this](int index) { return Value(index); };
  }
};

struct SongRow : RowValues {
  QString AlbumKey() const { return Text(kSongAlbumKeyField); }
  QString FileName() const { return Text(kSongFileNameField); }
  QString Artist() const { return Text(kSongArtistField); }
  QString Track() const { return Text(kSongTrackField); }
};

struct AlbumRow : RowValues {
  QString Key() const { return Text(kAlbumKeyField); }
  bool Organized() const { return Value(kAlbumOrganizedField).toBool(); }
  QString Directory() const { return Text(kAlbumDirectoryField); }
  QString Album() const { return Text(kAlbumAlbumField); }
  QString Artist() const { return Text(kAlbumArtistField); }
  QString Years() const { return Text(kAlbumYearsField); }
};

// Count values read by Value(0) .. Value(Count - 1).
inline QVariantList CopyRow(int count, const std::function<QVariant(int)>& value) {
  QVariantList values;
  values.reserve(count);
  for (int i = 0; i < count; ++i) values.append(value(i));
  return values;
}

// Something that was not moved, copied or deleted, and why: one line each
// of the message at the end of a command.
struct NotDone {
  int song = -1;  // index in the album's songs; -1 for a file that is no song of it
  QString path;   // the file (or, for an album, its folder)
  QString reason;
};

}  // namespace ui::organize
