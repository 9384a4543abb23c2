// The picture addresses of an image-search result page.

#include "ui/operations/album_art/result_page.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::album_art {
namespace {

// A result page of the shape the service sends: one anchor per result.
QString pageWith(int links) {
  QString page = QStringLiteral("<html><body><div id=\"res\">");
  for (int i = 1; i <= links; ++i) {
    page += QStringLiteral(
                "<a href=\"/imgres?imgurl=http://img.example/%1.jpg&amp;imgrefurl=http://site/%1\">"
                "<img src=\"t%1.gif\"></a>")
                .arg(i);
  }
  return page + QStringLiteral("</div></body></html>");
}

QStringList numbered(int count) {
  QStringList addresses;
  for (int i = 1; i <= count; ++i) addresses << QStringLiteral("http://img.example/%1.jpg").arg(i);
  return addresses;
}

TEST(ResultPageTest, PicturesOfTheFirstEightLinks) {
  struct Case {
    const char* name;
    QString page;
    QStringList expected;
  };
  const QString longAddress = QStringLiteral("http://img.example/") + QString(300, u'a');
  const std::vector<Case> cases = {
      {"three links", pageWith(3), numbered(3)},
      {"eight links", pageWith(8), numbered(8)},
      {"only the first eight of twelve", pageWith(12), numbered(8)},
      {"no links", QStringLiteral("<html>nothing found</html>"), {}},
      {"empty page", QString(), {}},
      {"garbage", QStringLiteral("\x01\x02&&&/imgres?imgurl&imgurl=/imgres?"), {}},
      {"marker in any case", QStringLiteral("/IMGRES?ImgUrl=http://x/a.png&b"), {"http://x/a.png"}},
      // A page cut inside the fourth address: the three before it stand.
      {"cut inside an address", pageWith(4).left(pageWith(4).lastIndexOf(QLatin1String("4.jpg"))), numbered(3)},
      {"cut right after the marker",
       QStringLiteral("/imgres?imgurl=http://x/1.jpg&a /imgres?imgurl="),
       {"http://x/1.jpg"}},
      // An empty address keeps its place, so the next result still goes to its own slot.
      {"empty address", QStringLiteral("/imgres?imgurl=&x /imgres?imgurl=http://x/2.jpg&"), {"", "http://x/2.jpg"}},
      {"long address cut", QStringLiteral("/imgres?imgurl=") + longAddress + u'&', {longAddress.left(261)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResultPictureAddresses(c.page), c.expected);
  }
  EXPECT_EQ(ResultPictureAddresses(pageWith(8), 2), numbered(2));
}

TEST(ResultPageTest, ManyMarkersWithoutAmpersandEndTheScan) {
  // Each marker without a later "&" used to mean a search to the page's end;
  // the first one ends the list.
  QString page;
  for (int i = 0; i < 100000; ++i) page += QStringLiteral("/imgres?imgurl=x");
  EXPECT_TRUE(ResultPictureAddresses(page, 1000000).isEmpty());
  // Many links sharing far-away "&"s: each address is cut at its limit.
  QString shared = QString(QStringLiteral("/imgres?imgurl=http://a/")).repeated(5) + QString(400, u'b') + u'&';
  const QStringList addresses = ResultPictureAddresses(shared, 10);
  ASSERT_EQ(addresses.size(), 5);
  EXPECT_EQ(addresses[0].size(), 261);
  EXPECT_EQ(addresses[4], (QStringLiteral("http://a/") + QString(400, u'b')).left(261));
}

}  // namespace
}  // namespace ui::album_art
