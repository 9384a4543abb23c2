// A result slot's picture address: the slot's own link of the page, decoded
// when the page gives it encoded, nothing for a slot past the page's links.

#include "ui/operations/album_art/slot_fetch.h"

#include <gtest/gtest.h>

namespace {

TEST(SlotFetchTest, EachSlotTakesItsOwnLink) {
  const QString page = QStringLiteral(
      "<a href=\"/imgres?imgurl=http://a.example/1.jpg&amp;w=1\">"
      "<a href=\"/IMGRES?IMGURL=https%3A%2F%2Fb.example%2F2%20x.jpg&amp;w=1\">"
      "<a href=\"/imgres?imgurl=&amp;w=1\">"
      "<a href=\"/imgres?imgurl=HTTPS://c.example/3%20y.png&amp;w=1\">");
  const std::pair<int, const char*> cases[] = {
      {0, "http://a.example/1.jpg"},
      {1, "https://b.example/2 x.jpg"},
      {2, ""},
      {3, "HTTPS://c.example/3%20y.png"},
      {4, ""},
      {-1, ""},
  };
  for (const auto& [index, expected] : cases)
    EXPECT_EQ(ui::album_art::SlotPictureAddress(page, index).toStdString(), expected) << index;
}

}  // namespace
