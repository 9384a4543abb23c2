#include "media/tags/id3v1.h"

#include <algorithm>
#include <cstring>

#include "core/ansi_codec.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/genre_names.h"

namespace media::tags {

namespace {
constexpr qint64 kRecordSize = 128;
constexpr int kLongTextLength = 30;
constexpr qint64 kFooterSize = 15;  // 6 size digits + "LYRICS200"
const QByteArray kTagMarker = QByteArrayLiteral("TAG");
const QByteArray kLyricsBegin = QByteArrayLiteral("LYRICSBEGIN");
const QByteArray kLyricsEnd = QByteArrayLiteral("LYRICS200");

// A field's size has 5 digits and the block's 6. Longer values are cut, and
// with the 7 fields we write the block then always fits its size field.
constexpr int kMaxFieldData = 99'999;
constexpr int kLyricsFieldCount = 7;
constexpr qint64 kIndicationField = 3 + 5 + 2;
static_assert(11 + kIndicationField + kLyricsFieldCount * (3 + 5 + kMaxFieldData) <= 999'999,
              "a Lyrics3 block we write must fit its 6-digit size field");

// The value of a run of ASCII digits; -1 when the bytes are anything else.
int DigitsValue(const QByteArray& bytes) {
  if (bytes.isEmpty()) return -1;
  int value = 0;
  for (char c : bytes) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Some writers leave garbage behind the NUL that ends a text in the record
// (other readers, mutagen among them, stop at the NUL too), so a field ends at
// its first NUL; then trailing blanks and control characters go.
QString RecordText(const QByteArray& record, qsizetype offset, qsizetype length) {
  QByteArrayView bytes = QByteArrayView(record).sliced(offset, length);
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  // Blanks and controls are the bytes up to 32 in the code page as well, so
  // they go before the text is made.
  while (!bytes.isEmpty() && static_cast<std::uint8_t>(bytes.back()) <= 32) bytes.chop(1);
  return core::AnsiToText(bytes);
}

// The track byte as TwoDigitNumber gives its decimal text: none for 0,
// else its last two digits.
QString TrackText(std::uint8_t track) {
  if (track == 0) return {};
  const char digits[2] = {static_cast<char>('0' + track % 100 / 10), static_cast<char>('0' + track % 10)};
  return QString::fromLatin1(digits, 2);
}

void PutRecordText(QByteArray& record, qsizetype offset, qsizetype length, const QString& text) {
  const QByteArray bytes = core::TextToAnsi(text).left(length);
  std::memcpy(record.data() + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void AppendLyrics3Field(QByteArray& block, const char* id, const QString& value) {
  if (core::Trim(value).isEmpty()) return;
  QByteArray bytes = core::TextToAnsi(value);
  if (bytes.size() > kMaxFieldData) bytes.truncate(kMaxFieldData);
  block += id;
  block += QByteArray::number(bytes.size()).rightJustified(5, '0');
  block += bytes;
}

QString LongForm(const QString& text) { return text.size() > kLongTextLength ? text : QString(); }

QString WithDetail(const QString& message, const QString& detail) {
  return detail.isEmpty() ? message : QStringLiteral("%1: %2").arg(message, detail);
}
}  // namespace

TID3v1::TID3v1() { ResetData(); }

void TID3v1::ResetData() {
  FExists = false;
  FExists2 = false;
  FVersionID = 1;
  FTitle.clear();
  FArtist.clear();
  FAlbum.clear();
  FYear.clear();
  FComment.clear();
  FTrack.clear();
  FGenreID = 255;
  FLyrics2Size = 0;
  FArtist2.clear();
  FAlbum2.clear();
  FTitle2.clear();
  FComment2.clear();
  FIMG.clear();
  Writer.clear();
  Lyrics.clear();
}

// --- Properties -----------------------------------------------------------------

QString TID3v1::Title() const { return FTitle2.isEmpty() ? FTitle : FTitle2; }
QString TID3v1::Artist() const { return FArtist2.isEmpty() ? FArtist : FArtist2; }
QString TID3v1::Album() const { return FAlbum2.isEmpty() ? FAlbum : FAlbum2; }
QString TID3v1::Comment() const { return FComment2.isEmpty() ? FComment : FComment2; }

void TID3v1::SetTitle(const QString& value) {
  FTitle = core::TrimRight(value);
  FTitle2 = LongForm(FTitle);
}
void TID3v1::SetArtist(const QString& value) {
  FArtist = core::TrimRight(value);
  FArtist2 = LongForm(FArtist);
}
void TID3v1::SetAlbum(const QString& value) {
  FAlbum = core::TrimRight(value);
  FAlbum2 = LongForm(FAlbum);
}
void TID3v1::SetComment(const QString& value) {
  FComment = core::TrimRight(value);
  FComment2 = LongForm(FComment);
}

void TID3v1::SetYear(const QString& value) { FYear = core::Trim(value).left(4); }

void TID3v1::SetTrack(const QString& value) {
  int number = core::StrToIntDef(core::TwoDigitNumber(value), 0);
  while (number > 99) number -= 100;
  FTrack = number < 1 ? QString() : QString::number(number);
}

QString TID3v1::Genre() const { return FGenreID < kStandardGenreCount ? QString(StandardGenres[FGenreID]) : QString(); }

void TID3v1::SetGenre(const QString& value) {
  // The pickers offer GenreNames, whose 123 and 141 are spelt differently from
  // StandardGenres; both spellings mean the same number. "Unknown" has none.
  for (int i = 0; i < kStandardGenreCount; ++i) {
    if (QString::compare(value, StandardGenres[i], Qt::CaseInsensitive) == 0) {
      FGenreID = static_cast<std::uint8_t>(i);
      return;
    }
  }
  for (int i = 0; i < kStandardGenreCount; ++i) {
    if (QString::compare(value, GenreNames[i], Qt::CaseInsensitive) == 0) {
      FGenreID = static_cast<std::uint8_t>(i);
      return;
    }
  }
  FGenreID = 255;
}

// --- Reading ----------------------------------------------------------------------

bool TID3v1::Fail(const QString& message) {
  lastError_ = message;
  return false;
}

bool TID3v1::ReadTail(core::ByteStream& stream, FileTail& tail) {
  if (tail.Read(stream)) return true;
  return Fail(WithDetail(QStringLiteral("Cannot read the end of the file"), tail.ErrorText()));
}

void TID3v1::ReadRecord(const QByteArray& record) {
  const auto byteAt = [&](qsizetype i) { return static_cast<std::uint8_t>(record[i]); };
  // Version 1.1 keeps the track in byte 126 behind a zero; some writers pad
  // with blanks instead, so a blank before a non-blank counts as well.
  const bool v11 = (byteAt(125) == 0 && byteAt(126) != 0) || (byteAt(125) == 32 && byteAt(126) != 32);
  FVersionID = v11 ? 2 : 1;
  SetTitle(RecordText(record, 3, 30));
  SetArtist(RecordText(record, 33, 30));
  SetAlbum(RecordText(record, 63, 30));
  SetYear(RecordText(record, 93, 4));
  SetComment(RecordText(record, 97, v11 ? 28 : 30));
  if (v11) FTrack = TrackText(byteAt(126));
  FGenreID = byteAt(127);
}

void TID3v1::ReadLyrics3Fields(const QByteArray& block) {
  // Block runs from "LYRICSBEGIN" to the end of the last field. A field whose
  // size runs past it ends the walk; the fields before it count.
  qsizetype pos = kLyricsBegin.size();
  while (block.size() - pos >= 8) {
    const QByteArray id = block.mid(pos, 3);
    const int length = DigitsValue(block.mid(pos + 3, 5));
    pos += 8;
    if (length < 0 || length > block.size() - pos) break;
    const QString text = core::AnsiToText(block.mid(pos, length));
    pos += length;
    if (id == "IND") {
      continue;
    } else if (id == "LYR") {
      // Lines may come with a bare CR; they are kept as CR LF.
      Lyrics = core::Trim(text);
      Lyrics.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
      Lyrics.replace(QStringLiteral("\r\n\n"), QStringLiteral("\r\n"));
    } else if (id == "INF") {
      SetComment(core::Trim(text));
    } else if (id == "AUT") {
      Writer = core::Trim(text);
    } else if (id == "EAL") {
      SetAlbum(core::Trim(text));
    } else if (id == "EAR") {
      SetArtist(core::Trim(text));
    } else if (id == "ETT") {
      SetTitle(core::Trim(text));
    } else if (id == "IMG") {
      FIMG = text;
    } else {
      break;
    }
  }
}

bool TID3v1::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly))
    return Fail(WithDetail(QStringLiteral("Cannot read the ID3v1 tag"), file.ErrorText()));
  return ReadFromStream(file);
}

bool TID3v1::ReadFromStream(core::ByteStream& stream) {
  FileTail tail;
  const bool read = tail.Read(stream);
  return ReadFromTail(tail, read);
}

bool TID3v1::ReadFromTail(const FileTail& tail, bool tailRead) {
  lastError_.clear();
  ResetData();
  if (!tailRead) {
    Fail(WithDetail(QStringLiteral("Cannot read the end of the file"), tail.ErrorText()));
    ResetData();  // half-read values are not handed out
    return false;
  }
  if (!tail.Id3v1.isEmpty()) {
    ReadRecord(tail.Id3v1);
    FExists = true;
  }
  if (!tail.Lyrics3.isEmpty()) {
    // Its fields come after the record's texts, so they override them.
    FExists2 = true;
    FLyrics2Size = static_cast<int>(tail.Lyrics3.size() - kFooterSize);
    ReadLyrics3Fields(tail.Lyrics3.left(FLyrics2Size));
  }
  return true;
}

// --- Writing ----------------------------------------------------------------------

QByteArray TID3v1::BuildLyrics3Block() const {
  const bool longText = !FAlbum2.isEmpty() || !FArtist2.isEmpty() || !FTitle2.isEmpty() || !FComment2.isEmpty();
  // Long texts alone do not make a block: the record keeps their first 30 bytes.
  if (Lyrics.isEmpty() && Writer.isEmpty() && (FIMG.isEmpty() || !longText)) return {};
  QByteArray block = kLyricsBegin;
  block += Lyrics.isEmpty() ? QByteArrayLiteral("IND0000200") : QByteArrayLiteral("IND0000210");
  AppendLyrics3Field(block, "EAL", FAlbum2);
  AppendLyrics3Field(block, "EAR", FArtist2);
  AppendLyrics3Field(block, "ETT", FTitle2);
  AppendLyrics3Field(block, "INF", FComment2);
  AppendLyrics3Field(block, "AUT", Writer);
  AppendLyrics3Field(block, "LYR", Lyrics);
  AppendLyrics3Field(block, "IMG", FIMG);
  block += QByteArray::number(block.size()).rightJustified(6, '0');
  block += kLyricsEnd;
  return block;
}

QByteArray TID3v1::BuildRecord() const {
  // Always the version 1.1 layout: a comment keeps its first 28 bytes.
  QByteArray record(kRecordSize, '\0');
  std::memcpy(record.data(), kTagMarker.constData(), 3);
  PutRecordText(record, 3, 30, core::TrimRight(Title()));
  PutRecordText(record, 33, 30, core::TrimRight(Artist()));
  PutRecordText(record, 63, 30, core::TrimRight(Album()));
  PutRecordText(record, 93, 4, FYear);
  PutRecordText(record, 97, 30, core::TrimRight(Comment()));
  record[125] = 0;
  record[126] = static_cast<char>(std::clamp(core::StrToIntDef(FTrack, 0), 0, 255));
  record[127] = static_cast<char>(FGenreID);
  return record;
}

bool TID3v1::WriteTail(core::ByteStream& stream, FileTail& tail) {
  // The new tail is built whole before anything is written, and it goes
  // where the old one began: the audio in front of the cut is never touched.
  const FileTail::WriteResult result = tail.Write(stream);
  if (result == FileTail::WriteResult::Written) return true;
  QString message = WithDetail(QStringLiteral("Cannot write the ID3v1 tag"), tail.ErrorText());
  if (result == FileTail::WriteResult::FailedNotRestored)
    message += QStringLiteral(" (the old tag could not be put back)");
  return Fail(message);
}

bool TID3v1::SaveToStream(core::ByteStream& stream) {
  lastError_.clear();
  FileTail tail;
  if (!ReadTail(stream, tail)) return false;
  const QByteArray lyrics3 = BuildLyrics3Block();
  tail.Lyrics3 = lyrics3;
  tail.Id3v1 = BuildRecord();
  if (!WriteTail(stream, tail)) return false;
  FExists = true;
  FExists2 = !lyrics3.isEmpty();
  FLyrics2Size = lyrics3.isEmpty() ? 0 : static_cast<int>(lyrics3.size() - kFooterSize);
  return true;
}

bool TID3v1::RemoveFromStream(core::ByteStream& stream, bool bLyr2Only) {
  lastError_.clear();
  FileTail tail;
  if (!ReadTail(stream, tail)) return false;
  if (tail.Id3v1.isEmpty() && tail.Lyrics3.isEmpty()) return true;
  tail.Lyrics3.clear();
  tail.Id3v1 = bLyr2Only ? BuildRecord() : QByteArray();
  if (!WriteTail(stream, tail)) return false;
  FExists = bLyr2Only;
  FExists2 = false;
  FLyrics2Size = 0;
  return true;
}

bool TID3v1::SaveToFile(const QString& FileName) {
  core::FileStream file;
  // A read-only file stays read-only: the save fails and says so.
  if (!file.Open(FileName, core::FileStream::Mode::ReadWrite))
    return Fail(WithDetail(QStringLiteral("Cannot save the ID3v1 tag"), file.ErrorText()));
  return SaveToStream(file);
}

bool TID3v1::RemoveFromFile(const QString& FileName, bool bLyr2Only) {
  lastError_.clear();
  core::FileStream file;
  // A file without tags is not opened for writing, so read-only ones pass.
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly))
    return Fail(WithDetail(QStringLiteral("Cannot read the ID3v1 tag"), file.ErrorText()));
  FileTail found;
  if (!ReadTail(file, found)) return false;
  if (found.Id3v1.isEmpty() && found.Lyrics3.isEmpty()) return true;
  if (!file.Open(FileName, core::FileStream::Mode::ReadWrite))
    return Fail(WithDetail(QStringLiteral("Cannot remove the ID3v1 tag"), file.ErrorText()));
  return RemoveFromStream(file, bLyr2Only);
}

}  // namespace media::tags
