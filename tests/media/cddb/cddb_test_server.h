#pragma once
// The loopback CDDB server (cddb_server.py under Debian's python3) and a plain
// HTTP/1.1 fetch for the client to reach it with.

#include <QJsonObject>
#include <QProcess>
#include <QString>

#include "media/cddb/cddb_transport.h"

namespace cddb_test {

class CddbTestServer {
 public:
  CddbTestServer();
  ~CddbTestServer();
  // "http://127.0.0.1:<port>", empty when the server did not start.
  QString base() const { return base_; }
  // The previous request as the server saw it: hello (list), proto, cmd, agent, path.
  QJsonObject last() const;

 private:
  QProcess process_;
  QString base_;
};

// One GET on a fresh connection. Ok only when the whole body announced by
// Content-Length (or, without one, up to the close) arrived.
cddb::CddbFetchResult LoopbackFetch(const QString& url, const QString& agent);

}  // namespace cddb_test
