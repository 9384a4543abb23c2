// https against Python's server with certificates made by openssl for the test.
#include "platform/net/http_transfer.h"

#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"
#include "tests/support/python_http_server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform::net {
namespace {

bool Openssl(const QStringList& arguments) {
  const test_support::ToolResult r = test_support::RunTool(QStringLiteral("openssl"), arguments);
  if (r.exitCode != 0) ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": " << r.err.toStdString();
  return r.exitCode == 0;
}

// A CA named Name in Dir: Name.key and Name.pem.
bool MakeCa(const QTemporaryDir& dir, const QString& name) {
  return Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name,
                  "-keyout", dir.filePath(name + ".key"), "-out", dir.filePath(name + ".pem")});
}

class TlsTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    test_support::WriteFileBytes(dir_.filePath("site/index.txt"), "secure page");
    test_support::WriteFileBytes(dir_.filePath("san.cnf"), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ASSERT_TRUE(MakeCa(dir_, "ca"));
    ASSERT_TRUE(MakeCa(dir_, "other"));
    ASSERT_TRUE(Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout",
                         dir_.filePath("server.key"), "-out", dir_.filePath("server.csr")}));
    ASSERT_TRUE(Openssl({"x509", "-req", "-in", dir_.filePath("server.csr"), "-CA", dir_.filePath("ca.pem"), "-CAkey",
                         dir_.filePath("ca.key"), "-CAcreateserial", "-days", "2", "-extfile",
                         dir_.filePath("san.cnf"), "-out", dir_.filePath("server.pem")}));
    server_ = std::make_unique<test_support::PythonHttpServer>(dir_.filePath("site"), dir_.filePath("server.pem"),
                                                               dir_.filePath("server.key"));
    ASSERT_NE(server_->port(), 0);
  }

  QTemporaryDir dir_;
  std::unique_ptr<test_support::PythonHttpServer> server_;
};

TEST_F(TlsTransfer, AServerSignedByTheGivenCaIsTrusted) {
  const HttpResponse r = GetToMemory(server_->base() + "/index.txt", {.caFile = dir_.filePath("ca.pem")});
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.body, "secure page");
}

TEST_F(TlsTransfer, AnUnknownCaOrAWrongHostIsRefused) {
  // The system's store and an unrelated CA do not know the server's CA.
  EXPECT_EQ(GetToMemory(server_->base() + "/index.txt").result, TransferResult::Failed);
  EXPECT_EQ(GetToMemory(server_->base() + "/index.txt", {.caFile = dir_.filePath("other.pem")}).result,
            TransferResult::Failed);
  // 127.0.0.2 reaches the same server, but the certificate does not name it.
  const HttpResponse wrongHost =
      GetToMemory(server_->base(QStringLiteral("127.0.0.2")) + "/index.txt", {.caFile = dir_.filePath("ca.pem")});
  EXPECT_FALSE(wrongHost.ok());
}

}  // namespace
}  // namespace platform::net
