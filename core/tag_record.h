#pragma once
// The two records the whole program passes around: one song and one radio station.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/date_time.h"

namespace core {

// Marks that a text value is not set ("-") and that a file has no tag ("----").
inline const QString kNoValue = QStringLiteral("-");
inline const QString kNoTag = QStringLiteral("----");
// Replay gain "none" in `volume` and `gain`.
constexpr int kNoReplayGain = 9999;

// One song. A plain value: copying it copies everything, `extratags` and
// `albumart` included (both share their data until one copy changes it), so a
// record handed out earlier never sees what a later read puts in another.
struct TTAGRec {
  std::int32_t bitrate = 0;      // kbit/s
  std::int32_t samplerate = 0;   // Hz
  std::int32_t duration = 0;     // milliseconds
  std::int32_t channelmode = 0;  // 0 unknown, 1 mono, 2 stereo, 3 joint stereo, 4 dual channel
  std::int64_t filesize = 0;     // bytes
  std::int32_t quality = 0;
  std::int32_t rating = 0;       // 0..5 stars, from the tag
  std::int32_t songrating = 0;   // rating when set, else albumrating
  std::int32_t albumrating = 0;  // 0..5 stars
  std::int32_t tempo = 0;
  std::int32_t volume = kNoReplayGain;  // album replay gain, hundredths of a dB
  std::int32_t gain = kNoReplayGain;    // track replay gain, hundredths of a dB
  std::int32_t play = 0;                // play count

  QString filename;
  QString directory;  // folder of the file, with trailing separator
  QString artist;
  QString album;
  QString albumartist;
  QString title;
  QString year;
  QString tag = kNoTag;  // which tag the values came from
  QString genre;
  QString group;
  QString mood;
  QString occasion;
  QString volumepeak;  // album peak, as stored
  QString gainpeak;    // track peak, as stored
  QString track;       // as stored, may be "n/m"
  QString tracks;
  QString disc;
  QString discs;
  QString comment;
  QString memo;
  QString lyrics;
  QString conductor;
  QString composer;
  QString performer;
  QString released;
  QString bpm;

  bool hasarchive = false;
  bool hasweblinks = false;
  bool haslyrics = false;
  bool hasmemo = false;
  bool hascomment = false;
  bool hasart = false;

  TDateTime accessed = 0;  // last-write time of the file
  TDateTime created = 0;
  std::uint32_t trackstarttime = 0;

  QStringList extratags;  // "name|description|value" per item without a field of its own
  QByteArray albumart;    // JPEG bytes
  QString albumindex;     // the album key, 8 hexadecimal digits
};

// A reset record: empty texts, "----" tag, zero numbers, no replay gain, false
// flags, and now in `accessed` and `created`.
TTAGRec NewTagRec();
void ResetTagRec(TTAGRec& rec);

// One internet radio station.
struct TURLRec {
  QString artist;  // current stream metadata
  QString title;
  QString name;
  QString genre;
  QString group;
  QString mood;
  QString country;
  QString city;
  QString urlplay;     // the address that is played
  QString urlwebpage;  // the station's web page
  QString description;
  QString rating;      // stars, as text
  QByteArray albumart; // JPEG bytes of the logo
};

}  // namespace core
