#pragma once
// The update site's addresses. Each is one constant, https only; both stay
// empty until the project has an update site, and while they are empty the
// check says so and fetches nothing.

#include <QString>
#include <QStringList>

namespace ui::update {

// The base of the site's own files: "<UpdateUrl>.txt" is the list,
// "<UpdateUrl>.upd" the new executable ("https://<site>/download/update").
inline constexpr char16_t kUpdateUrl[] = u"";
// The folder of the further files the list names ("https://<site>/download/").
inline constexpr char16_t kDownloadUrl[] = u"";

QString UpdateSiteUrl();
QString UpdateDownloadUrl();

// Addresses of the caller's own in place of the built-in ones (tests point
// the check at a loopback site): the update base, then the download folder;
// an empty list restores the built-in ones.
void SetUpdateSite(const QStringList& addresses);

// The variable the program reads at start for SetUpdateSite: the two
// addresses separated by blanks.
inline constexpr char kUpdateSiteVariable[] = "ORBELANTO_UPDATE_SITE";

}  // namespace ui::update
