/*
 * This runs cddb_server.py under python3 over the CDDB fixture folder. It reads the port the
 * script prints on its first output line, and base() is built from that port. last() and log()
 * fetch the server's /last and /log pages through the program's own DefaultCddbFetch and parse
 * them as JSON.
 */
#include "tests/media/cddb/cddb_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "media/cddb/cddb_transport.h"

namespace cddb_test {

CddbTestServer::CddbTestServer(const QStringList& options) {
  // The script's error output goes straight to the test's, while its standard output is kept for
  // reading the port.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/media/cddb/cddb_server.py"),
                             QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/cddb")} +
                     options);
  // If the process does not start within 10 s, base_ stays empty, which the test fixture reports.
  if (!process_.waitForStarted(10000)) return;
  // The loop waits until a whole line has arrived. Each wait lasts up to 10 s, and the loop ends
  // early if nothing more arrives.
  while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
  }
  const QByteArray port = process_.readLine().trimmed();
  // An empty first line leaves base_ empty, just as a failed start does.
  if (!port.isEmpty()) base_ = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port);
}

CddbTestServer::~CddbTestServer() {
  // The process is killed, then waited for up to 5 s.
  process_.kill();
  process_.waitForFinished(5000);
}

QJsonObject CddbTestServer::last() const {
  const cddb::CddbFetchResult answer = cddb::DefaultCddbFetch(base_ + QStringLiteral("/last"), QStringLiteral("test"));
  // A body that is not a JSON object gives an empty object.
  return QJsonDocument::fromJson(answer.body).object();
}

QStringList CddbTestServer::log() const {
  const cddb::CddbFetchResult answer = cddb::DefaultCddbFetch(base_ + QStringLiteral("/log"), QStringLiteral("test"));
  QStringList commands;
  // A body that is not a JSON array gives an empty list.
  for (const QJsonValue& command : QJsonDocument::fromJson(answer.body).array()) commands << command.toString();
  return commands;
}

}  // namespace cddb_test
