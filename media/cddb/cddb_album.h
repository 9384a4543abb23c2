#pragma once
// One disc as a CDDB entry describes it: album, artists and titles per track.

#include <QString>
#include <QStringList>

namespace cddb {

struct TCDDBAlbum {
  QStringList Artist;    // per track, up to 255 characters each
  QStringList Title;     // per track
  QStringList TrackExt;  // per track: the joined "EXTTn" values
  QString DiscExt;       // the joined "EXTD" values, up to 255
  QString Album;         // "DTITLE" after its first "/", up to 255
  QString AlbumArtist;   // "DTITLE" before its first "/", up to 255
  QString Year;          // "DYEAR", up to 4
  QString Genre;         // "DGENRE", up to 30
  QString Comment;       // never filled
  QString Generated;     // the "# Generated" comment line, up to 255
  QString DiscLength;    // the "# Disc length" comment line, up to 30
  int TrackCount = 0;
};

}  // namespace cddb
