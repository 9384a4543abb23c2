#pragma once
// The links of an image-search result page. The page is outside input: the
// addresses are only texts here; fetching them is the web layer's call, which
// takes http and https only.

#include <QString>
#include <QStringList>

namespace ui::album_art {

// The marker before each result's picture address, found ignoring case.
inline constexpr QLatin1StringView kResultLinkMarker{"/imgres?imgurl="};
// The longest picture address taken from a link.
inline constexpr int kMaxResultAddressLength = 261;

// The picture addresses of the first MaxCount result links of Page, in page
// order: each is the text after a marker up to the first "&", cut to
// kMaxResultAddressLength characters. Entry k belongs to result k (slot k + 1):
// a link with nothing before its "&" gives an empty entry, so the slots after
// it keep their links. The list ends at the first link with no "&" after it
// (a page cut short inside an address).
// One pass over the page: its time grows with the page, not with the links.
QStringList ResultPictureAddresses(const QString& page, int maxCount = 8);

}  // namespace ui::album_art
