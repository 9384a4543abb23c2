// libFuzzer target: the detail-line and path templates over damaged rows: a
// pattern from the input, and rows whose every field is a text, an integer,
// a double (NaN, huge), a flag or NULL as the input says.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/templates.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// One byte, taken modulo 6, picks the kind of field. 0 gives a UTF-8 piece, 1 gives an integer, 2
// gives a double, 3 gives a flag, 4 gives null, and 5 gives a Latin-1 piece.
QVariant fieldOf(fuzz::Input& input) {
  switch (input.Byte() % 6) {
    case 0:
      return QString::fromUtf8(input.Piece());
    case 1: {
      qint64 v = 0;
      // Eight bytes are shifted in with the first byte highest, so bytes 01 00 00 00 00 00 00 00
      // give 1 << 56.
      for (int i = 0; i < 8; ++i) v = (v << 8) | input.Byte();
      return qlonglong(v);
    }
    case 2: {
      quint64 bits = 0;
      for (int i = 0; i < 8; ++i) bits = (bits << 8) | input.Byte();
      double v = 0;
      // The same eight bytes are copied bit for bit into a double, so any pattern can come out,
      // NaN and infinities included.
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    case 3:
      return (input.Byte() & 1) != 0;
    case 4:
      return QVariant();
    default:
      return QString::fromLatin1(input.Piece());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const QString pattern = QString::fromUtf8(input.Piece());
  QVariantList song, album, station;
  // The three rows get at most 40, 16 and 10 fields, and fewer when the input runs out first.
  for (int i = 0; i < 40 && !input.Empty(); ++i) song.append(fieldOf(input));
  for (int i = 0; i < 16 && !input.Empty(); ++i) album.append(fieldOf(input));
  for (int i = 0; i < 10 && !input.Empty(); ++i) station.append(fieldOf(input));
  // The returned RowFields holds a reference to values, so it is valid only while song, album and
  // station live, which is until the end of this function.
  const auto rowOf = [](const QVariantList& values) -> core::RowFields {
    // An index outside the list gives a null QVariant, so index 50 on a 40-field row reads as
    // NULL.
    return [&values](int index) { return index >= 0 && index < values.size() ? values.at(index) : QVariant(); };
  };
  const core::RowFields songRow = rowOf(song), albumRow = rowOf(album), stationRow = rowOf(station);
  core::ExpandSongRowTemplate(songRow, albumRow, pattern);
  core::ExpandQueueRowTemplate(songRow, pattern);
  core::ExpandAlbumTemplate(albumRow, pattern);
  core::ExpandRadioTemplate(stationRow, pattern);
  const QString target = core::ExpandTargetPathTemplate(songRow, albumRow, pattern);
  // Whatever the fields hold, the expanded target path must stay relative and must never contain a
  // ".." segment.
  if (target.startsWith(u'/') || target.split(u'/').contains(QStringLiteral(".."))) __builtin_trap();

  // The record is filled from fixed field positions. QVariantList::value gives a default QVariant
  // for a missing index, so a short row leaves these fields empty or zero.
  core::TTAGRec rec = core::NewTagRec();
  rec.artist = song.value(3).toString();
  rec.title = song.value(4).toString();
  rec.album = album.value(4).toString();
  rec.track = song.value(9).toString();
  rec.duration = song.value(16).toInt();
  rec.accessed = song.value(29).toDouble();
  rec.created = song.value(30).toDouble();
  core::ExpandSongTemplate(rec, pattern);
  const QString name = core::ExpandFileNameTemplate(rec, pattern);
  if (name.startsWith(u'/') || name.split(u'/').contains(QStringLiteral(".."))) __builtin_trap();
  // Field numbers 0 to 39 are each asked for, including any the record has no text for.
  for (int number = 0; number < 40; ++number) core::TagFieldText(rec, number);
  core::IndexLetter(pattern);
  // Field 29 is the same value given to rec.accessed, here turned into a short date.
  core::ShortDateText(song.value(29).toDouble());
  return 0;
}
