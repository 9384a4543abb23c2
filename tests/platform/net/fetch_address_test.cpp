#include "platform/net/fetch_address.h"

#include <gtest/gtest.h>

namespace platform::net {
namespace {

TEST(FetchAddress, KeepsWebSchemesPrefixesBareAddressesAndRefusesTheRest) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://radio.example/a", "http://radio.example/a"},
      {"https://radio.example/a", "https://radio.example/a"},  // never "http://https://..."
      {"HTTPS://Radio.Example/A", "HTTPS://Radio.Example/A"},
      {"  radio.example/listen.pls ", "http://radio.example/listen.pls"},
      {"localhost:8000/stream", "http://localhost:8000/stream"},
      {"file:///etc/passwd", ""},
      {"mms://radio.example/a", ""},
      {"javascript:alert(1)", ""},
      {"C:\\music\\a.mp3", ""},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FetchableAddress(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

}  // namespace
}  // namespace platform::net
