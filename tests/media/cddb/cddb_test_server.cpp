#include "tests/media/cddb/cddb_test_server.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>

namespace cddb_test {

CddbTestServer::CddbTestServer() {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/media/cddb/cddb_server.py"),
                  QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/cddb")});
  if (!process_.waitForStarted(10000)) return;
  while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
  }
  const QByteArray port = process_.readLine().trimmed();
  if (!port.isEmpty()) base_ = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port);
}

CddbTestServer::~CddbTestServer() {
  process_.kill();
  process_.waitForFinished(5000);
}

QJsonObject CddbTestServer::last() const {
  const cddb::CddbFetchResult answer = LoopbackFetch(base_ + QStringLiteral("/last"), QStringLiteral("test"));
  return QJsonDocument::fromJson(answer.body).object();
}

cddb::CddbFetchResult LoopbackFetch(const QString& url, const QString& agent) {
  cddb::CddbFetchResult result;
  const QUrl address(url);
  QTcpSocket socket;
  socket.connectToHost(address.host(), static_cast<quint16>(address.port(80)));
  if (!socket.waitForConnected(5000)) return result;
  const QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
  socket.write("GET " + target + " HTTP/1.1\r\nHost: " + address.host().toLatin1() +
               "\r\nUser-Agent: " + agent.toUtf8() + "\r\nConnection: close\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(5000)) answer += socket.readAll();
  answer += socket.readAll();
  const qsizetype headEnd = answer.indexOf("\r\n\r\n");
  if (headEnd < 0) return result;
  const QList<QByteArray> head = answer.left(headEnd).split('\n');
  const QList<QByteArray> statusLine = head.value(0).split(' ');
  result.status = statusLine.value(1).toInt();
  result.body = answer.mid(headEnd + 4);
  qsizetype length = -1;
  for (const QByteArray& line : head) {
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
  }
  result.ok = length < 0 || result.body.size() == length;
  return result;
}

}  // namespace cddb_test
