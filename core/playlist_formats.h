#pragma once
// Playlist file texts: ".m3u" (and ".m3u8"), ".pls" and ".asx", read as other
// programs write them and written the way our own reader and others expect.
// Only texts here; the file system is touched by playlist_entries.h (finding
// the files entries name) and ui/main/queue/playlist_files.h (reading, writing).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace core {

enum class PlaylistFormat { M3u, Pls, Asx, Asf };

// ---- reading ------------------------------------------------------------------------

// The bytes of a playlist file as text: a UTF-8 BOM dropped, each line read as
// UTF-8 when it is valid UTF-8, else as Windows-1252 (files edited by several
// programs mix both). Line ends are kept as "\n" (CR LF, LF and a lone CR all
// end a line). Empty when the bytes hold a NUL: such a file is no playlist.
std::optional<QString> DecodePlaylistText(const QByteArray& bytes);

// The format by content ("[playlist]" first, an "<asx" element), else by the
// extension of FileName (".pls", ".asx"), else M3U. An ".asf" name reads as ASX.
PlaylistFormat DetectPlaylistFormat(const QString& text, const QString& fileName);

// The format a playlist of this name is written in; none for a name whose
// extension is not a playlist one (".m3u", ".pls", ".asx", ".asf").
std::optional<PlaylistFormat> PlaylistFormatForName(const QString& fileName);

// The entries of a playlist text in file order, as written (trimmed, not yet
// resolved to files): M3U lines not starting "#", taken whole (so a name may
// hold "="); PLS "FileN=" values, key in any letter case; ASX "<ref href>"
// values in any letter case, quoted either way, entities decoded, comments
// skipped. Empty lines are skipped, never the end of the list.
QStringList PlaylistEntries(const QString& text, PlaylistFormat format);

// The entry one line holds in Format, or empty when the line holds none
// (header, comment, other keys).
QString PlaylistLineEntry(const QString& line, PlaylistFormat format);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and "&#N;" / "&#xH;" decoded;
// an unknown or broken entity stays as it is.
QString DecodeXmlEntities(const QString& text);

// ---- writing ------------------------------------------------------------------------

// One queue row as the playlist formats need it.
struct PlaylistRow {
  QString fileName;
  QString title;
  QString artist;
  std::int64_t durationMs = 0;
};

// The whole file for Rows in Format: UTF-8 without BOM, lines ended by CR LF.
// Line breaks in titles and artists become blanks (a title could otherwise add
// a line of its own, such as a "FileN=" key); a file name holding a line break
// is written as a file:// address, which the reader decodes back. ASX texts are
// escaped. ".asf" gets no content.
QByteArray FormatPlaylist(const QList<PlaylistRow>& rows, PlaylistFormat format);

// The lines one row adds in Format (without line ends); Number is its PLS entry number.
QStringList PlaylistRowLines(const PlaylistRow& row, PlaylistFormat format, qint64 number, bool extendedM3u);

// Text for an XML element or attribute: &, <, >, " escaped, CR, LF and TAB
// as character references so they survive attribute normalisation, other
// control characters (which XML cannot hold) as blanks.
QString EscapeXmlText(const QString& text);

// ---- adding to a file ---------------------------------------------------------------

// The file's old text with Rows added in its own format, as the whole new
// file (UTF-8, CR LF). Every old entry is kept: PLS keeps all its lines but
// the "NumberOfEntries=" and "Version=" ones (wherever they stood) and numbers
// the new entries on from the highest "FileN" it holds, then writes the
// count and "Version=2" last; ASX is cut at its closing "</asx>" (even inside
// a line) and closed again after the new entries; an M3U holding "#EXTM3U" or
// "#EXTINF:" gets extended entries, any other plain paths.
QByteArray AppendToPlaylist(const QString& oldText, PlaylistFormat format, const QList<PlaylistRow>& rows);

}  // namespace core
