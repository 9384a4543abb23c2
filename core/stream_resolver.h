#pragma once
// Turns the address a user gives for a radio station (a stream, a playlist
// file, a page with an embedded media player) into the addresses the player
// opens.

#include <QString>
#include <QStringList>

namespace core {

// List is emptied and receives the playable addresses, in order, as found
// (case kept, blanks as "%20"): only absolute http, https and mms addresses,
// at most 100. A scheme-less address is taken as http; an address of any other
// scheme gives nothing. Playlists (PLS, M3U, ASX, WPL) are read, nested ones
// to a depth of three; a stream or an address that fits no rule is its own
// only entry. An address with a port is a stream unless its path names a playlist.
void ResolveStreamUrls(const QString& url, QStringList& list);

}  // namespace core
