/*
 * Holds an optional override of the two update addresses behind one mutex; while the list is empty
 * each getter returns its built-in constant, otherwise its element.
 */
#include "ui/main/update/update_site.h"

#include <mutex>

namespace ui::update {

namespace {

std::mutex& SiteMutex() {
  static std::mutex mutex;
  return mutex;
}

QStringList& OwnSite() {
  static QStringList site;
  return site;
}

}  // namespace

QString UpdateSiteUrl() {
  std::lock_guard lock(SiteMutex());
  // A list with one address gives an empty download address, since value(1) is out of range.
  return OwnSite().isEmpty() ? QString::fromUtf16(kUpdateUrl) : OwnSite().value(0);
}

QString UpdateDownloadUrl() {
  std::lock_guard lock(SiteMutex());
  return OwnSite().isEmpty() ? QString::fromUtf16(kDownloadUrl) : OwnSite().value(1);
}

void SetUpdateSite(const QStringList& addresses) {
  std::lock_guard lock(SiteMutex());
  OwnSite() = addresses;
}

}  // namespace ui::update
