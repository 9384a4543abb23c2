#pragma once
// Which addresses the program fetches. Addresses come from stations, playlists
// and web pages (outside input): only http and https are fetched; a scheme-less
// address ("www.example.com/x") is taken as http.

#include <QString>

namespace platform::net {

// The scheme of Address, lower-cased ("http", "mms", "c" for "c:\..."), or
// empty when it has none. "host:8000/x" has none: a colon followed by digits
// is a port.
QString AddressScheme(const QString& address);

// Address (trimmed) when it is http or https; "http://" + Address when it has
// no scheme; empty (refused) for every other scheme or an empty address.
QString FetchableAddress(const QString& address);

}  // namespace platform::net
