/*
 * Reads and writes the tags of a FLAC file: the stream properties from STREAMINFO, the fields from
 * the first Vorbis comment block, and a count of the pictures. A read skips a leading ID3v2 tag
 * and walks the metadata blocks, keeping each block's bytes. It then has FieldOfKey sort each
 * comment key and ReadComment fill one field per key, parking later values and unknown entries
 * with their raw bytes as extra sources. A save rereads the layout with ReadFlacInfo(sFile,
 * false), restores the caller's state, builds the entries with BuildComments and the blocks with
 * BuildMetadata. RebuildFile then overwrites the old metadata in place when it fits, or copies the
 * whole file with fresh padding.
 */
#include "media/tags/vorbis/flac_file.h"

#include <QtEndian>
#include <array>
#include <exception>

#include "core/native_names.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/headers/tag_extents.h"
#include "core/safe_rewrite.h"
#include "media/tags/stored_texts.h"
#include "media/tags/tag_pump.h"
#include "media/tags/vorbis/vorbis_comments.h"

namespace media::tags {

namespace {

// Block type numbers as they sit in the low seven bits of a block header's first byte; the high
// bit marks the last metadata block.
enum BlockType : std::uint8_t { kStreamInfo = 0, kPadding = 1, kVorbisComment = 4, kPicture = 6 };
// A block length is stored in three bytes, so 0xFFFFFF (16777215) is the largest comment block
// SaveToFile accepts.
constexpr qint64 kMaxBlockLength = 0xFFFFFF;
// Padding given to the metadata when the file has to be rewritten, so later saves that grow the
// tag a little can still write in place.
constexpr qint64 kNewPadding = 4096;
// The audio is copied in 16 KiB pieces, with a pump after each one so a large file does not freeze
// the GUI thread.
constexpr qint64 kCopyPiece = 16 * 1024;

// Packs a four-byte block header; for example type 4, last, length 300 gives 0x84 0x00 0x01 0x2C.
// Bits of Length above 24 are cut off, which is why SaveToFile checks kMaxBlockLength first.
QByteArray BlockHeader(std::uint8_t type, bool last, qint64 length) {
  QByteArray header(4, '\0');
  header[0] = static_cast<char>((last ? 0x80 : 0) | (type & 0x7F));
  header[1] = static_cast<char>((length >> 16) & 0xFF);
  header[2] = static_cast<char>((length >> 8) & 0xFF);
  header[3] = static_cast<char>(length & 0xFF);
  return header;
}

// Reads the big-endian 24-bit length from bytes 1 to 3 of a header; Header must hold at least four
// bytes.
qint64 BlockLength(const QByteArray& header) {
  return (qint64(quint8(header[1])) << 16) | (qint64(quint8(header[2])) << 8) | quint8(header[3]);
}

// The key as the reader matches it: upper case, one pair of quotes removed.
// ASCII keys (nearly all) are raised byte by byte, as toUpper would.
QString CommentKey(const QByteArray& entry) {
  // An entry without "=" has no key; it yields the quote-stripped empty string.
  const qsizetype at = entry.indexOf('=');
  if (at < 0) return core::StripQuotes(QString());
  QString key(at, Qt::Uninitialized);
  QChar* out = key.data();
  for (qsizetype i = 0; i < at; ++i) {
    const auto c = static_cast<unsigned char>(entry[i]);
    // A byte of 0x80 or above means the key is not plain ASCII, so the whole key is decoded and
    // raised by VorbisCommentKey and toUpper instead; for example "artist=x" stays on the fast
    // path and gives "ARTIST".
    if (c >= 0x80) return core::StripQuotes(VorbisCommentKey(entry).toUpper());
    out[i] = QChar(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  return core::StripQuotes(key);
}

QString ExtraLine(const QString& key, const QString& value) {
  QString line;
  // Six covers the five characters of "FLAC|" and the second separator, so a line such as
  // "FLAC|LABEL|x" is built without reallocating.
  line.reserve(6 + key.size() + value.size());
  line.append(QLatin1String("FLAC|")).append(key).append(u'|').append(value);
  return line;
}

// Sets Field from Value unless it already has one; false when it had one.
bool SetOnce(QString& field, const QString& value) {
  if (!field.isEmpty()) return false;
  field = value;
  return true;
}

// What a read finds in the number entries a save writes, in the order it
// writes them: track number, its total, disc number, its total.
TagNumbers WrittenNumbers(const std::array<QString, 4>& t) {
  // Passed to KeepStoredTexts, which compares it with the stored texts; a number entry whose text
  // is empty adds nothing, and a total from the number text ("1/2") wins over the separate total
  // entry, as ReadComment does.
  TagNumbers n;
  // An entry without a value is not written.
  const auto read = [](const QString& number, const QString& totalText, QString& one, QString& total) {
    if (core::HasValue(number)) {
      one = core::Trim(core::TwoDigitNumber(number));
      total = core::Trim(core::TwoDigitTotal(number));
    }
    if (total.isEmpty() && core::HasValue(totalText)) total = core::TwoDigitNumber(totalText);
  };
  read(t[0], t[1], n.track, n.tracks);
  read(t[2], t[3], n.disc, n.discs);
  return n;
}

}  // namespace

// A fresh object holds no tag and no stream, so Valid is false until a read succeeds.
TFLACfile::TFLACfile() {
  ResetTag();
  ResetStream();
}

// Clears the fields and everything remembered from the file's comments; ReadFromFile and
// RemoveFromFile call it, but ReadFlacInfo does not, so a save's layout read leaves the caller's
// fields alone.
void TFLACfile::ResetTag() {
  for (QString* text : {&Title,    &Artist,   &Album,     &Year,      &Genre,        &Comment, &Memo,       &Mood,
                        &Occasion, &Lyrics,   &WebLinks,  &Group,     &AlbumArtist,  &Tracks,  &Track,      &Discs,
                        &Disc,     &Composer, &Conductor, &Performer, &OriginalYear, &BPM,     &VolumePeak, &GainPeak})
    text->clear();
  Quality = Rating = AlbumRating = Play = AlbumArt = 0;
  // 9999 means no ReplayGain value: BuildComments writes no gain entry while either one holds it.
  Volume = Gain = 9999;
  Various = false;
  FVendor.clear();
  FExists = false;
  FExtraTags.clear();
  FExtraTagsSet = false;
  FExtraSources.clear();
  FFirstValues.clear();
  FStoredNumbers.clear();
  // The names the totals and the comment are written under until a read finds the file using other
  // names, such as TRACKTOTAL or DESCRIPTION.
  FTracksKey = QStringLiteral("TOTALTRACKS");
  FDiscsKey = QStringLiteral("TOTALDISCS");
  FCommentKey = QStringLiteral("COMMENT");
  FCoverArt.clear();
  FEmbeddedPicture.clear();
}

void TFLACfile::ResetStream() {
  FHeader = {};
  FStreamInfoData.clear();
  FFileName.clear();
  FChannels = 0;
  FSampleRate.clear();
  FSampleRateHz = 0;
  FBitsPerSample = 0;
  FFileLength = FSamples = FAudioOffset = FStreamOffset = 0;
  FMetadataWhole = false;
  FBlocks.clear();
  FVorbisIndex = 0;
}

// --- Properties ---------------------------------------------------------------------

bool TFLACfile::Valid() const {
  // A file counts only with the marker, a nonzero rate and bit depth and a known sample count; a
  // STREAMINFO that gives 0 samples makes it invalid.
  return FHeader.StreamMarker == "fLaC" && FSampleRateHz >= 1 && FBitsPerSample != 0 && FSamples > 0;
}

std::int32_t TFLACfile::Duration() const {
  if (!Valid()) return 0;
  // Milliseconds from samples over rate; for example 7938000 samples at 44100 Hz give 180000.
  return static_cast<std::int32_t>(core::RoundHalfEven(double(FSamples) / FSampleRateHz * 1000.0));
}

double TFLACfile::Ratio() const {
  if (!Valid()) return 0;
  // Percent of the raw PCM size; for example 441000 stereo 16-bit samples make 1764000 bytes, and
  // a file of 882000 bytes gives 50.
  return double(FFileLength) / (double(FSamples) * FChannels * FBitsPerSample / 8.0) * 100.0;
}

bool TFLACfile::HasLyrics() const { return !core::Trim(Lyrics).isEmpty(); }
bool TFLACfile::HasLinks() const { return !core::Trim(WebLinks).isEmpty(); }
bool TFLACfile::HasMemo() const { return !core::Trim(Memo).isEmpty(); }
bool TFLACfile::HasComment() const { return !core::Trim(Comment).isEmpty(); }

void TFLACfile::GetExtraTags(QStringList& List) const {
  List.clear();
  // The list is handed out only when the file's comment block held entries.
  if (FExists) List = FExtraTags;
}

// --- Reading -------------------------------------------------------------------------

bool TFLACfile::ReadFromFile(const QString& sFile) {
  // Only the tag is reset here; ReadFlacInfo resets the stream state itself.
  ResetTag();
  return ReadFlacInfo(sFile, true);
}

bool TFLACfile::ReadFromStream(core::ByteStream& stream, const QString& sFile) {
  ResetTag();
  // Unlike ReadFromFile, both halves are reset here, as no ReadFlacInfo runs to reset the stream.
  ResetStream();
  FFileName = sFile;
  return ReadOpenFile(stream, true);
}

bool TFLACfile::ReadFlacInfo(const QString& sFile, bool ReadData) {
  ResetStream();
  FFileName = sFile;
  core::FileStream file;
  if (!file.Open(sFile, core::FileStream::Mode::ReadOnly)) {
    ID3v1.ReadFromFile(sFile);  // empties both and keeps the reason
    ID3v2.ReadFromFile(sFile);
    return false;
  }
  return ReadOpenFile(file, ReadData);
}

bool TFLACfile::ReadOpenFile(core::ByteStream& stream, bool ReadData) {
  // One open serves every tag kind of the file.
  ID3v1.ReadFromStream(stream);
  ID3v2.ReadFromStream(stream);
  try {
    return ReadFlacStream(stream, ReadData);
  } catch (const std::exception& error) {
    // A failure part way through still leaves whatever was read; the result is true when
    // STREAMINFO had already made the stream valid.
    qWarning("FLAC file not read whole: %s", error.what());
    return Valid();
  }
}

bool TFLACfile::ReadFlacStream(core::ByteStream& stream, bool ReadData) {
  FFileLength = stream.Size();
  // The FLAC stream starts after a leading ID3v2 tag, if one is present; every later offset, and
  // the bytes RewriteThroughCopy copies unchanged, count from here.
  FStreamOffset = LeadingId3v2Size(stream);
  QByteArray head;
  // 42 bytes are the marker, the first block header and the 34 bytes a STREAMINFO must at least
  // hold.
  if (!stream.ReadExactAt(FStreamOffset, 42, head)) return false;
  FHeader.StreamMarker = head.left(4);
  FHeader.MetaDataBlockHeader = head.mid(4, 4);
  FHeader.Info = head.mid(8, 18);
  FHeader.MD5Sum = head.mid(26, 16);
  // The first block must be STREAMINFO with at least 34 bytes, or the file is refused before any
  // field is taken from it.
  if (FHeader.StreamMarker != "fLaC" || (quint8(head[4]) & 0x7F) != kStreamInfo || BlockLength(head.mid(4, 4)) < 34)
    return false;
  // The whole STREAMINFO is kept as stored, longer than 34 bytes if so, so BuildMetadata can write
  // it back unchanged.
  if (!stream.ReadExactAt(FStreamOffset + 8, BlockLength(FHeader.MetaDataBlockHeader), FStreamInfoData)) return false;

  // Rate (20 bits), channels - 1 (3), bits - 1 (5) and total samples (36).
  const quint64 packed = qFromBigEndian<quint64>(FHeader.Info.constData() + 10);
  // Bytes 10 to 17 of STREAMINFO as one big-endian word put the rate in its top 20 bits; for
  // example 44100 Hz, 2 channels (stored 1) and 16 bits (stored 15).
  FSampleRateHz = static_cast<std::uint32_t>(packed >> 44);
  FSampleRate = QString::number(FSampleRateHz);
  FChannels = static_cast<std::uint8_t>(((packed >> 41) & 0x7) + 1);
  FBitsPerSample = static_cast<std::uint8_t>(((packed >> 36) & 0x1F) + 1);
  FSamples = static_cast<std::int64_t>(packed & 0xFFFFFFFFFull);

  // Every block is stepped over by its length until the one marked last:
  // empty blocks and types this reader does not know are kept, never taken for audio.
  qint64 pos = FStreamOffset + 8 + BlockLength(FHeader.MetaDataBlockHeader);
  bool last = quint8(head[4]) & 0x80;
  while (!last) {
    QByteArray header;
    if (!stream.ReadExactAt(pos, 4, header)) break;
    TMetaData block;
    block.type = quint8(header[0]) & 0x7F;
    block.last = quint8(header[0]) & 0x80;
    const qint64 length = BlockLength(header);
    // Padding is never written back, and a read for the fields only counts the
    // pictures (a save reads the layout again, pictures and all): their bytes,
    // often the most of the metadata, are stepped over unread.
    const bool keep = block.type != kPadding && !(ReadData && block.type == kPicture);
    // A block that claims more bytes than the file holds ends the walk with last still false, so
    // FMetadataWhole stays false and a save refuses the file.
    if (length > stream.Size() - (pos + 4)) break;  // the block runs past the end of the file
    if (length > 0 && keep && !stream.ReadExactAt(pos + 4, length, block.Data)) break;
    pos += 4 + length;
    last = block.last;
    FBlocks.append(block);
    // FVorbisIndex counts from 1 so that 0 can mean none; only the first comment block is read,
    // and any later one is kept as an ordinary block.
    if (block.type == kVorbisComment && FVorbisIndex == 0) {
      FVorbisIndex = static_cast<int>(FBlocks.size());
      ReadComments(block.Data, ReadData);
    } else if (block.type == kPicture) {
      ++AlbumArt;
    }
  }
  // Whole only when the walk reached a block marked last within the file's length.
  FMetadataWhole = last && pos <= FFileLength;
  // The audio starts right after the last block walked; writes keep every byte from here on as it
  // is.
  FAudioOffset = pos;
  return Valid();
}

// What a comment's key reads into. The keys the file may use for another
// (the totals and the comment under other programs' names) have their own
// kinds: they count only when the file lacks ours.
enum class TFLACfile::CommentField : std::uint8_t {
  Extra,
  TrackNumber,
  DiscNumber,
  TotalTracks,
  TrackTotal,
  TotalDiscs,
  DiscTotal,
  AlbumArtist,
  Artist,
  Album,
  Title,
  Date,
  Genre,
  Comment,
  Description,
  Url,
  Memo,
  Mood,
  Occasion,
  Group,
  Lyrics,
  Composer,
  Conductor,
  Performer,
  Bpm,
  PlayCount,
  Quality,
  AlbumRating,
  Rating,
  Various,
  TrackGain,
  AlbumGain,
  TrackPeak,
  AlbumPeak,
  Ensemble,
  CoverArt,
  OriginalYear,
};

namespace {

using CommentField = TFLACfile::CommentField;

CommentField FieldOfKey(const QString& key) {
  static const QHash<QString, CommentField> kFields = {
      {QStringLiteral("TRACKNUMBER"), CommentField::TrackNumber},
      {QStringLiteral("DISCNUMBER"), CommentField::DiscNumber},
      {QStringLiteral("TOTALTRACKS"), CommentField::TotalTracks},
      {QStringLiteral("TRACKTOTAL"), CommentField::TrackTotal},
      {QStringLiteral("TOTALDISCS"), CommentField::TotalDiscs},
      {QStringLiteral("DISCTOTAL"), CommentField::DiscTotal},
      {QStringLiteral("ALBUM ARTIST"), CommentField::AlbumArtist},
      {QStringLiteral("ALBUMARTIST"), CommentField::AlbumArtist},
      {QStringLiteral("ARTIST"), CommentField::Artist},
      {QStringLiteral("ALBUM"), CommentField::Album},
      {QStringLiteral("TITLE"), CommentField::Title},
      {QStringLiteral("DATE"), CommentField::Date},
      {QStringLiteral("GENRE"), CommentField::Genre},
      {QStringLiteral("COMMENT"), CommentField::Comment},
      {QStringLiteral("DESCRIPTION"), CommentField::Description},
      {QStringLiteral("URL"), CommentField::Url},
      {QStringLiteral("MEMO"), CommentField::Memo},
      {QStringLiteral("MOOD"), CommentField::Mood},
      {QStringLiteral("OCCASION"), CommentField::Occasion},
      {QStringLiteral("GROUP"), CommentField::Group},
      {QStringLiteral("LYRICS"), CommentField::Lyrics},
      {QStringLiteral("COMPOSER"), CommentField::Composer},
      {QStringLiteral("CONDUCTOR"), CommentField::Conductor},
      {QStringLiteral("PERFORMER"), CommentField::Performer},
      {QStringLiteral("BPM"), CommentField::Bpm},
      {QStringLiteral("PLAYCOUNT"), CommentField::PlayCount},
      {QStringLiteral("QUALITY"), CommentField::Quality},
      {QStringLiteral("ALBUMRATING"), CommentField::AlbumRating},
      {QStringLiteral("ALBUM RATING"), CommentField::AlbumRating},
      {QStringLiteral("RATING"), CommentField::Rating},
      {QStringLiteral("VARIOUS"), CommentField::Various},
      {QStringLiteral("REPLAYGAIN_TRACK_GAIN"), CommentField::TrackGain},
      {QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), CommentField::AlbumGain},
      {QStringLiteral("REPLAYGAIN_TRACK_PEAK"), CommentField::TrackPeak},
      {QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), CommentField::AlbumPeak},
      {QStringLiteral("ENSEMBLE"), CommentField::Ensemble},
      {QStringLiteral("COVERART"), CommentField::CoverArt},
      {QStringLiteral("ORIGINAL RELEASE YEAR"), CommentField::OriginalYear},
  };
  // Keys outside the table, such as "LABEL", read as Extra and are kept as extra lines.
  return kFields.value(key, CommentField::Extra);
}

}  // namespace

void TFLACfile::ReadComments(const QByteArray& block, bool ReadData) {
  VorbisComments list;
  ParseVorbisComments(block, 0, list);
  FVendor = QString::fromUtf8(list.vendor);
  // FExists tells whether the block held any entry at all, even on a read for the layout alone.
  FExists = !list.comments.isEmpty();
  // A save's layout read stops here, so the caller's fields and extra sources are not replaced by
  // the file's.
  if (!ReadData) return;
  // Each entry's key once; entries without "=" are no comments.
  struct Entry {
    qsizetype index;
    QString key;
    CommentField field;
  };
  QList<Entry> entries;
  entries.reserve(list.comments.size());
  OwnKeys own;
  // First pass: sorting every key before any is read tells ReadComment whether our total or
  // comment names occur anywhere, even after another name such as TRACKTOTAL.
  for (qsizetype i = 0; i < list.comments.size(); ++i) {
    if (!VorbisCommentHasSeparator(list.comments[i])) continue;
    QString key = CommentKey(list.comments[i]);
    const CommentField field = FieldOfKey(key);
    own.totalTracks = own.totalTracks || field == CommentField::TotalTracks;
    own.totalDiscs = own.totalDiscs || field == CommentField::TotalDiscs;
    own.comment = own.comment || field == CommentField::Comment;
    entries.append({i, std::move(key), field});
  }
  // Second pass, in the file's order, so "first value" means the first entry of a key in the file.
  for (const Entry& entry : entries) ReadComment(list.comments[entry.index], entry.key, entry.field, own);
  // Various with no album artist of its own reads as "Various Artists".
  if (Various && AlbumArtist.isEmpty()) AlbumArtist = QStringLiteral("Various Artists");
}

void TFLACfile::ReadComment(const QByteArray& entry, const QString& key, CommentField field, const OwnKeys& own) {
  const qsizetype at = entry.indexOf('=');
  // Most taggers write the totals and the comment under these names: they
  // stand in for ours when the file has none of ours, and a save keeps them.
  if ((field == CommentField::TrackTotal && own.totalTracks) || (field == CommentField::DiscTotal && own.totalDiscs) ||
      (field == CommentField::Description && own.comment))
    field = CommentField::Extra;
  if (field == CommentField::CoverArt) {
    // Cover art entries are kept as raw bytes and never decoded; the last one read is the embedded
    // picture, and all of them count toward AlbumArt.
    FEmbeddedPicture = entry.mid(at + 1);
    FCoverArt.append(entry);
    ++AlbumArt;
    return;
  }
  const QString value = core::DecodeUtf8TagText(entry.mid(at + 1));
  auto extra = [&](const QString& repeatOf = QString()) {
    const QString line = ExtraLine(key, value);
    // Each source keeps the entry's raw bytes so a save writes it back unchanged; RepeatOf names
    // the field whose later value it is, and the picture flag lets RemovePict drop it.
    FExtraSources.append({line, entry, repeatOf, key == u"METADATA_BLOCK_PICTURE"});
    // The shown list holds each line once; the sources keep every entry, duplicates included.
    if (!FExtraTags.contains(line)) FExtraTags.append(line);
  };
  // The field shows the first value; later values of the key are kept for the save.
  auto once = [&](QString& text) {
    if (!SetOnce(text, value)) return extra(key);
    // The first value is remembered so a save can tell, through KeepsRepeat, whether the caller
    // has since changed the field.
    FFirstValues.insert(key, text);
  };
  auto number = [&](int& count) {
    if (count != 0) return extra(key);
    // Text that is not a number reads as 0, and a stored "0" leaves the count free for a later
    // entry of the same key.
    count = core::StrToIntDef(value, 0);
    FFirstValues.insert(key, QString::number(count));
  };

  switch (field) {
    case CommentField::TrackNumber:
    case CommentField::DiscNumber:
    case CommentField::TotalTracks:
    case CommentField::TrackTotal:
    case CommentField::TotalDiscs:
    case CommentField::DiscTotal:
      // The first text of each number key is kept as stored, so BuildComments can write "7" or
      // "1/2" back instead of a reformatted number.
      if (!FStoredNumbers.contains(key)) FStoredNumbers.insert(key, value);
      break;
    default:
      break;
  }
  switch (field) {
    case CommentField::TrackNumber:
    case CommentField::DiscNumber: {
      const bool isTrack = field == CommentField::TrackNumber;
      QString& one = isTrack ? Track : Disc;
      QString& total = isTrack ? Tracks : Discs;
      // "1/2" gives the number part, and the total part too when no total has been found yet;
      // entries already read are not overwritten.
      if (one.isEmpty()) one = core::Trim(core::TwoDigitNumber(value));
      if (!core::HasValue(total)) total = core::Trim(core::TwoDigitTotal(value));
      break;
    }
    case CommentField::TotalTracks:
    case CommentField::TrackTotal:
      // The total's name is remembered so a save writes it back under the name the file used.
      FTracksKey = key;
      if (Tracks.isEmpty()) Tracks = core::TwoDigitNumber(value);
      break;
    case CommentField::TotalDiscs:
    case CommentField::DiscTotal:
      FDiscsKey = key;
      if (Discs.isEmpty()) Discs = core::TwoDigitNumber(value);
      break;
    case CommentField::AlbumArtist:
      // Unlike the fields read through once, the last album artist entry wins.
      AlbumArtist = value;
      break;
    case CommentField::Artist:
      once(Artist);
      break;
    case CommentField::Album:
      once(Album);
      break;
    case CommentField::Title:
      once(Title);
      break;
    case CommentField::Date:
      once(Year);
      break;
    case CommentField::Genre:
      once(Genre);
      break;
    case CommentField::Comment:
    case CommentField::Description:
      FCommentKey = key;
      once(Comment);
      break;
    case CommentField::Url:
      once(WebLinks);
      break;
    case CommentField::Memo:
      once(Memo);
      break;
    case CommentField::Mood:
      once(Mood);
      break;
    case CommentField::Occasion:
      once(Occasion);
      break;
    case CommentField::Group:
      once(Group);
      break;
    case CommentField::Lyrics:
      once(Lyrics);
      break;
    case CommentField::Composer:
      once(Composer);
      break;
    case CommentField::Conductor:
      once(Conductor);
      break;
    case CommentField::Performer:
      once(Performer);
      break;
    case CommentField::Bpm:
      once(BPM);
      break;
    case CommentField::PlayCount:
      number(Play);
      break;
    case CommentField::Quality:
      number(Quality);
      break;
    case CommentField::AlbumRating:
      AlbumRating = core::PercentToStars(value);
      break;
    case CommentField::Rating:
      Rating = core::PercentToStars(value);
      break;
    case CommentField::Various:
      // Any case of "true" counts; any other text turns it off.
      Various = value.toLower() == u"true";
      break;
    case CommentField::TrackGain:
      Gain = core::ParseReplayGain(value);
      break;
    case CommentField::AlbumGain:
      Volume = core::ParseReplayGain(value);
      break;
    case CommentField::TrackPeak:
      GainPeak = value;
      break;
    case CommentField::AlbumPeak:
      VolumePeak = value;
      break;
    case CommentField::Ensemble:
      // ENSEMBLE is used only while no album artist has been found.
      if (AlbumArtist.isEmpty()) AlbumArtist = value;
      break;
    case CommentField::OriginalYear:
      OriginalYear = value;
      break;
    case CommentField::CoverArt:  // taken above
    case CommentField::Extra:
      extra();
      break;
  }
}

QString TFLACfile::FieldText(const QString& key) const {
  // Maps a key to the field it fills, in the text a read stores as its first value, so KeepsRepeat
  // compares like with like.
  static const QList<QPair<QLatin1String, QString TFLACfile::*>> kTexts = {
      {QLatin1String("ARTIST"), &TFLACfile::Artist},
      {QLatin1String("ALBUM"), &TFLACfile::Album},
      {QLatin1String("TITLE"), &TFLACfile::Title},
      {QLatin1String("DATE"), &TFLACfile::Year},
      {QLatin1String("GENRE"), &TFLACfile::Genre},
      {QLatin1String("COMMENT"), &TFLACfile::Comment},
      {QLatin1String("DESCRIPTION"), &TFLACfile::Comment},
      {QLatin1String("URL"), &TFLACfile::WebLinks},
      {QLatin1String("MEMO"), &TFLACfile::Memo},
      {QLatin1String("MOOD"), &TFLACfile::Mood},
      {QLatin1String("OCCASION"), &TFLACfile::Occasion},
      {QLatin1String("GROUP"), &TFLACfile::Group},
      {QLatin1String("LYRICS"), &TFLACfile::Lyrics},
      {QLatin1String("COMPOSER"), &TFLACfile::Composer},
      {QLatin1String("CONDUCTOR"), &TFLACfile::Conductor},
      {QLatin1String("PERFORMER"), &TFLACfile::Performer},
      {QLatin1String("BPM"), &TFLACfile::BPM}};
  for (const auto& [name, field] : kTexts)
    if (key == name) return this->*field;
  // The counts compare as decimal text, the same form number() stores in FFirstValues; keys
  // outside the list give empty text.
  if (key == u"PLAYCOUNT") return QString::number(Play);
  if (key == u"QUALITY") return QString::number(Quality);
  return {};
}

bool TFLACfile::KeepsRepeat(const QString& key) const {
  const auto first = FFirstValues.constFind(key);
  // True only when the key had a first value and the field still holds it; for example ARTIST read
  // as "A" then "B" keeps "B" while Artist is "A", and drops it once Artist becomes "C".
  return first != FFirstValues.constEnd() && FieldText(key) == *first;
}

// Pictures go only with RemovePict. The further values of a field stay with
// it under every option (two artists are both the song's artists), as long as
// the field keeps its first value; the fields RemoveUnused drops take their
// further values with them. Any other entry is an item without a field.
bool TFLACfile::WritesKept(const ExtraSource& source) const {
  static const QSet<QString> kDroppedWithUnused = {QStringLiteral("URL"), QStringLiteral("MEMO"),
                                                   QStringLiteral("PLAYCOUNT"), QStringLiteral("QUALITY")};
  // A picture entry goes with RemovePict, whatever else is set.
  if (source.picture) return !RemovePict;
  if (!source.repeatOf.isEmpty())
    return KeepsRepeat(source.repeatOf) && !(RemoveUnused && kDroppedWithUnused.contains(source.repeatOf));
  return !RemoveUnused;
}

// --- Writing ---------------------------------------------------------------------------

bool TFLACfile::Fail(const QString& message) {
  // The reason is kept for the caller and logged; every failing write path returns through here.
  FLastError = message;
  qWarning("FLAC tag not saved: %s", qPrintable(message));
  return false;
}

bool TFLACfile::SaveToFile(const QString& sFile) {
  FLastError.clear();
  // The caller's fields, extra lines and the entries kept from an earlier read
  // must survive the layout read.
  const QList<ExtraSource> sources = FExtraSources;
  const QList<QByteArray> coverArt = FCoverArt;
  const QString vendor = FVendor;
  const int albumArt = AlbumArt;
  // Read for the layout only: it resets the stream state, reads the blocks with the pictures, and
  // through ReadComments sets the vendor, while the picture count rises.
  ReadFlacInfo(sFile, false);
  AlbumArt = albumArt;
  // A writer that did not read the file keeps its vendor; a removal writes the default.
  if (!vendor.isEmpty() || FDropKeptEntries) FVendor = vendor;
  FExtraSources = sources;
  FCoverArt = coverArt;
  // The checks run after the reread, on the file as it is now on disk.
  if (!Valid()) return Fail(QStringLiteral("%1: not a FLAC file").arg(sFile));
  // The audio offset is not known when the block walk broke off, so nothing is written.
  if (!FMetadataWhole) return Fail(QStringLiteral("%1: the metadata blocks run past the end of the file").arg(sFile));
  // The rewrite could replace a read-only file through its folder: refuse it as an in-place write would.
  if (!core::IsWritableFilePath(sFile))
    return Fail(QStringLiteral("%1: the file is read-only").arg(core::ShownFileName(sFile)));

  // A writer that did not read this file first still keeps what the block holds
  // beyond the fields it sets.
  if (FVorbisIndex > 0 && !FDropKeptEntries && FExtraSources.isEmpty() && FCoverArt.isEmpty()) {
    // A scratch object reads the file's own block, so this object's fields are untouched while its
    // kept entries, first values and key names are adopted.
    TFLACfile found;
    found.ReadComments(FBlocks[FVorbisIndex - 1].Data, true);
    FExtraSources = found.FExtraSources;
    FCoverArt = found.FCoverArt;
    FFirstValues = found.FFirstValues;
    FStoredNumbers = found.FStoredNumbers;
    FTracksKey = found.FTracksKey;
    FDiscsKey = found.FDiscsKey;
    FCommentKey = found.FCommentKey;
  }

  VorbisComments list;
  // An empty vendor is replaced by a fixed default, so the block always names one.
  list.vendor = (FVendor.isEmpty() ? QStringLiteral("reference libFLAC 1.2.1 20070917") : FVendor).toUtf8();
  list.comments = BuildComments();
  const QByteArray data = BuildVorbisComments(list);
  // Checked before any write, as BlockHeader can store only 24 bits of length.
  if (data.size() > kMaxBlockLength) return Fail(QStringLiteral("%1: the comments exceed 16 MB").arg(sFile));
  const bool done = RebuildFile(sFile, data);
  // After a successful save FExists reflects whether any entry was written; a failed save leaves
  // it false.
  FExists = done && !list.comments.isEmpty();
  return done;
}

QList<QByteArray> TFLACfile::BuildComments() const {
  QList<QByteArray> out;
  auto add = [&](const QString& key, const QString& value) {
    // An empty key or value writes nothing, so a cleared field simply drops its entry.
    if (core::HasValue(key) && core::HasValue(value)) out.append(MakeVorbisComment(key, value));
  };
  add(QStringLiteral("ALBUMARTIST"), AlbumArtist);
  add(QStringLiteral("ARTIST"), Artist);
  add(QStringLiteral("ALBUM"), Album);
  // Numbers keep the texts they are stored in ("7", "1/2") while they read as the fields' ones.
  const std::array<QString, 4> keys{QStringLiteral("TRACKNUMBER"), FTracksKey, QStringLiteral("DISCNUMBER"), FDiscsKey};
  std::array<QString, 4> numbers{Track, Tracks, Disc, Discs}, stored;
  for (std::size_t i = 0; i < keys.size(); ++i) stored[i] = FStoredNumbers.value(keys[i]);
  // KeepStoredTexts may swap each number for its stored text when WrittenNumbers shows a read
  // would find the same values.
  KeepStoredTexts(stored, numbers, WrittenNumbers);
  for (std::size_t i = 0; i < keys.size(); ++i) add(keys[i], numbers[i]);
  add(QStringLiteral("TITLE"), Title);
  add(QStringLiteral("DATE"), Year);
  add(QStringLiteral("GENRE"), Genre);
  add(FCommentKey, Comment);
  add(QStringLiteral("MOOD"), Mood);
  add(QStringLiteral("OCCASION"), Occasion);
  add(QStringLiteral("GROUP"), Group);
  add(QStringLiteral("ORIGINAL RELEASE YEAR"), OriginalYear);
  add(QStringLiteral("CONDUCTOR"), Conductor);
  add(QStringLiteral("PERFORMER"), Performer);
  add(QStringLiteral("COMPOSER"), Composer);
  add(QStringLiteral("BPM"), BPM);
  // Album gain and peak come before track gain and peak, and each gain only when it is not the
  // 9999 no-value mark.
  if (Volume != 9999) add(QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), core::FormatReplayGain(Volume));
  add(QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), VolumePeak);
  if (Gain != 9999) add(QStringLiteral("REPLAYGAIN_TRACK_GAIN"), core::FormatReplayGain(Gain));
  add(QStringLiteral("REPLAYGAIN_TRACK_PEAK"), GainPeak);
  if (AlbumRating != 0) add(QStringLiteral("ALBUMRATING"), QString::fromLatin1(core::StarsToPercentText(AlbumRating)));
  if (Rating != 0) add(QStringLiteral("RATING"), QString::fromLatin1(core::StarsToPercentText(Rating)));
  add(QStringLiteral("LYRICS"), Lyrics);
  // RemoveUnused drops these fields, and with WritesKept their later values too.
  if (!RemoveUnused) {
    add(QStringLiteral("URL"), WebLinks);
    add(QStringLiteral("MEMO"), Memo);
    if (Various) add(QStringLiteral("VARIOUS"), QStringLiteral("true"));
    if (Play != 0) add(QStringLiteral("PLAYCOUNT"), QString::number(Play));
    if (Quality != 0) add(QStringLiteral("QUALITY"), QString::number(Quality));
  }
  // An entry kept from this file goes back as the bytes it came from; a later
  // value of a field the caller changed goes with the old value.
  if (!FExtraTagsSet) {
    // The caller did not set extra lines, so every kept entry WritesKept allows goes back as its
    // raw bytes.
    for (const auto& source : FExtraSources)
      if (WritesKept(source)) out.append(source.entry);
  } else {
    QList<bool> used(FExtraSources.size(), false);
    for (const QString& line : FExtraTags) {
      const QStringList parts = core::SplitText(line, u'|');
      if (parts.size() != 3) continue;
      bool fromFile = false;
      // A line claims every unused source with the same text, so an entry repeated in the file but
      // shown once still goes back as often as it was read.
      for (qsizetype i = 0; i < FExtraSources.size(); ++i) {
        if (used[i] || FExtraSources[i].line != line) continue;
        used[i] = true;
        fromFile = true;
        if (WritesKept(FExtraSources[i])) out.append(FExtraSources[i].entry);
      }
      // A line from no source is new and is written as key and value, unless RemoveUnused is set;
      // lines that do not split into exactly three parts are skipped.
      if (!fromFile && !RemoveUnused) add(parts[1], parts[2]);
    }
  }
  // Pictures stored as comments are not fields the user edits: they stay
  // unless pictures are to go.
  if (!RemovePict) out.append(FCoverArt);
  return out;
}

