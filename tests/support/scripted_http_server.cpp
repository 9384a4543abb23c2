/*
 * Serves one connection at a time on a QThread. run() listens on a loopback port of the system's
 * choosing, reads a request head, records it under mutex_, asks the handler for a reply and writes
 * it, then closes. The destructor sets quit_ and joins the thread; the accept, send and stall
 * loops recheck quit_ at least every 50 ms.
 */
#include "tests/support/scripted_http_server.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace test_support {

QByteArray ScriptedRequest::header(const QByteArray& name) const {
  for (const QByteArray& line : headers.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    // colon > 0 skips lines with no name; trimming strips the trailing \r, e.g. "Host: a:80\r"
    // asked as "host" gives "a:80".
    if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
      return line.mid(colon + 1).trimmed();
    }
  }
  return {};
}

ScriptedReply HttpReply(int status, const QByteArray& type, const QByteArray& body, const QList<QByteArray>& extra) {
  ScriptedReply reply;
  reply.head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close";
  for (const QByteArray& line : extra) reply.head += "\r\n" + line;
  reply.body = body;
  return reply;
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : handler_(std::move(handler)) { start(); }

ScriptedHttpServer::~ScriptedHttpServer() {
  quit_ = true;
  wait();
}

quint16 ScriptedHttpServer::port() {
  while (!listening_ && isRunning()) QThread::msleep(2);
  return port_;
}

QByteArray ScriptedHttpServer::base() { return "http://127.0.0.1:" + QByteArray::number(port()); }

QList<ScriptedRequest> ScriptedHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedHttpServer::run() {
  QTcpServer server;
  if (server.listen(QHostAddress::LocalHost, 0)) port_ = server.serverPort();
  listening_ = true;
  while (!quit_ && server.isListening()) {
    if (!server.waitForNewConnection(50)) continue;
    QTcpSocket* client = server.nextPendingConnection();
    QByteArray raw;
    while (!raw.contains("\r\n\r\n") && client->waitForReadyRead(3000)) raw += client->readAll();
    ScriptedRequest request;
    const qsizetype lineEnd = raw.indexOf("\r\n");
    const QList<QByteArray> first = raw.left(lineEnd).split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.headers = raw.mid(lineEnd + 2, raw.indexOf("\r\n\r\n") - lineEnd - 2);
    {
      std::lock_guard lock(mutex_);
      // The request is recorded before the handler runs, and the handler is called on the server
      // thread, outside the lock.
      requests_.append(request);
    }
    const ScriptedReply reply = handler_(request);
    auto connected = [&] { return !quit_ && client->state() == QAbstractSocket::ConnectedState; };
    auto send = [&](const QByteArray& bytes) {
      client->write(bytes);
      while (client->bytesToWrite() > 0 && connected()) client->waitForBytesWritten(50);
    };
    send(reply.head + "\r\n\r\n");
    // The do-while sends the body at least once, even when endless is set.
    do {
      if (!reply.body.isEmpty()) send(reply.body);
    } while (reply.endless && connected());
    // A stall: hold the connection open, reading (and dropping) whatever comes.
    while (reply.stall && connected()) {
      if (client->waitForReadyRead(50)) client->readAll();
    }
    client->disconnectFromHost();
    if (client->state() != QAbstractSocket::UnconnectedState) client->waitForDisconnected(500);
    delete client;
  }
}

}  // namespace test_support
