#pragma once
// The program's CDDB client: the server address, the identity sent with every
// request and the transfer; its CDDBQuery does the work.

#include <QString>
#include <memory>

#include "media/cddb/cddb_album.h"
#include "media/cddb/cddb_query.h"
#include "media/cddb/cddb_transport.h"

namespace cddb {

class TCDDBInfo {
 public:
  TCDDBInfo();
  virtual ~TCDDBInfo();
  TCDDBInfo(const TCDDBInfo&) = delete;
  TCDDBInfo& operator=(const TCDDBInfo&) = delete;

  QString ApplicationName() const { return FApplicationName; }
  void SetApplicationName(const QString& value) { FApplicationName = value; }
  QString ApplicationVersion() const { return FApplicationVersion; }
  void SetApplicationVersion(const QString& value) { FApplicationVersion = value; }
  QString Server() const { return FServer; }
  void SetServer(const QString& value) { FServer = value; }
  QString Email() const { return FEmail; }
  void SetEmail(const QString& value) { FEmail = value; }

  TCDDBQuery* CDDBQuery() const { return FCDDBQuery.get(); }
  // The number of match lines of the last query.
  int AlbumCount() const;
  // A copy of the disc last read.
  TCDDBAlbum Album() const;
  // The outcome of the last command (see TCDDBQuery::LastResult).
  int LastResult() const;

  // Kept for callers of the old interface: does nothing and returns 0.
  int QueryAlbums();
  // CDDBQuery()->QueryAlbumTracks(aAlbumIndex).
  int QueryAlbumTracks(int aAlbumIndex);

  // The transfer the queries use: DefaultCddbFetch unless replaced (tests).
  CddbFetch Fetch;

  int TAG = 0;
  bool FuzzyTrackType = false;

 private:
  std::unique_ptr<TCDDBQuery> FCDDBQuery;
  QString FServer;
  QString FEmail;
  QString FApplicationName;
  QString FApplicationVersion;
};

}  // namespace cddb
