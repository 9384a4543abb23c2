#pragma once
// Turns the address a user gives for a radio station (a stream, a playlist
// file, a page with an embedded media player) into the addresses the player
// opens.

#include <QString>
#include <QStringList>
#include <functional>

namespace core {

// List is emptied and receives the playable addresses, in order, as found
// (case kept, blanks as "%20"): only absolute http, https and mms addresses,
// at most 100. A scheme-less address is taken as http; an address of any other
// scheme gives nothing. Playlists (PLS, M3U, ASX, WPL) are read, nested ones
// to a depth of three and at most kMaxStreamPageFetches pages in all (a
// station playlist may name thousands of others); a stream or an address that
// fits no rule is its own only entry. An address with a port is a stream
// unless its path names a playlist.
void ResolveStreamUrls(const QString& url, QStringList& list);

inline constexpr int kMaxStreamPageFetches = 10;

// The text at Address as the resolver reads it: empty for a stream or a
// failed transfer.
using StreamPageFetcher = std::function<QString(const QString& address)>;
// The same with every page read through Fetch (the parsing without a network).
void ResolveStreamUrls(const QString& url, QStringList& list, const StreamPageFetcher& fetch);

}  // namespace core
