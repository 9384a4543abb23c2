#pragma once
// How the CDDB client reaches its server: one HTTP GET of an address, whole.
// Tests hand the client a fetch of their own.

#include <QByteArray>
#include <QString>
#include <functional>

namespace cddb {

struct CddbFetchResult {
  bool ok = false;  // the transfer ran to its end (false: no connection, cut, cancelled, too large)
  int status = 0;   // the HTTP status, 0 when no answer arrived
  QByteArray body;  // the bytes received
  QString error;    // why no answer came, in a few words (empty when one did)

  // Only a complete answer with a 2xx status counts as an answer of the server.
  bool Succeeded() const { return ok && status >= 200 && status < 300; }
};

// Url is a complete http(s) address; Agent the client's name for the server.
using CddbFetch = std::function<CddbFetchResult(const QString& url, const QString& agent)>;

// The program's own transfer over platform/net: a page-sized GET with the given agent.
CddbFetchResult DefaultCddbFetch(const QString& url, const QString& agent);

}  // namespace cddb
