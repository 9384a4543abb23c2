/*
 * Thin front for TCDDBQuery. It holds the server, the identity and the transfer function, which
 * its owned query reads back through its owner pointer, and it forwards the result getters to that
 * query.
 */
#include "media/cddb/cddb_info.h"

namespace cddb {

// The query is given this object as its owner and is owned by it, so it never outlives it.
TCDDBInfo::TCDDBInfo()
    : Fetch(DefaultCddbFetch),
      FCDDBQuery(std::make_unique<TCDDBQuery>(this)),
      FServer(QStringLiteral("http://gnudb.gnudb.org")),
      FEmail(QStringLiteral("user@example.org")),
      FApplicationName(QStringLiteral("orbelanto")),
      FApplicationVersion(QStringLiteral("2012")) {}

TCDDBInfo::~TCDDBInfo() = default;

int TCDDBInfo::AlbumCount() const { return static_cast<int>(FCDDBQuery->AlbumStr.size()); }

TCDDBAlbum TCDDBInfo::Album() const { return FCDDBQuery->AlbumRec; }

int TCDDBInfo::LastResult() const { return FCDDBQuery->LastResult; }

int TCDDBInfo::QueryAlbums() { return 0; }

int TCDDBInfo::QueryAlbumTracks(int aAlbumIndex) {
  if (AlbumCount() == 0) QueryAlbums();
  return FCDDBQuery->QueryAlbumTracks(aAlbumIndex);
}

}  // namespace cddb