QByteArray TFLACfile::BuildMetadata(const QByteArray& commentData, qint64 paddingSize) const {
  QList<QPair<std::uint8_t, QByteArray>> blocks;
  bool placed = false;
  for (qsizetype i = 0; i < FBlocks.size(); ++i) {
    // The new comment block takes the old one's place among the blocks.
    if (i + 1 == FVorbisIndex) {
      blocks.append({kVorbisComment, commentData});
      placed = true;
    } else if (FBlocks[i].type != kPadding && !(RemovePict && FBlocks[i].type == kPicture)) {
      blocks.append({FBlocks[i].type, FBlocks[i].Data});
    }
  }
  // A file without a comment block gets one straight after STREAMINFO.
  if (!placed) blocks.prepend({kVorbisComment, commentData});
  // A negative size writes no padding; 0 writes an empty padding block of just its header.
  if (paddingSize >= 0) blocks.append({kPadding, QByteArray(paddingSize, '\0')});

  // STREAMINFO as found (its length may exceed 34), then the blocks; only the final one is marked last.
  QByteArray out = BlockHeader(kStreamInfo, false, BlockLength(FHeader.MetaDataBlockHeader));
  out.append(FStreamInfoData);
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    out.append(BlockHeader(blocks[i].first, i + 1 == blocks.size(), blocks[i].second.size()));
    out.append(blocks[i].second);
  }
  return out;
}

