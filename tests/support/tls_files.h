#pragma once
// Certificates made by openssl for TLS tests: a CA, a server certificate it
// signed for 127.0.0.1 and localhost, and an unrelated CA.

#include <QString>
#include <QTemporaryDir>

namespace test_support {

struct TlsFiles {
  QString caFile;   // the CA that signed the server's certificate
  QString otherCa;  // a CA that signed nothing here
  QString serverCert;
  QString serverKey;
};

// Made in Dir; adds a test failure and returns false when openssl fails.
bool MakeTlsFiles(const QTemporaryDir& dir, TlsFiles& files);

}  // namespace test_support
