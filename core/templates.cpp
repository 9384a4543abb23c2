/*
 * Each expander describes its source in a templates::Expansion and hands it to templates::Expand.
 * The description holds the word list, the output kind, the last plain code, the title and
 * fallback codes, the disc count and a read function from word code to value. A failed expansion
 * gives empty text. Song-record reads go through TagFieldText at number code - 10, with their own
 * cases for rating, album artist, file name and the two dates; row reads call the RowFields
 * function at index code - 10. The read lambdas capture the record or rows by reference, which
 * holds because every Expansion is used at once inside the same call.
 */
#include "core/templates.h"

#include <QLocale>
#include <exception>

#include "core/template_expansion.h"
#include "core/value_helpers.h"

namespace core {

using templates::CodeValue;
using templates::Expansion;
using templates::Output;

namespace {

// Codes up to these read plain fields, whose empty values drop out.
constexpr int kLastPlainSongCode = 47;  // song record, queue row
// On a songs row RATING (47) lies above this code; every album code (10..25) is at or below it.
constexpr int kLastPlainRowCode = 46;   // songs row, album row
// NAME..DESCRIPTION (10..18) are plain station codes; RATING (19) is not.
constexpr int kLastPlainStationCode = 18;

// Field places in the layouts of "songs", "master" and "playlist".
constexpr int kSongArtistField = 3;
constexpr int kSongTitleField = 4;
constexpr int kSongDiscsField = 12;
constexpr int kAlbumArtistField = 5;
constexpr int kAlbumRatingField = 9;
// Each field place equals the matching word code minus 10: queue TITLE 15 gives 5 and DISCS 23
// gives 13, songs-row ARTIST 13 gives 3, and album RATING 19 gives 9.
constexpr int kQueueTitleField = 5;
constexpr int kQueueDiscsField = 13;
constexpr int kQueueSongRatingField = 19;
constexpr int kQueueAlbumRatingField = 20;

// A song rating of 0 or less falls back to the album's rating: (0, 4) gives 4 and (3, 4) gives 3.
int songStars(int songRating, int albumRating) { return songRating > 0 ? songRating : albumRating; }

// Expand gives no value on failure; value_or turns that into the empty text.
QString expanded(const Expansion& e, const QString& pattern) {
  return templates::Expand(e, pattern).value_or(QString());
}

// Rows are read while an expansion is set up too; a failing read gives the
// empty text, as any other error of an expander.
template <typename Make>
QString guarded(Make make, const QString& pattern) {
  // make() runs inside the try because building the expansion already reads title and disc fields.
  // Only std::exception and its subclasses are caught.
  try {
    return expanded(make(), pattern);
  } catch (const std::exception&) {
    return QString();
  }
}

Expansion recordExpansion(const TTAGRec& rec, Output output) {
  Expansion e;
  e.output = output;
  // INDEX of a song record shows the file's name part rather than a stored value.
  e.indexIsNamePart = true;
  e.lastPlainCode = kLastPlainSongCode;
  e.list = &templates::SongWordList(templates::SongColumn::Record, output != Output::DetailLine);
  e.titleCode = 15;
  e.fallbackCode = templates::kRecordFileNameCode;
  e.titleEmpty = IsEmptyValue(rec.title);
  e.discCount = rec.discs;
  // TagFieldText number = code - 10: TITLE 15 reads number 5 (title), BPM 47 reads 37, and
  // POSITION 10 reads 0, which has no case and gives "-".
  e.read = [&rec](int code) -> CodeValue {
    switch (code) {
      case templates::kRecordRatingCode:
        return {songStars(rec.songrating, rec.albumrating)};
      case templates::kRecordAlbumArtistCode:
        return {rec.albumartist};
      case templates::kRecordFileNameCode:
        return {rec.filename};
      // The dates are handed over as raw TDateTime so that the Date format of ACCESSED and CREATED
      // applies; going through TagFieldText would give finished short-date text.
      case 40:
        return {rec.accessed};
      case 41:
        return {rec.created};
      default:
        return {TagFieldText(rec, code - 10)};
    }
  };
  return e;
}

Expansion songRowExpansion(const RowFields& song, const RowFields& album, Output output) {
  Expansion e;
  e.output = output;
  e.lastPlainCode = kLastPlainRowCode;
  e.list = &templates::SongWordList(templates::SongColumn::SongRow, output != Output::DetailLine);
  e.titleCode = 14;
  e.fallbackCode = 11;
  e.titleEmpty = IsEmptyValue(templates::RawText(song(kSongTitleField)));
  e.discCount = templates::RawText(song(kSongDiscsField));
  const bool detail = output == Output::DetailLine;
  e.read = [&song, &album, detail](int code) -> CodeValue {
    switch (code) {
      case templates::kSongRowRatingCode:
        return {album(kAlbumRatingField)};
      case templates::kSongRowAlbumArtistCode:
        return {album(kAlbumArtistField)};
      // The flag is set only for detail lines. With album artist "X" and song artist "X" the songs
      // panel flags the artist; a target path never flags it.
      case templates::kSongRowArtistCode: {
        const QVariant artist = song(kSongArtistField);
        // The songs panel names a song's artist only where it is not the album's.
        const bool same = templates::RawText(artist) == templates::RawText(album(kAlbumArtistField));
        return {artist, detail && same};
      }
      default:
        return {song(code - 10)};
    }
  };
  return e;
}

// No title, fallback or disc setup here: every code reads field code - 10, so album INDEX (10)
// reads field 0 and station RATING (19) reads field 9.
Expansion rowExpansion(const RowFields& row, const templates::WordList& words, int lastPlain) {
  Expansion e;
  e.lastPlainCode = lastPlain;
  e.list = &words;
  e.read = [&row](int code) -> CodeValue { return {row(code - 10)}; };
  return e;
}

}  // namespace

// Only the date part of the converted value is shown, in the default QLocale's short format.
QString ShortDateText(TDateTime value) { return QLocale().toString(FromDateTime(value).date(), QLocale::ShortFormat); }

// Numbers 2 and 24..29 have no case and give kNoValue, like any number out of range.
QString TagFieldText(const TTAGRec& rec, int number) {
  switch (number) {
    case 1:
      return rec.filename;
    case 3:
      return rec.album;
    case 4:
      return rec.artist;
    case 5:
      return rec.title;
    case 6:
      return rec.genre;
    case 7:
      return rec.group;
    case 8:
      return rec.mood;
    case 9:
      return rec.year;
    case 10:
      return rec.track;
    case 11:
      return rec.tracks;
    case 12:
      return rec.disc;
    case 13:
      return rec.discs;
    case 14:
      // Numeric fields come out in plain decimal; formats such as kbps are applied later by the
      // expander.
      return QString::number(rec.bitrate);
    case 15:
      return QString::number(rec.samplerate);
    case 16:
      return QString::number(rec.channelmode);
    case 17:
      return QString::number(rec.duration);
    case 18:
      return QString::number(rec.filesize);
    case 19:
      return QString::number(rec.songrating);
    case 20:
      return QString::number(rec.albumrating);
    case 21:
      return QString::number(rec.tempo);
    case 22:
      return QString::number(rec.volume);
    case 23:
      return QString::number(rec.play);
    case 30:
      return ShortDateText(rec.accessed);
    case 31:
      return ShortDateText(rec.created);
    case 32:
      return rec.tag;
    case 33:
      return rec.conductor;
    case 34:
      return rec.composer;
    case 35:
      return rec.performer;
    case 36:
      return rec.released;
    case 37:
      return rec.bpm;
    default:
      return kNoValue;
  }
}

QString StationFieldText(const TURLRec& rec, int number) {
  switch (number) {
    case 0:
      return rec.name;
    case 1:
      return rec.genre;
    case 2:
      return rec.group;
    case 3:
      return rec.mood;
    case 4:
      return rec.country;
    case 5:
      return rec.city;
    case 6:
      return rec.urlplay;
    case 7:
      return rec.urlwebpage;
    case 8:
      return rec.description;
    case 9:
      return rec.rating;
    default:
      return kNoValue;
  }
}

QString ExpandSongTemplate(const TTAGRec& rec, const QString& pattern) {
  return expanded(recordExpansion(rec, Output::DetailLine), pattern);
}

// The case rule is applied to the whole expanded result, folders included, after all words are
// replaced.
QString ExpandFileNameTemplate(const TTAGRec& rec, const QString& pattern) {
  return ApplyFileNameCase(expanded(recordExpansion(rec, Output::FileName), pattern));
}

QString ExpandTargetPathTemplate(const RowFields& song, const RowFields& album, const QString& pattern) {
  return guarded([&] { return songRowExpansion(song, album, Output::TargetPath); }, pattern);
}

QString ExpandSongRowTemplate(const RowFields& song, const RowFields& album, const QString& pattern) {
  return guarded([&] { return songRowExpansion(song, album, Output::DetailLine); }, pattern);
}

namespace {

Expansion queueRowExpansion(const RowFields& row) {
  Expansion e;
  e.lastPlainCode = kLastPlainSongCode;
  e.list = &templates::SongWordList(templates::SongColumn::Queue, false);
  e.titleCode = 15;
  e.fallbackCode = 12;
  e.titleEmpty = IsEmptyValue(templates::RawText(row(kQueueTitleField)));
  e.discCount = templates::RawText(row(kQueueDiscsField));
  e.read = [&row](int code) -> CodeValue {
    // A NULL rating field is an invalid variant whose toLongLong is 0, so a missing song rating
    // falls back to the album rating.
    if (code == templates::kQueueRatingCode) {
      return {songStars(int(row(kQueueSongRatingField).toLongLong()), int(row(kQueueAlbumRatingField).toLongLong()))};
    }
    // POSITION (10) reads field 0 of the "playlist" row and INDEX (11) reads field 1.
    return {row(code - 10)};
  };
  return e;
}

}  // namespace

QString ExpandQueueRowTemplate(const RowFields& row, const QString& pattern) {
  return guarded([&] { return queueRowExpansion(row); }, pattern);
}

QString ExpandAlbumTemplate(const RowFields& album, const QString& pattern) {
  return expanded(rowExpansion(album, templates::AlbumWordList(), kLastPlainRowCode), pattern);
}

QString ExpandRadioTemplate(const RowFields& station, const QString& pattern) {
  return expanded(rowExpansion(station, templates::StationWordList(), kLastPlainStationCode), pattern);
}

QString ExpandStationTemplate(const TURLRec& rec, const QString& pattern) {
  // The adapter is local and rowExpansion captures it by reference, which holds because expanded
  // uses the expansion before this function returns.
  const RowFields fields = [&rec](int index) -> QVariant { return StationFieldText(rec, index); };
  return expanded(rowExpansion(fields, templates::StationWordList(), kLastPlainStationCode), pattern);
}

}  // namespace core
