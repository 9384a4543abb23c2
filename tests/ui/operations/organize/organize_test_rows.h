/*
 * Builds test rows in the column orders of the "songs" and "master" tables. Song sets the file at
 * 1, album at 2, artist at 3, title at 4 and track at 9, with fixed values elsewhere. Album sets
 * the organized flag at 2, folder at 3, album at 4 and artist at 5. The tests index values by
 * these positions, so reordering the lists breaks them.
 */
#pragma once
// Song and album rows for the organize tests, in the layouts of "songs" and "master".

#include <QString>
#include <QVariantList>

#include "ui/operations/organize/organize_rows.h"

namespace organize_test {

using ui::organize::AlbumRow;
using ui::organize::SongRow;

inline SongRow Song(const QString& file, const QString& title, const QString& track, const QString& artist = "Band",
                    const QString& album = "Gold") {
  SongRow row;
  // Genre at index 5 is "Rock", so a GENRE template expands unless a test blanks it.
  row.values = {"0A1B2C3D",
                file,
                album,
                artist,
                title,
                "Rock",
                "",
                "",
                "1999",
                track,
                "12",
                "",
                "",
                qlonglong(192),
                qlonglong(44100),
                qlonglong(2),
                qlonglong(1000),
                qlonglong(1000),
                qlonglong(0),
                qlonglong(0),
                qlonglong(0),
                qlonglong(9999),
                qlonglong(0),
                false,
                false,
                false,
                false,
                false,
                false,
                0.0,
                0.0,
                "ID3v2",
                "",
                "",
                "",
                "",
                ""};
  return row;
}

inline AlbumRow Album(const QString& directory, bool organized = true, const QString& artist = "Band",
                      const QString& album = "Gold") {
  AlbumRow row;
  // Index 1 is a null QVariant, in the same place as the QVariant() in the real-tree test's album
  // row.
  row.values = {"0A1B2C3D", QVariant(),   organized, directory, album, artist, "Rock", "",
                "",         qlonglong(0), "",        "1999",    "",    "",     "",     ""};
  return row;
}

}  // namespace organize_test
