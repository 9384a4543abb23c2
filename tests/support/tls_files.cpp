/*
 * Builds the TLS files with the openssl program: two self-signed CAs, then a server key and
 * signing request for CN localhost that the "ca" CA signs, adding the subjectAltName line from
 * san.cnf.
 */
#include "tests/support/tls_files.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/peer_tools.h"

namespace test_support {

namespace {

bool Openssl(const QStringList& arguments) {
  const ToolResult r = RunTool(QStringLiteral("openssl"), arguments);
  // A tool that did not start keeps exit code -1 and so also counts as a failure.
  if (r.exitCode != 0) ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": " << r.err.toStdString();
  return r.exitCode == 0;
}

bool MakeCa(const QTemporaryDir& dir, const QString& name) {
  return Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name, "-keyout",
                  dir.filePath(name + ".key"), "-out", dir.filePath(name + ".pem")});
}

}  // namespace

bool MakeTlsFiles(const QTemporaryDir& dir, TlsFiles& files) {
  // The paths are filled in first, so they are set even when a later step fails.
  files = {dir.filePath("ca.pem"), dir.filePath("other.pem"), dir.filePath("server.pem"), dir.filePath("server.key")};
  QFile san(dir.filePath("san.cnf"));
  if (!san.open(QIODevice::WriteOnly) || san.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0) return false;
  san.close();
  return MakeCa(dir, "ca") && MakeCa(dir, "other") &&
         Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", files.serverKey, "-out",
                  dir.filePath("server.csr")}) &&
         Openssl({"x509", "-req", "-in", dir.filePath("server.csr"), "-CA", files.caFile, "-CAkey",
                  dir.filePath("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", dir.filePath("san.cnf"), "-out",
                  files.serverCert});
}

}  // namespace test_support
