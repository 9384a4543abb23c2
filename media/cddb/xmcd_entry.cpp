/*
 * Turns XMCD lines into a TCDDBAlbum in two passes. The first pass gathers raw values per key,
 * appending repeated keys in line order and skipping comment lines other than the two known ones.
 * The second pass unescapes, trims and cuts each value, splits the disc title into artist and
 * album, and each track title into artist and title. Track values are keyed by number, so tracks
 * missing in the middle still get empty slots.
 */
#include "media/cddb/xmcd_entry.h"

#include <QDebug>
#include <map>

#include "core/text_helpers.h"
#include "media/cddb/cddb_lines.h"

namespace cddb {

namespace {

constexpr qsizetype kTextLength = 255;
constexpr qsizetype kYearLength = 4;
constexpr qsizetype kShortLength = 30;

// The number after Prefix in Key ("TTITLE12" -> 12); -1 when Key is not
// Prefix and up to two digits.
int KeyNumber(const QString& key, QLatin1StringView prefix) {
  // At most two digits: "TTITLE07" gives 7, "TTITLE100" gives -1 and the key is not recognised;
  // "TTITLE99" gives 99, which the caller rejects.
  if (!key.startsWith(prefix)) return -1;
  const QString digits = key.mid(prefix.size());
  if (digits.isEmpty() || digits.size() > 2) return -1;
  int number = 0;
  for (QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    number = number * 10 + (c.unicode() - '0');
  }
  return number;
}

QString Finished(const QString& raw, qsizetype length) { return CutText(core::Trim(UnescapeXmcdValue(raw)), length); }

// The comment's text after its key and the ":" behind it.
QString CommentValue(const QString& line, QLatin1StringView key) { return core::Trim(line.mid(key.size() + 1)); }

struct TrackSplit {
  QString artist;
  QString title;
  bool split = false;
};

TrackSplit SplitTrack(const QString& value, const QString& discArtist, bool dashSplits) {
  // Separators are tried in this order and the first one found wins, not the earliest position: "A
  // - B/C" splits at "/" into "A - B" and "C".
  static const QString separators[] = {QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral(" - "),
                                       QStringLiteral("- ")};
  for (const QString& separator : separators) {
    const qsizetype at = value.indexOf(separator);
    if (at >= 0) return {core::Trim(value.left(at)), core::Trim(value.mid(at + separator.size())), true};
  }
  const qsizetype dash = value.indexOf(QLatin1Char('-'));
  // A plain dash splits only when dashSplits is set, and it reports split false, so it never turns
  // on dash splitting by itself.
  if (dashSplits && dash >= 0) return {core::Trim(value.left(dash)), core::Trim(value.mid(dash + 1)), false};
  return {discArtist, value, false};
}

}  // namespace

QString UnescapeXmcdValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // A backslash at the very end, or before any other character, is copied unchanged.
    if (c == QLatin1Char('\\') && i + 1 < value.size()) {
      const QChar next = value[i + 1];
      if (next == QLatin1Char('n')) {
        out += QStringLiteral("\r\n");
        ++i;
        continue;
      }
      if (next == QLatin1Char('t')) {
        out += QLatin1Char('\t');
        ++i;
        continue;
      }
      if (next == QLatin1Char('\\')) {
        out += QLatin1Char('\\');
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

TCDDBAlbum ParseXmcdEntry(const QStringList& lines) {
  static constexpr QLatin1StringView generatedKey("# Generated");
  static constexpr QLatin1StringView lengthKey("# Disc length");

  TCDDBAlbum album;
  QString discTitle, discExt;
  std::map<int, QString> titles, trackExts;
  for (const QString& line : lines) {
    if (line.startsWith(generatedKey)) {
      album.Generated = CutText(CommentValue(line, generatedKey), kTextLength);
      continue;
    }
    if (line.startsWith(lengthKey)) {
      album.DiscLength = CutText(CommentValue(line, lengthKey), kShortLength);
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Drops lines without '=' and lines starting with '='; any other '#' line is dropped even when
    // it holds '='.
    if (equals <= 0 || line.startsWith(QLatin1Char('#'))) continue;
    const QString key = line.left(equals).trimmed();
    const QString raw = line.mid(equals + 1);
    if (key == QLatin1String("DTITLE")) {
      // Concatenated raw, before unescaping, so an escape cut across two lines still decodes.
      discTitle += raw;
    } else if (key == QLatin1String("DYEAR")) {
      album.Year = CutText(core::Trim(raw), kYearLength);
    } else if (key == QLatin1String("DGENRE")) {
      album.Genre = CutText(core::Trim(raw), kShortLength);
    } else if (key == QLatin1String("EXTD")) {
      discExt += raw;
    } else if (const int track = KeyNumber(key, QLatin1StringView("TTITLE")); track >= 0) {
      // Only tracks 0 to 98 are kept; 99 is warned about and dropped, while an out-of-range EXTT
      // number is dropped silently.
      if (track < kMaxXmcdTracks) {
        titles[track] += raw;
      } else {
        qWarning("CDDB entry: track number %d ignored", track);
      }
    } else if (const int ext = KeyNumber(key, QLatin1StringView("EXTT")); ext >= 0 && ext < kMaxXmcdTracks) {
      trackExts[ext] += raw;
    }
  }

  const QString title = core::Trim(UnescapeXmcdValue(discTitle));
  const qsizetype slash = title.indexOf(QLatin1Char('/'));
  // Only the first '/' separates; with none, the whole title is the album and the album artist
  // stays empty.
  album.AlbumArtist = slash < 0 ? QString() : CutText(core::Trim(title.left(slash)), kTextLength);
  album.Album = CutText(slash < 0 ? title : core::Trim(title.mid(slash + 1)), kTextLength);
  album.DiscExt = Finished(discExt, kTextLength);

  // The count is the highest track number plus one: titles for 0 and 4 alone give five tracks, 1
  // to 3 empty.
  album.TrackCount = titles.empty() ? 0 : titles.rbegin()->first + 1;
  bool splitSeen = false;
  for (int track = 0; track < album.TrackCount; ++track) {
    const auto found = titles.find(track);
    const QString value = found == titles.end() ? QString() : core::Trim(UnescapeXmcdValue(found->second));
    // splitSeen still holds the earlier tracks' result, so the track that first splits does not
    // use the dash rule itself; later ones do.
    const TrackSplit split = SplitTrack(value, album.AlbumArtist, splitSeen);
    splitSeen = splitSeen || split.split;
    album.Artist << CutText(split.artist, kTextLength);
    album.Title << CutText(split.title, kTextLength);
    const auto ext = trackExts.find(track);
    // Extended text exists only for tracks below TrackCount, so an EXTTn past the last TTITLE is
    // lost.
    album.TrackExt << (ext == trackExts.end() ? QString() : Finished(ext->second, kTextLength));
  }
  return album;
}

}  // namespace cddb
