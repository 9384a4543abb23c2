#pragma once
// The loopback CDDB server: cddb_server.py under Debian's python3, on a free
// port of 127.0.0.1 for as long as the object lives.

#include <QJsonObject>
#include <QProcess>
#include <QString>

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

}  // namespace cddb_test
