#pragma once
// The year text of a song in version 2.3 tags, which keep a date in three
// frames: TYER (exactly four digits), TDAT ("DDMM") and TIME ("HHMM").
// Version 2.4 keeps the whole text in TDRC.

#include <QString>

namespace media::tags {

struct Version3Date {
  QString year;  // TYER: four digits, or empty when the text names no year
  QString date;  // TDAT: "DDMM", or empty
  QString time;  // TIME: "HHMM", or empty
  // The whole text when it is no date a version 2.3 tag can hold ("ca. 1970",
  // "1999/2000"): written to TDRC so that the value is not lost.
  QString other;
};

// "2003-05-17T10:20" gives TYER "2003", TDAT "1705", TIME "1020"; "2003-05"
// gives TYER "2003" (the month has no frame of its own); seconds go.
Version3Date SplitVersion3Date(const QString& text);

// TYER with a valid TDAT (and TIME) back into "2003-05-17" ("2003-05-17T10:20");
// TYER alone when the others are missing or not a day and a time.
QString JoinVersion3Date(const QString& tyer, const QString& tdat, const QString& time);

}  // namespace media::tags