bool TFLACfile::RebuildFile(const QString& sFile, const QByteArray& commentData) {
  // Space covers every metadata byte between the marker and the audio, headers and padding
  // included.
  const qint64 space = FAudioOffset - (FStreamOffset + 4);
  const qint64 needed = BuildMetadata(commentData, -1).size();
  // An exact fit needs no padding block.
  if (needed == space) return WriteInPlace(sFile, BuildMetadata(commentData, -1));
  // Padding fills the gap but costs a four-byte header, so a gap of 1 to 3 bytes cannot be filled;
  // for example 5000 bytes of space and 900 needed give 4096 bytes of padding.
  if (space - needed >= 4) return WriteInPlace(sFile, BuildMetadata(commentData, space - needed - 4));
  // Metadata that does not fit, or would leave 1 to 3 spare bytes, moves the audio: the file is
  // copied with kNewPadding of room.
  return RewriteThroughCopy(sFile, BuildMetadata(commentData, kNewPadding));
}

bool TFLACfile::WriteInPlace(const QString& sFile, const QByteArray& metadata) {
  core::FileStream file;
  if (!file.Open(sFile, core::FileStream::Mode::ReadWrite)) return Fail(file.ErrorText());
  // The metadata starts after the four-byte marker.
  const qint64 start = FStreamOffset + 4;
  QByteArray old;
  if (!file.ReadExactAt(start, metadata.size(), old))
    return Fail(QStringLiteral("%1: file changed while saving").arg(sFile));
  // Only the bytes that differ are written: a tag that grows into the padding
  // touches the comment and padding blocks alone.
  qsizetype first = 0;
  while (first < metadata.size() && metadata[first] == old[first]) ++first;
  // Identical bytes mean nothing is written and the file keeps its time stamp.
  if (first == metadata.size()) return true;
  qsizetype end = metadata.size();
  while (end > first && metadata[end - 1] == old[end - 1]) --end;
  // Flush runs after the write so a failure to reach the disk is reported as a failed save.
  if (!file.WriteAt(start + first, metadata.mid(first, end - first)) || !file.Flush()) return Fail(file.ErrorText());
  return true;
}

