#pragma once
// What the rip dialog shows of a disc: the album fields (CDDB values over
// the presets) and one row per track, from the disc's tracks and its CDDB
// entry when one was found.

#include <QList>
#include <QString>

#include <cstdint>

#include "media/cddb/cddb_album.h"
#include "media/cddb/disc_id.h"
#include "platform/audio/cd_disc.h"

namespace ui::rip {

// The presets a disc without CDDB data keeps.
struct RipDiscFields {
  QString artist = QStringLiteral("Artist");
  QString album = QStringLiteral("Album");
  QString genre = QStringLiteral("Unknown");
  QString year = QStringLiteral("2000");
};

struct RipTrackRow {
  int track = 0;          // 1-based position on the disc
  bool audio = true;
  QString artist;         // the track's artist from CDDB (the disc artist when the entry names none)
  QString title;
  std::int64_t bytes = -1;  // the track's length in bytes, -1 for data
  QString time;             // "m:ss", "(data)" for a data track
};

struct RipDisc {
  RipDiscFields fields;
  bool various = false;  // some track's artist differs from the disc's
  QList<RipTrackRow> rows;
};

// "m:ss" at 176,400 bytes a second; "(data)" for a negative length.
QString RipTrackTime(std::int64_t bytes);

// The rows of Tracks with the entry Album (null: no CDDB data). A title the
// entry leaves empty becomes "Track n"; the titles of an entry whose DTITLE
// has no "/" (no disc artist) are kept.
RipDisc BuildRipDisc(const QList<platform::audio::CdTrack>& tracks, const cddb::TCDDBAlbum* album);

// The disc's table of contents as the CDDB client counts it.
cddb::DiscToc RipDiscToc(const platform::audio::CdToc& toc);

}  // namespace ui::rip
