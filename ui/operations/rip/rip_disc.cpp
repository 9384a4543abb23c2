/*
 * Builds the rip dialog's view of a disc: BuildRipDisc lays the CDDB entry's values over the
 * preset album fields and makes one row per track, with its time from RipTrackTime and its artist
 * and title from the entry.
 */
#include "ui/operations/rip/rip_disc.h"

#include "core/value_helpers.h"

namespace ui::rip {

QString RipTrackTime(std::int64_t bytes) {
  if (bytes < 0) return QStringLiteral("(data)");
  // Whole seconds, rounded down: 31,752,000 bytes at 176,400 a second give 180 s, shown as "3:00".
  const std::int64_t seconds = bytes / platform::audio::kCdBytesPerSecond;
  return QString::asprintf("%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

RipDisc BuildRipDisc(const QList<platform::audio::CdTrack>& tracks, const cddb::TCDDBAlbum* album) {
  RipDisc disc;
  QString discArtist;
  if (album) {
    // Each value replaces its preset only when it holds one.
    const auto take = [](QString& field, const QString& value) {
      if (core::HasValue(value)) field = value.trimmed();
    };
    take(disc.fields.artist, album->AlbumArtist);
    take(disc.fields.album, album->Album);
    take(disc.fields.genre, album->Genre);
    take(disc.fields.year, album->Year);
    // Kept even when empty, so that with no disc artist any named track artist marks the disc
    // various.
    discArtist = album->AlbumArtist.trimmed();
  }
  for (int i = 0; i < tracks.size(); ++i) {
    const platform::audio::CdTrack& track = tracks.at(i);
    RipTrackRow row;
    row.track = i + 1;
    row.audio = track.audio;
    row.bytes = track.bytes();
    row.time = RipTrackTime(row.bytes);
    // Tracks beyond the entry's TrackCount keep an empty artist and title.
    if (album && i < album->TrackCount) {
      row.artist = album->Artist.value(i).trimmed();
      row.title = album->Title.value(i).trimmed();
    }
    // The comparison is case-sensitive, unlike CheckArtists in organize.
    if (album && row.artist != discArtist && core::HasValue(row.artist)) disc.various = true;
    // Only a missing title becomes "Track n": an entry without a disc artist
    // (DTITLE without "/") still names its tracks.
    if (core::IsEmptyValue(row.title)) row.title = QStringLiteral("Track %1").arg(row.track);
    disc.rows.append(row);
  }
  return disc;
}

cddb::DiscToc RipDiscToc(const platform::audio::CdToc& toc) { return {toc.offsets, toc.leadOut}; }

}  // namespace ui::rip
