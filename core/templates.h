#pragma once
// Detail lines and generated names from user templates: plain text in which
// field words (ARTIST, ALBUM, TRACK ..., matched ignoring case, also inside
// longer words) stand for the values of one song, album, queue row or station.
//
// Detail lines drop an empty value together with the text that leads up to
// it ("ALBUM - ARTIST" with no artist gives the album alone) and are trimmed.
// Path templates use "\" (or "/") between folder levels; every value becomes
// part of one name (a "/" in a value adds no folder), each level is cleaned
// by CleanFileNameComponent keeping its case, and the result is a relative
// path with "/" separators, to be put under a root with JoinUnderRoot. An
// empty result means no target.

#include <QChar>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/date_time.h"
#include "core/tag_record.h"

namespace core {

// One table row as the expanders read it: the value of the field at Index
// in the table's layout ("master", "songs", "playlist", "Radio"): texts as
// QString, numbers as integers, flags as bool, date-times as TDateTime
// doubles, NULL (or no such field) as an invalid variant.
using RowFields = std::function<QVariant(int index)>;

// The song record's values by field number: 1 filename, 3 album, 4 artist,
// 5 title, 6 genre, 7 group, 8 mood, 9 year, 10 track, 11 tracks, 12 disc,
// 13 discs, 14..23 bitrate, samplerate, channelmode, duration, filesize,
// songrating, albumrating, tempo, volume, play in decimal, 30 accessed and
// 31 created as short dates, 32 tag, 33 conductor, 34 composer,
// 35 performer, 36 released, 37 bpm; any other number gives "-".
QString TagFieldText(const TTAGRec& rec, int number);
// The station's values: 0 name, 1 genre, 2 group, 3 mood, 4 country, 5 city,
// 6 urlplay, 7 urlwebpage, 8 description, 9 rating; any other gives "-".
QString StationFieldText(const TURLRec& rec, int number);

// ---- detail lines ----------------------------------------------------------------------
// Player header, queue header lines, organize messages.
QString ExpandSongTemplate(const TTAGRec& rec, const QString& pattern);
// The album panel: one row of "master".
QString ExpandAlbumTemplate(const RowFields& album, const QString& pattern);
// The songs panel: a row of "songs" with its album's row of "master".
QString ExpandSongRowTemplate(const RowFields& song, const RowFields& album, const QString& pattern);
// The play-queue panel: a row of "playlist".
QString ExpandQueueRowTemplate(const RowFields& queueRow, const QString& pattern);
// The station panel: a row of "Radio".
QString ExpandRadioTemplate(const RowFields& station, const QString& pattern);
// The playing-station header.
QString ExpandStationTemplate(const TURLRec& rec, const QString& pattern);

// ---- generated paths -------------------------------------------------------------------
// The file name (and folders) of a ripped track.
QString ExpandFileNameTemplate(const TTAGRec& rec, const QString& pattern);
// The target path of a song for copy and organize, without the root.
QString ExpandTargetPathTemplate(const RowFields& song, const RowFields& album, const QString& pattern);

// The letter of an "A\" index folder for a path text that begins "A\": its
// third character, an accented Latin letter folded to its base letter ("É"
// gives "E"); "#" when that is not a letter A..Z (digits, blanks, other
// scripts). A text of two characters or fewer gives its first character.
QChar IndexLetter(const QString& text);

// The case rule of generated file and folder names: CleanFileName, so every
// generated name is cleaned and keeps the case of the values it was made
// of (Linux names are case-sensitive: "Abbey Road" and "abbey road" are two
// folders). Only for names the program makes; paths from the file system
// are kept as they are.
QString ApplyFileNameCase(const QString& name);

// A date-time in the short date format of the user's locale.
QString ShortDateText(TDateTime value);

}  // namespace core
