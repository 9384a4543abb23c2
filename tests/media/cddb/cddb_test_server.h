#pragma once
// The loopback CDDB server: cddb_server.py under Debian's python3, on a free
// port of 127.0.0.1 for as long as the object lives.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace cddb_test {

class CddbTestServer {
 public:
  // Options: cddb_server.py's options after the fixture folder.
  explicit CddbTestServer(const QStringList& options = {});
  ~CddbTestServer();
  // "http://127.0.0.1:<port>", empty when the server did not start.
  QString base() const { return base_; }
  // The previous request as the server saw it: hello (list), proto, cmd, agent, path.
  QJsonObject last() const;
  // The commands of every request so far ("cddb query ..."), in order.
  QStringList log() const;

 private:
  QProcess process_;
  QString base_;
};

}  // namespace cddb_test
