// The browser picker's rules for the addresses its browser opens, and the
// addresses of the image search.

#include "ui/operations/album_art/browser_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ui/operations/album_art/search_addresses.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::album_art {
namespace {

TEST(BrowserRulesTest, DecisionPerAddress) {
  using S = NavigationStep;
  struct Case {
    const char* address;
    S step;
    const char* picture;
    const char* last = "";
  };
  const std::vector<Case> cases = {
      {"https://www.google.com/search?tbm=isch&q=abba", S::Proceed, ""},
      {"http://site.example/page.html", S::Proceed, ""},
      {"about:blank", S::Proceed, ""},
      // Streams and playlists are refused.
      {"http://radio.example/live.pls", S::RefuseStream, ""},
      {"http://radio.example/a.M3U?x", S::RefuseStream, ""},
      {"mms://radio.example/stream", S::RefuseStream, ""},
      // Pictures: ".jpg" anywhere, or a picture extension on the path.
      {"http://img.example/cover.jpg", S::DownloadPicture, "http://img.example/cover.jpg"},
      {"https://img.example/Cover.JPG?size=big", S::DownloadPicture, "https://img.example/Cover.JPG?size=big"},
      {"http://img.example/show?f=a.jpg", S::DownloadPicture, "http://img.example/show?f=a.jpg"},
      {"http://img.example/a.png", S::DownloadPicture, "http://img.example/a.png"},
      {"http://img.example/a.BMP", S::DownloadPicture, "http://img.example/a.BMP"},
      {"http://img.example/a.png?x=1", S::DownloadPicture, "http://img.example/a.png?x=1"},
      // Only web pictures are fetched; a local one is left to the browser.
      {"file:///home/user/cover.jpg", S::Proceed, ""},
      {"javascript:x='.jpg'", S::Proceed, ""},
      // Result links: the picture they name, even though they contain ".jpg" themselves.
      {"https://www.google.com/imgres?imgurl=http://img.example/big.jpg&imgrefurl=http://site/", S::FetchResultPicture,
       "http://img.example/big.jpg"},
      {"https://WWW.GOOGLE.COM/imgres?imgurl=http://img.example/big.png", S::FetchResultPicture,
       "http://img.example/big.png"},
      {"https://www.google.com/imgres?imgurl=https%3A%2F%2Fimg.example%2Fa%20b.jpg&h=1", S::FetchResultPicture,
       "https://img.example/a b.jpg"},
      // A result link naming no web picture goes on as a page.
      {"https://www.google.com/imgres?imgurl=file:///etc/passwd&x", S::Proceed, ""},
      {"https://www.google.com/imgres?h=5", S::Proceed, ""},
      // The same path on another host is no result link.
      {"http://other.example/imgres?imgurl=http://img.example/x.jpg&a", S::DownloadPicture,
       "http://other.example/imgres?imgurl=http://img.example/x.jpg&a"},
      // The address the engine reports again is not handled twice.
      {"http://img.example/cover.jpg", S::AlreadyHandled, "", "http://img.example/cover.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const NavigationDecision decision = DecideNavigation(QString::fromLatin1(c.address), QString::fromLatin1(c.last));
    EXPECT_EQ(decision.step, c.step);
    EXPECT_EQ(decision.pictureAddress, QString::fromLatin1(c.picture));
  }
}

TEST(BrowserRulesTest, ServiceAddressesFollowTheTestHost) {
  EXPECT_EQ(ImageSearchService(), "https://www.google.com");
  EXPECT_EQ(BrowserSearchUrl("Abbey Road", "The Beatles").toString(QUrl::FullyEncoded),
            "https://www.google.com/search?tbm=isch&hl=nl&source=hp&biw=1693&bih=969&q=Abbey+Road%20The+Beatles");
  EXPECT_EQ(ResultPageUrl("Simon & Garfunkel", "Bookends").toString(QUrl::FullyEncoded),
            "https://www.google.com/search?tbm=isch&q=Simon+%26+Garfunkel+Bookends");
  EXPECT_EQ(StationImageSearchUrl("Sky Radio & Jazz").query(QUrl::FullyEncoded),
            "tbm=isch&hl=nl&source=hp&biw=1693&bih=969&q=Sky+Radio+%26+Jazz");

  SetImageSearchService("http://127.0.0.1:8123/");
  EXPECT_EQ(ResultPageUrl("A", "B").toString(), "http://127.0.0.1:8123/search?tbm=isch&q=A+B");
  EXPECT_TRUE(IsResultLink(QUrl("http://127.0.0.1:8123/imgres?imgurl=x")));
  EXPECT_FALSE(IsResultLink(QUrl("http://127.0.0.1:9999/imgres?imgurl=x")));  // another port, another server
  EXPECT_FALSE(IsResultLink(QUrl("https://www.google.com/imgres?imgurl=x")));
  EXPECT_EQ(DecideNavigation("http://127.0.0.1:8123/imgres?imgurl=http://127.0.0.1:8123/p.png&z", {}).step,
            NavigationStep::FetchResultPicture);
  SetImageSearchService({});
  EXPECT_TRUE(IsResultLink(QUrl("https://www.google.com/imgres?imgurl=x")));
  EXPECT_FALSE(IsResultLink(QUrl("https://www.google.com/search?imgres")));
}

}  // namespace
}  // namespace ui::album_art
