#pragma once
// An XMCD entry (the text of a CDDB "read") as one disc record.

#include <QStringList>

#include "media/cddb/cddb_album.h"

namespace cddb {

// The highest track count an entry may give (an audio CD holds at most 99 tracks).
inline constexpr int kMaxXmcdTracks = 99;

// The record of the entry's lines, from an empty record: nothing of an earlier
// disc is kept. A value split over several lines of the same key ("TTITLEn",
// "EXTTn", "DTITLE", "EXTD") is joined first, then its escapes (\n, \t, \\)
// are undone once, then it is trimmed and split. A track whose title holds "/",
// "\", " - " or "- " is split there into artist and title; once one was, a
// plain "-" splits too; others take the disc artist. Track numbers beyond
// kMaxXmcdTracks are ignored.
TCDDBAlbum ParseXmcdEntry(const QStringList& lines);

// One pass over Value: "\n" becomes CR LF, "\t" a tab, "\\" one backslash;
// any other backslash stays as it is.
QString UnescapeXmcdValue(const QString& value);

}  // namespace cddb
