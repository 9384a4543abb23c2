#pragma once
// What the player passes on to the main window from a radio stream's
// headers and meta data.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace media::playback {

// The kinds of PlayerWebDataMessage.
enum WebDataKind : int { kWebStationName = 2, kWebBitRate = 3, kWebStreamTitle = 7 };

struct WebData {
  int kind = 0;
  QString text;
  bool operator==(const WebData&) const = default;
};

// The station name ("icy-name:") and the bit-rate text ("icy-br:" + "kbps")
// of a stream's header lines, in the order they came.
QList<WebData> WebDataOfHeaders(const QList<QByteArray>& lines);

// The stream title of a meta-data block: the quoted value of StreamTitle in
// the first line that has one. A ";" inside the title is kept; the title
// ends at the quote that closes the field ("';" or the line's last quote).
std::optional<QString> StreamTitleOf(const QByteArray& meta);

// Stream texts are UTF-8 when they decode as such, else Windows-1252.
QString StreamText(const QByteArray& bytes);

}  // namespace media::playback
