#include "media/cddb/cddb_transport.h"

#include <QDebug>

namespace cddb {

// Stand-in until the program's network layer is in: no transfer is made, so
// every command reports that the server could not be reached.
CddbFetchResult DefaultCddbFetch(const QString& url, const QString& agent) {
  Q_UNUSED(agent);
  qWarning("CDDB: no network transfer available for %s", qUtf8Printable(url));
  return {};
}

}  // namespace cddb
