#pragma once
// The web addresses of a station: its stored page address as the panes and the
// browsers may open it, and the web image search for its logo. Station rows
// are outside input: only http and https pages are opened.

#include <QString>
#include <QUrl>

namespace ui {

// Stored as typed: http and https stay as they are, an address without a
// scheme is taken as http; every other scheme (file:, javascript: ...) and
// an empty address give an empty address (nothing to open).
QUrl StationPageUrl(const QString& stored);

// The web image search for Name.
QUrl StationImageSearchUrl(const QString& name);

}  // namespace ui
