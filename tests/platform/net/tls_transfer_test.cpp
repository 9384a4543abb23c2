// https against Python's server with certificates made by openssl for the test.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/net/http_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/python_http_server.h"
#include "tests/support/tls_files.h"

namespace platform::net {
namespace {

class TlsTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    test_support::WriteFileBytes(dir_.filePath("site/index.txt"), "secure page");
    ASSERT_TRUE(test_support::MakeTlsFiles(dir_, tls_));
    server_ = std::make_unique<test_support::PythonHttpServer>(dir_.filePath("site"), tls_.serverCert, tls_.serverKey);
    ASSERT_NE(server_->port(), 0);
  }

  QTemporaryDir dir_;
  test_support::TlsFiles tls_;
  std::unique_ptr<test_support::PythonHttpServer> server_;
};

TEST_F(TlsTransfer, AServerSignedByTheGivenCaIsTrusted) {
  const HttpResponse r = GetToMemory(server_->base() + "/index.txt", {.caFile = tls_.caFile});
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.body, "secure page");
}

TEST_F(TlsTransfer, AnUnknownCaIsRefused) {
  // The system's store and an unrelated CA do not know the server's CA.
  EXPECT_EQ(GetToMemory(server_->base() + "/index.txt").result, TransferResult::Failed);
  EXPECT_EQ(GetToMemory(server_->base() + "/index.txt", {.caFile = tls_.otherCa}).result, TransferResult::Failed);
}

}  // namespace
}  // namespace platform::net
