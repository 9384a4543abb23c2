#pragma once
// Python's http.server on 127.0.0.1 (a port of its own choosing) serving a
// folder, over TLS when a certificate and key are given. The server runs while
// the object lives.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test_support {

class PythonHttpServer {
 public:
  explicit PythonHttpServer(const QString& folder, const QString& certFile = {}, const QString& keyFile = {});
  ~PythonHttpServer();

  // 0 when the server did not start.
  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>" (https with a certificate); Host replaces the address.
  QString base(const QString& host = QStringLiteral("127.0.0.1")) const;
  // The targets of the requests the server logged so far ("/path?query"), in order.
  QStringList RequestTargets();

 private:
  QProcess process_;
  quint16 port_ = 0;
  QByteArray log_;
  bool tls_ = false;
};

}  // namespace test_support
