/*
 * Holds the field-word tables of the template expanders as constant arrays and hands them out as
 * spans. Each song word carries one code per source (song record, queue row, songs row), with 0
 * where that source lacks the word: ALBUMARTIST has no queue code and POSITION no songs-row code.
 * Album and station words carry a single code, read as field code - 10. A word that contains
 * another word of its table comes first: ALBUMARTIST and ALBUMRATING before ALBUM and ARTIST,
 * TRACKS before TRACK, DISCS before DISC, and SONGRATING and ALBUMRATING before RATING.
 */
#include "core/template_words.h"

#include <array>

namespace core::templates {

namespace {

using F = ValueFormat;

// word, format, song record, queue row, songs row
constexpr std::array kSongWords = {
    SongWord{"ALBUMARTIST", F::Text, kRecordAlbumArtistCode, 0, kSongRowAlbumArtistCode},
    SongWord{"POSITION", F::Text, 10, 10, 0},
    SongWord{"INDEX", F::Index, 11, 11, 10},
    SongWord{"FILENAME", F::NamePart, kRecordFileNameCode, 12, 11},
    SongWord{"ALBUMRATING", F::Text, 30, 30, 29},
    SongWord{"ALBUM", F::Text, 13, 13, 12},
    SongWord{"ARTIST", F::Text, 14, 14, kSongRowArtistCode},
    SongWord{"TITLE", F::Text, 15, 15, 14},
    SongWord{"GENRE", F::Text, 16, 16, 15},
    SongWord{"GROUP", F::Text, 17, 17, 16},
    SongWord{"MOOD", F::Text, 18, 18, 17},
    SongWord{"YEAR", F::Text, 19, 19, 18},
    SongWord{"TRACKS", F::Count, 21, 21, 20},
    SongWord{"TRACK", F::Count, 20, 20, 19},
    SongWord{"DISCS", F::Count, 23, 23, 22},
    SongWord{"DISC", F::Disc, 22, 22, 21},
    SongWord{"BITRATE", F::Bitrate, 24, 24, 23},
    SongWord{"SAMPLERATE", F::SampleRate, 25, 25, 24},
    SongWord{"CHANNELMODE", F::ChannelMode, 26, 26, 25},
    SongWord{"DURATION", F::Text, 27, 27, 26},
    SongWord{"FILESIZE", F::Text, 28, 28, 27},
    SongWord{"SONGRATING", F::Text, 29, 29, 28},
    SongWord{"TEMPO", F::Text, 31, 31, 30},
    SongWord{"VOLUME", F::Text, 32, 32, 31},
    SongWord{"PLAY", F::Text, 33, 33, 32},
    SongWord{"ACCESSED", F::Date, 40, 40, 39},
    SongWord{"CREATED", F::Date, 41, 41, 40},
    SongWord{"TAG", F::Text, 42, 42, 41},
    SongWord{"CONDUCTOR", F::Text, 43, 43, 42},
    SongWord{"COMPOSER", F::Text, 44, 44, 43},
    SongWord{"PERFORMER", F::Text, 45, 45, 44},
    SongWord{"RELEASED", F::Text, 46, 46, 45},
    SongWord{"BPM", F::Text, 47, 47, 46},
    SongWord{"RATING", F::Stars, kRecordRatingCode, kQueueRatingCode, kSongRowRatingCode},
};

// A row of "master": field index = code - 10.
constexpr std::array kAlbumWords = {
    Word{"INDEX", F::Text, 10},    Word{"ORGANIZED", F::Text, 12}, Word{"DIRECTORY", F::Text, 13},
    Word{"ALBUM", F::Text, 14},    Word{"ARTIST", F::Text, 15},    Word{"GENRE", F::Text, 16},
    Word{"MOOD", F::Text, 17},     Word{"GROUP", F::Text, 18},     Word{"RATING", F::Stars, 19},
    Word{"DISCS", F::Count, 20},   Word{"YEAR", F::Text, 21},      Word{"CONDUCTOR", F::Text, 22},
    Word{"COMPOSER", F::Text, 23}, Word{"PERFORMER", F::Text, 24}, Word{"RELEASED", F::Text, 25},
};

// A row of "Radio" or a station record: field = code - 10.
constexpr std::array kStationWords = {
    Word{"NAME", F::Text, 10},    Word{"GENRE", F::Text, 11},      Word{"GROUP", F::Text, 12},
    Word{"MOOD", F::Text, 13},    Word{"COUNTRY", F::Text, 14},    Word{"CITY", F::Text, 15},
    Word{"URLPLAY", F::Text, 16}, Word{"URLWEBPAGE", F::Text, 17}, Word{"DESCRIPTION", F::Text, 18},
    Word{"RATING", F::Stars, 19},
};

// These words read no field; each is replaced by its fixed mark text as it stands, for example
// HASLYRICS by "<L>".
constexpr std::array kMarkWords = {
    MarkWord{"HASART", "<I>"},    MarkWord{"HASCOMMENT", "<C>"}, MarkWord{"HASWEBLINKS", "<W>"},
    MarkWord{"HASLYRICS", "<L>"}, MarkWord{"HASMEMO", "<M>"},    MarkWord{"HASARCHIVE", "<A>"},
};

}  // namespace

// The spans view arrays of static storage, so they stay valid for the whole run and callers may
// keep them.
std::span<const SongWord> SongWords() { return kSongWords; }
std::span<const Word> AlbumWords() { return kAlbumWords; }
std::span<const Word> StationWords() { return kStationWords; }
std::span<const MarkWord> MarkWords() { return kMarkWords; }

}  // namespace core::templates
