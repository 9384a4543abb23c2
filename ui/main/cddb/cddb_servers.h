#pragma once
// The CDDB servers the look-up of library albums asks, in the order it asks
// them; the first also answers the album searches.

#include <QStringList>

namespace ui {

inline constexpr int kCddbServerCount = 4;

// The base addresses ("http://host[:port]") of the four servers.
QStringList CddbServers();

// Servers of the caller's own in place of the built-in ones (tests point the
// look-up at loopback servers); fewer than four leave the rest built in, an
// empty list restores them all.
void SetCddbServers(const QStringList& servers);

// The variable the program reads at start for SetCddbServers: addresses
// separated by blanks.
inline constexpr char kCddbServersVariable[] = "ORBELANTO_CDDB_SERVERS";

}  // namespace ui
