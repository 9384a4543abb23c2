/*
 * These tests check the three functions that build a CDDB request without sending it. CddbHello
 * builds the hello field from an identity, CddbEncodeData encodes a command's data, and
 * CddbRequestUrl joins the server address, command, data, hello and protocol level into one
 * address.
 */
#include "media/cddb/cddb_request.h"

#include <gtest/gtest.h>

namespace {

using cddb::CddbIdentity;

// The email is split at its first '@', so "a@b@c" gives user "a" and host "b@c". Each field is
// percent-encoded, with a space becoming %20 and "+" becoming %2B, and the fields are joined by
// "+". An empty email gives anonymous+localhost, and non-ASCII is sent as UTF-8 bytes.
TEST(CddbRequest, HelloSendsFourEncodedFields) {
  const struct {
    CddbIdentity identity;
    const char* hello;
  } cases[] = {
      {{"", "jo@host.example", "orbelanto", "v2012"}, "jo+host.example+orbelanto+v2012"},
      {{"", "jo+e@host.example", "Orbelanto Player", "v 2012+"}, "jo%2Be+host.example+Orbelanto%20Player+v%202012%2B"},
      {{"", "a@b@c", "x&y=z", "1"}, "a+b%40c+x%26y%3Dz+1"},
      {{"", "", "orbelanto", "2012"}, "anonymous+localhost+orbelanto+2012"},
      {{"", "jörg@höst", "orbelanto", "2012"}, "j%C3%B6rg+h%C3%B6st+orbelanto+2012"},
  };
  for (const auto& c : cases) EXPECT_EQ(cddb::CddbHello(c.identity), QString::fromUtf8(c.hello)) << c.hello;
}

// Spaces become "+" and an existing "+" stays. A valid escape such as %2F is kept as it is, while
// a bare "%" becomes %25.
TEST(CddbRequest, DataIsEncodedKeepingItsSeparators) {
  const struct {
    const char* data;
    const char* encoded;
  } cases[] = {
      {"13026c03+3+150+15150+28650+622", "13026c03+3+150+15150+28650+622"},
      {"rock 13026c03", "rock+13026c03"},
      {"Pink Floyd / The Wall", "Pink+Floyd+%2F+The+Wall"},
      {"AC%2FDC+%2F+Back+in+Black", "AC%2FDC+%2F+Back+in+Black"},  // encoded already by the caller
      {"100% & more", "100%25+%26+more"},
      {"Café#1", "Caf%C3%A9%231"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cddb::CddbEncodeData(QString::fromUtf8(c.data)), QString::fromUtf8(c.encoded)) << c.data;
}

TEST(CddbRequest, AddressAsksForProtocolLevelSix) {
  const CddbIdentity identity{"http://cddb.example/", "jo@host", "orbelanto", "v2012"};
  // The address is the server base, then ~cddb/cddb.cgi, then cmd=cddb+ followed by the command
  // and the encoded data, then the hello and proto=6.
  EXPECT_EQ(cddb::CddbRequestUrl(identity, "read", "rock 13026c03"),
            QStringLiteral("http://cddb.example/~cddb/cddb.cgi?cmd=cddb+read+rock+13026c03"
                           "&hello=jo+host+orbelanto+v2012&proto=6"));
}

}  // namespace
