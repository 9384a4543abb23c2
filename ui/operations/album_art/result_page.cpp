#include "ui/operations/album_art/result_page.h"

namespace ui::album_art {

QStringList ResultPictureAddresses(const QString& page, int maxCount) {
  QStringList addresses;
  qsizetype from = 0;
  // Where the next "&" lies at or after From; found again only once the scan
  // has passed it, so a page of many links without "&" is still read once.
  qsizetype nextAmp = -2;
  while (addresses.size() < maxCount) {
    const qsizetype marker = page.indexOf(kResultLinkMarker, from, Qt::CaseInsensitive);
    if (marker < 0) break;
    const qsizetype start = marker + kResultLinkMarker.size();
    from = start;
    if (nextAmp != -1 && nextAmp < start) nextAmp = page.indexOf(u'&', start);
    if (nextAmp < 0) break;  // cut before the address ended: nothing more to take
    const qsizetype length = std::min<qsizetype>(nextAmp - start, kMaxResultAddressLength);
    addresses.append(page.mid(start, length));
  }
  return addresses;
}

}  // namespace ui::album_art
