/*
 * Turns raw radio-stream bytes into texts for the main window: header lines give the station name
 * and bit rate, a metadata block gives the stream title, and each value is decoded by StreamText.
 */
#include "media/playback/stream_metadata.h"

#include "core/ansi_codec.h"

#include <QStringDecoder>

namespace media::playback {

QString StreamText(const QByteArray& bytes) {
  // Stateless, so each call stands alone; any invalid sequence sends the whole text to the ANSI
  // codec.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return core::AnsiToText(bytes);
}

QList<WebData> WebDataOfHeaders(const QList<QByteArray>& lines) {
  QList<WebData> result;
  for (const QByteArray& line : lines) {
    const QByteArray lower = line.toLower();
    if (lower.startsWith("icy-name:")) {
      result.append({kWebStationName, StreamText(line.mid(9).trimmed())});
    } else if (lower.startsWith("icy-br:")) {
      result.append({kWebBitRate, StreamText(line.mid(7).trimmed()) + QStringLiteral("kbps")});
    }
  }
  return result;
}

std::optional<QString> StreamTitleOf(const QByteArray& meta) {
  for (const QByteArray& line : meta.split('\0')) {
    const qsizetype key = line.indexOf("StreamTitle=");
    if (key < 0) continue;
    qsizetype start = key + 12;
    const bool quoted = start < line.size() && line[start] == '\'';
    if (quoted) ++start;
    qsizetype end = line.indexOf("';", start);
    // Without "';" a quoted value ends at the line's last quote and an unquoted one at the first
    // ";"; an end before the start takes the rest of the line.
    if (end < 0) end = quoted ? line.lastIndexOf('\'') : line.indexOf(';', start);
    if (end < start) end = line.size();
    return StreamText(line.mid(start, end - start));
  }
  return std::nullopt;
}

}  // namespace media::playback