bool TFLACfile::RewriteThroughCopy(const QString& sFile, const QByteArray& metadata) {
  core::FileStream source;
  if (!source.Open(sFile, core::FileStream::Mode::ReadOnly)) return Fail(source.ErrorText());
  core::SafeRewrite rewrite(sFile, QStringLiteral("~"));
  if (!rewrite.Create()) return Fail(rewrite.ErrorText());
  core::ByteStream& out = rewrite.Stream();
  QByteArray piece;
  // Bytes before the stream, such as a leading ID3v2 tag, are copied unchanged.
  if (FStreamOffset > 0 &&
      (!source.ReadExactAt(0, FStreamOffset, piece) || !out.Write(piece.constData(), piece.size())))
    return Fail(QStringLiteral("%1: %2").arg(sFile, out.ErrorText()));
  // The marker has to be written again here, since BuildMetadata starts at the STREAMINFO header.
  const QByteArray head = QByteArrayLiteral("fLaC") + metadata;
  if (!out.Write(head.constData(), head.size())) return Fail(QStringLiteral("%1: %2").arg(sFile, out.ErrorText()));
  // The audio from FAudioOffset to the length read earlier is copied piece by piece; a short read
  // fails the save before Commit.
  for (qint64 pos = FAudioOffset; pos < FFileLength; pos += kCopyPiece) {
    const qint64 count = qMin(kCopyPiece, FFileLength - pos);
    if (!source.ReadExactAt(pos, count, piece)) return Fail(QStringLiteral("%1: read error").arg(sFile));
    if (!out.Write(piece.constData(), piece.size())) return Fail(QStringLiteral("%1: %2").arg(sFile, out.ErrorText()));
    TagFacadePump();
  }
  source.Close();
  // Source is closed before Commit, which replaces the file through the rewrite and pumps through
  // its callback.
  if (!rewrite.Commit([] { TagFacadePump(); })) return Fail(rewrite.ErrorText());
  return true;
}

bool TFLACfile::RemoveFromFile(const QString& sFile) {
  const bool savePlay = SavePlay;
  const bool existed = FExists;
  // SavePlay is off during the removal and restored after it.
  SavePlay = false;
  ResetTag();
  AlbumArt = 0;
  // Stops SaveToFile from adopting the file's kept entries, so after ResetTag every field is empty
  // and the block is written with no entries and the default vendor.
  FDropKeptEntries = true;
  // Pictures in their own blocks stay unless RemovePict is set.
  const bool done = SaveToFile(sFile);
  FDropKeptEntries = false;
  if (existed) FExists = !done;
  SavePlay = savePlay;
  return done;
}

}  // namespace media::tags
