/*
 * Runs a scripted ICY server on its own thread. The constructor starts run(), which listens on a
 * free loopback port, serves connections one after another, and stops once the script's client
 * count is reached or the destructor sets the quit flag. port() waits until run() has tried to
 * listen, so a test calls it before connecting. The atomics carry the port and the flags between
 * the test thread and the server thread.
 */
#include "tests/media/playback/icy_server.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace playback_test {

// script_ is set in the initializer before start(), so run() already sees the script.
IcyServer::IcyServer(Script script) : script_(std::move(script)) { start(); }

IcyServer::~IcyServer() {
  quit_ = true;
  wait();
}

quint16 IcyServer::port() {
  while (!listening_ && isRunning()) QThread::msleep(2);
  return port_;
}

QByteArray IcyServer::request() const { return requestReady_ ? request_ : QByteArray(); }

void IcyServer::run() {
  QTcpServer server;
  // Port 0 lets the system pick a free port; when listen fails, port_ stays 0 and listening_ is
  // still set, so port() returns 0.
  if (server.listen(QHostAddress::LocalHost, 0)) port_ = server.serverPort();
  listening_ = true;
  int served = 0;
  while (!quit_ && server.isListening()) {
    // With clients 0 this never matches, so the server listens until it is destroyed.
    if (script_.clients > 0 && served == script_.clients) {
      server.close();  // later connections are refused
      break;
    }
    // The 50 ms wait lets the loop notice quit_ between connections.
    if (!server.waitForNewConnection(50)) continue;
    QTcpSocket* client = server.nextPendingConnection();
    ++served;
    QByteArray request;
    while (!request.contains("\r\n\r\n") && client->waitForReadyRead(3000)) request += client->readAll();
    request_ = request;
    requestReady_ = true;
    if (script_.delayMs > 0) QThread::msleep(script_.delayMs);
    QByteArray answer = "ICY 200 OK\r\n" + script_.headers + "icy-metaint: " + QByteArray::number(script_.metaInt) +
                        "\r\n\r\n";
    QByteArray meta = "StreamTitle='" + script_.title + "';";
    // The length byte counts 16-byte blocks: "StreamTitle='Late';" is 19 bytes, so 2 blocks,
    // padded with NULs to 32 bytes after the byte 2.
    const int blocks = int((meta.size() + 15) / 16);
    meta = char(blocks) + meta.leftJustified(blocks * 16, '\0');
    for (qsizetype at = 0; at < script_.body.size(); at += script_.metaInt) {
      answer += script_.body.mid(at, script_.metaInt);
      // Meta-data follows only a full MetaInt of audio: a 10000-byte body at 8192 gives 8192
      // bytes, meta, then 1808 bytes with no meta.
      if (at + script_.metaInt <= script_.body.size()) answer += meta;
    }
    // Sends 16 KiB at a time and stops early on quit or once the client is gone.
    for (qsizetype at = 0; at < answer.size() && !quit_ && client->state() == QAbstractSocket::ConnectedState;
         at += 16384) {
      client->write(answer.mid(at, 16384));
      client->waitForBytesWritten(3000);
    }
    client->disconnectFromHost();
    if (client->state() != QAbstractSocket::UnconnectedState) client->waitForDisconnected(1000);
    delete client;
  }
}

}  // namespace playback_test
