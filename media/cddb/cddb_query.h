#pragma once
// The CDDB commands "query", "album" and "read" over HTTP, the match lines of
// the last query and the disc last read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "media/cddb/cddb_album.h"

namespace cddb {

class TCDDBInfo;

class TCDDBQuery {
 public:
  // Owner gives the server, the identity and the transfer of the server
  // commands; without one only XMCD_ExtractTrackList works.
  explicit TCDDBQuery(TCDDBInfo* owner = nullptr);
  virtual ~TCDDBQuery() = default;
  TCDDBQuery(const TCDDBQuery&) = delete;
  TCDDBQuery& operator=(const TCDDBQuery&) = delete;

  // Disc look-up; aCDDB_ID is the query text (identifier, track count, offsets
  // and length joined by "+", see CddbQueryText). Returns the number of
  // matches (0 for "no match") and reads match 0 at once; -1 when the server
  // could not be reached, answered with an error or a cut list. A failed query
  // leaves AlbumStr empty.
  int QueryAlbumID(const QString& aCDDB_ID);
  // Search by text ("album" command); results as QueryAlbumID.
  int QueryAlbumArtist(const QString& aCDDB_ID);
  // "query" with aCDDB_ID, a blank and aCDDB_TrackInfo; results as QueryAlbumID.
  int QueryAlbums(const QString& aCDDB_ID, const QString& aCDDB_TrackInfo);
  // Reads match aAlbumIndex into AlbumRec and returns its track count; -2 when
  // there is no such match (no request then) or nothing could be read, and
  // AlbumRec is left empty when the read failed.
  int QueryAlbumTracks(int aAlbumIndex);

  // Parses an XMCD entry into AlbumRec (from an empty record) and offers the
  // text to the clipboard hook. The bytes overload decodes each line as UTF-8,
  // else Windows-1252.
  void XMCD_ExtractTrackList(const QString& aWEBResult);
  void XMCD_ExtractTrackList(const QByteArray& aWEBResult);

  QStringList LogStr;    // the lines of the last answer worked on
  QStringList AlbumStr;  // "category discid title" per match of the last query
  TCDDBAlbum AlbumRec;   // the disc last read or parsed
  // The match whose disc AlbumRec holds, read whole since the last query;
  // -1 when none (nothing read yet, a failed read, a parse of other text).
  int AlbumRecMatch = -1;
  // The outcome of the last command: its result, or the server's status code
  // when the server answered with an error (403, 409, 5xx; 401, 402 on a read).
  int LastResult = 0;
  // Why the last command got no answer it could use (the transfer failed,
  // the server answered with an error or a cut list); empty when it got one,
  // "no match" included.
  QString LastError;

 private:
  int RunQuery(const QString& command, const QString& data);
  // False when no complete 2xx answer arrived; Lines then stays empty.
  bool FetchLines(const QString& command, const QString& data, QStringList& lines);
  void ParseLines(const QStringList& lines, const QString& text);

  TCDDBInfo* FOwner;
  QString FCDDB_ID;
  QString FCDDB_TrackInfo;
};

}  // namespace cddb
