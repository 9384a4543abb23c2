/*
 * Starts Python's http.server as a child process and learns its port from the first line the
 * script prints. Request targets come from the access log the server writes to stderr, which
 * accumulates in log_ across calls.
 */
#include "tests/support/python_http_server.h"

namespace test_support {

namespace {

// Port 0 lets the system pick one; with python -c, sys.argv[0] is "-c", so argv[1] is the folder
// and more than three entries means a certificate and key follow.
const char kScript[] = R"(
import functools, http.server, ssl, sys
folder = sys.argv[1]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
if len(sys.argv) > 3:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

}  // namespace

PythonHttpServer::PythonHttpServer(const QString& folder, const QString& certFile, const QString& keyFile)
    : tls_(!certFile.isEmpty()) {
  QStringList arguments{QStringLiteral("-u"), QStringLiteral("-c"), QString::fromLatin1(kScript), folder};
  if (tls_) arguments << certFile << keyFile;
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!process_.waitForStarted(10000)) return;
  while (!process_.canReadLine() && process_.state() == QProcess::Running) process_.waitForReadyRead(100);
  port_ = quint16(process_.readLine().trimmed().toUInt());
}

PythonHttpServer::~PythonHttpServer() {
  process_.kill();
  process_.waitForFinished(5000);
}

QStringList PythonHttpServer::RequestTargets() {
  // Each request is logged on stderr as: ... "GET /path HTTP/1.1" 200 -
  process_.waitForReadyRead(0);
  log_ += process_.readAllStandardError();
  QStringList targets;
  // The whole log is parsed on every call, so earlier requests appear again; lines without a
  // quoted request are skipped.
  for (const QByteArray& line : log_.split('\n')) {
    const qsizetype open = line.indexOf('"');
    const qsizetype close = line.indexOf('"', open + 1);
    if (open < 0 || close < 0) continue;
    const QList<QByteArray> request = line.mid(open + 1, close - open - 1).split(' ');
    if (request.size() >= 2) targets << QString::fromLatin1(request[1]);
  }
  return targets;
}

QString PythonHttpServer::base(const QString& host) const {
  return QStringLiteral("%1://%2:%3").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"), host).arg(port_);
}

}  // namespace test_support
