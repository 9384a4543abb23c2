/*
 * A small HTTP server on the loopback address that the web-pane tests run on their own event loop.
 * Each accepted socket gets a readyRead handler that builds up its request, looks the path up
 * among the pages added, writes one complete response and closes. The constructor must run after
 * the application exists, because the sockets and signals need its event loop. PageHtml builds the
 * pages, with links whose ids tests can find.
 */
#include "tests/platform/web/page_server.h"

#include <QTcpSocket>

namespace web_test {

PageServer::PageServer() {
  // Port 0 lets the system pick a free port, which Url then reads back through serverPort.
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    // One newConnection signal can stand for several sockets, so every pending socket is taken.
    while (QTcpSocket* client = server_.nextPendingConnection()) {
      QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] { Answer(client); });
      // The socket is the context of both connections, so its handlers go away when deleteLater
      // frees it.
      QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
  });
}

QUrl PageServer::Url(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void PageServer::Answer(QTcpSocket* client) {
  // A request can arrive in several pieces, so the bytes received so far are kept in a property on
  // the socket itself.
  QByteArray request = client->property("request").toByteArray() + client->readAll();
  client->setProperty("request", request);
  if (!request.contains("\r\n\r\n")) return;
  // "GET /1 HTTP/1.1" splits into three words and gives the path "/1"; a first line without a
  // space gives an empty path.
  const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
  const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
  if (path != QLatin1String("/favicon.ico")) requested_.append(path);
  const auto page = pages_.constFind(path);
  const QByteArray body = page != pages_.constEnd() ? *page : QByteArray("<html><body>not here</body></html>");
  const QByteArray status = page != pages_.constEnd() ? "200 OK" : "404 Not Found";
  // The response has a Content-Length and Connection: close, so the engine does not wait for more
  // data on the socket.
  client->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  client->disconnectFromHost();
}

QByteArray PageHtml(const QString& title, const QString& colour, const QStringList& links, const QString& target) {
  QString html = QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body style=\"background:%2\">")
                     .arg(title, colour);
  html += QStringLiteral("<h1>%1</h1>").arg(title);
  for (int i = 0; i < links.size(); ++i) {
    // The first .arg(i) fills both %1 places; then %2 and %3 get the link and the optional target.
    // For example, link 0 to "/2" with no target becomes <a id="link0" href="/2" style=...>link
    // 0</a>.
    html += QStringLiteral(
                "<p><a id=\"link%1\" href=\"%2\"%3 style=\"display:block;width:200px;height:40px;\">link %1</a></p>")
                .arg(i)
                .arg(links[i], target.isEmpty() ? QString() : QStringLiteral(" target=\"%1\"").arg(target));
  }
  html += QStringLiteral("</body></html>");
  return html.toUtf8();
}

}  // namespace web_test
