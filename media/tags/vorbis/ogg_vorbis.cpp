/*
 * Reads and writes the Vorbis comments of an Ogg Vorbis file. ReadOggInfo skips a leading ID3v2
 * tag and reads the identification, comment and setup packets of the first stream into a FileInfo,
 * with the sample count taken from the last granule. ReadFromStream then maps the fields onto the
 * public members through TakeFields. SaveTag reads the file again, overlays the members on the
 * fields read, and keeps stored number texts and repeated values where a field did not change.
 * RebuildOggFile then writes the file anew with new header pages and renumbered later pages.
 */
#include "media/tags/vorbis/ogg_vorbis.h"

#include <QtEndian>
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

// Index 0 is empty so that key indices start at 1; FieldData[0] holds the vendor instead.
// PERFORMER stands twice, at kPerformer and kPerformer2: a read stores its value under both, and a
// save clears kPerformer so the name is written once.
const std::array<const char*, TOggVorbis::kKeyCount + 1> TOggVorbis::kKeys = {"",
                                                                              "TITLE",
                                                                              "ARTIST",
                                                                              "ALBUM",
                                                                              "TRACKNUMBER",
                                                                              "DATE",
                                                                              "GENRE",
                                                                              "COMMENT",
                                                                              "PERFORMER",
                                                                              "DESCRIPTION",
                                                                              "RATING",
                                                                              "GROUP",
                                                                              "VA",
                                                                              "MOOD",
                                                                              "OCCASION",
                                                                              "LINKS",
                                                                              "LYRICS",
                                                                              "MEMO",
                                                                              "QUALITY",
                                                                              "TEMPO",
                                                                              "VOLUME",
                                                                              "PLAYCOUNT",
                                                                              "DISCNUMBER",
                                                                              "TOTALTRACKS",
                                                                              "TOTALDISCS",
                                                                              "ALBUMARTIST",
                                                                              "ALBUMRATING",
                                                                              "BPM",
                                                                              "COMPOSER",
                                                                              "CONDUCTOR",
                                                                              "PERFORMER",
                                                                              "ORIGINAL YEAR",
                                                                              "REPLAYGAIN_TRACK_GAIN",
                                                                              "REPLAYGAIN_ALBUM_GAIN",
                                                                              "REPLAYGAIN_TRACK_PEAK",
                                                                              "REPLAYGAIN_ALBUM_PEAK",
                                                                              "TRACKTOTAL",
                                                                              "DISCTOTAL"};

namespace {

// Indices into the key table.
enum Key {
  // Each value is the index of its name in kKeys, so the two lists must change together.
  kTitle = 1,
  kArtist,
  kAlbum,
  kTrackNumber,
  kDate,
  kGenre,
  kComment,
  kPerformer,
  kDescription,
  kRating,
  kGroup,
  kVA,
  kMood,
  kOccasion,
  kLinks,
  kLyrics,
  kMemo,
  kQuality,
  kTempo,
  kVolume,
  kPlayCount,
  kDiscNumber,
  kTotalTracks,
  kTotalDiscs,
  kAlbumArtist,
  kAlbumRating,
  kBPM,
  kComposer,
  kConductor,
  kPerformer2,
  kOriginalYear,
  kTrackGain,
  kAlbumGain,
  kTrackPeak,
  kAlbumPeak,
  // The names most taggers write for the totals: read and written when the file lacks ours.
  kTrackTotal,
  kDiscTotal
};

// The text field each key shows in, for telling whether a save changes it.
struct ShownField {
  int key;
  QString TOggVorbis::*field;
};
// SaveTag compares each member here with the same member of a fresh read to decide whether the
// key's later values are kept. Two keys can share a member, as COMMENT and DESCRIPTION both do
// with Comment.
constexpr ShownField kShownFields[] = {{kTitle, &TOggVorbis::Title},
                                       {kArtist, &TOggVorbis::Artist},
                                       {kAlbum, &TOggVorbis::Album},
                                       {kTrackNumber, &TOggVorbis::Track},
                                       {kDate, &TOggVorbis::Year},
                                       {kGenre, &TOggVorbis::Genre},
                                       {kComment, &TOggVorbis::Comment},
                                       {kDescription, &TOggVorbis::Comment},
                                       {kGroup, &TOggVorbis::Group},
                                       {kMood, &TOggVorbis::Mood},
                                       {kOccasion, &TOggVorbis::Occasion},
                                       {kLinks, &TOggVorbis::Links},
                                       {kLyrics, &TOggVorbis::Lyrics},
                                       {kMemo, &TOggVorbis::Memo},
                                       {kDiscNumber, &TOggVorbis::Disc},
                                       {kTotalTracks, &TOggVorbis::Tracks},
                                       {kTotalDiscs, &TOggVorbis::Discs},
                                       {kAlbumArtist, &TOggVorbis::AlbumArtist},
                                       {kBPM, &TOggVorbis::BPM},
                                       {kComposer, &TOggVorbis::Composer},
                                       {kConductor, &TOggVorbis::Conductor},
                                       {kPerformer2, &TOggVorbis::Performer},
                                       {kOriginalYear, &TOggVorbis::OriginalYear},
                                       {kTrackPeak, &TOggVorbis::GainPeak},
                                       {kAlbumPeak, &TOggVorbis::VolumePeak},
                                       {kTrackTotal, &TOggVorbis::Tracks},
                                       {kDiscTotal, &TOggVorbis::Discs}};

// The vendor counts as the first entry.
constexpr int kMaxEntriesRead = 200;
// Bounds both the reads of a copy and the spacing of TagFacadePump calls during a rebuild.
constexpr qint64 kCopyPiece = 16 * 1024;
// Each header packet starts with its type byte and "vorbis". The reader expects the comment packet
// second and the setup packet third.
const QByteArray kIdentification = QByteArrayLiteral("\x01vorbis");
const QByteArray kCommentHeader = QByteArrayLiteral("\x03vorbis");
const QByteArray kSetupHeader = QByteArrayLiteral("\x05vorbis");

// The keys whose texts give the track and disc numbers, and what they read as.
constexpr std::array<int, 6> kNumberKeys = {kTrackNumber, kTotalTracks, kTrackTotal,
                                            kDiscNumber,  kTotalDiscs,  kDiscTotal};
using NumberTextSet = std::array<QString, kNumberKeys.size()>;

// Picks the six number texts out of a field array in kNumberKeys order, the order NumbersOf
// unpacks them in.
NumberTextSet NumberTexts(const std::array<QString, TOggVorbis::kKeyCount + 1>& fields) {
  NumberTextSet texts;
  for (std::size_t i = 0; i < kNumberKeys.size(); ++i) texts[i] = fields[kNumberKeys[i]];
  return texts;
}

// The track comes from TRACKNUMBER. The track total prefers TOTALTRACKS, then TRACKTOTAL, then a
// total inside TRACKNUMBER. The disc prefers one carried in TRACKNUMBER over DISCNUMBER, and the
// disc total follows the track total's order.
TagNumbers NumbersOf(const NumberTextSet& t) {
  const QString &trackNumber = t[0], &totalTracks = t[1], &trackTotal = t[2];
  const QString &discNumber = t[3], &totalDiscs = t[4], &discTotal = t[5];
  TagNumbers n;
  n.track = core::TwoDigitNumber(trackNumber);
  n.tracks =
      core::ValueOrFallback(core::TwoDigitNumber(totalTracks),
                            core::ValueOrFallback(core::TwoDigitNumber(trackTotal), core::TwoDigitTotal(trackNumber)));
  n.disc = core::ValueOrFallback(core::DiscFromTrackNumber(trackNumber), core::TwoDigitNumber(discNumber));
  n.discs =
      core::ValueOrFallback(core::TwoDigitNumber(totalDiscs),
                            core::ValueOrFallback(core::TwoDigitNumber(discTotal), core::TwoDigitTotal(discNumber)));
  return n;
}

}  // namespace

TOggVorbis::TOggVorbis() { ResetData(); }

// Only tag values are cleared; the vendor and the stream properties stay.
void TOggVorbis::ClearFields() {
  for (QString* text : {&Title, &Artist, &AlbumArtist, &OriginalYear, &Album,    &Track,     &Tracks,     &Disc,
                        &Discs, &Year,   &Genre,       &Comment,      &Composer, &Performer, &Conductor,  &BPM,
                        &Group, &Mood,   &Occasion,    &Lyrics,       &Links,    &Memo,      &VolumePeak, &GainPeak})
    text->clear();
  Volume = Gain = 9999;
  Play = 0;
  Various = false;
  FRating = FAlbumRating = FQuality = 0;
}

void TOggVorbis::ResetData() {
  FFileSize = FSamples = FID3v2Size = 0;
  FChannelModeID = FBitRateNominal = 0;
  FBitRateBits = 0;
  FSampleRate = 0;
  FVendor.clear();
  ClearFields();
}

// --- Properties -------------------------------------------------------------------------

double TOggVorbis::Duration() const {
  // Example: 441000 samples at 44100 Hz give 10000 ms. Without samples, the bytes after any ID3v2
  // tag are used: 4,000,000 bytes at 128000 bit/s give 32,000,000 / 128000 = 250 s, or 250000 ms.
  if (FSamples > 0 && FSampleRate > 0) return double(FSamples) / FSampleRate * 1000.0;
  // The nominal rate counts every channel already.
  if (FBitRateBits > 0 && FChannelModeID > 0) return double(FFileSize - FID3v2Size) * 8.0 / FBitRateBits * 1000.0;
  return 0;
}

// True when any of the five fields holds text, even whitespace alone.
bool TOggVorbis::Exists() const {
  return !Album.isEmpty() || !Artist.isEmpty() || !Title.isEmpty() || !Comment.isEmpty() || !Track.isEmpty();
}
bool TOggVorbis::HasComment() const { return !core::Trim(Comment).isEmpty(); }
bool TOggVorbis::HasLinks() const { return !core::Trim(Links).isEmpty(); }
bool TOggVorbis::HasLyrics() const { return !core::Trim(Lyrics).isEmpty(); }
bool TOggVorbis::HasMemo() const { return !core::Trim(Memo).isEmpty(); }

// --- Reading --------------------------------------------------------------------------------

bool TOggVorbis::ReadOggInfo(const QString& FileName, FileInfo& info, bool& error) {
  // error reports only a failed open. A file that opens but is not Ogg Vorbis gives false with
  // error unset.
  error = false;
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) {
    error = true;
    return false;
  }
  return ReadOggInfo(file, info);
}

bool TOggVorbis::ReadOggInfo(core::ByteStream& file, FileInfo& info) {
  info.FileSize = file.Size();
  // The first page is looked for right after a leading ID3v2 tag, or at offset 0 when there is
  // none.
  info.ID3v2Size = LeadingId3v2Size(file);
  OggPage first;
  if (!ReadOggPage(file, info.ID3v2Size, first)) return false;
  info.serial = first.serial;
  info.firstSequence = first.sequence;
  OggPacketReader reader(file, info.ID3v2Size, first.serial);
  QByteArray packet;
  // The identification header is at least 30 bytes. After the type byte, "vorbis" and a 4-byte
  // version come the channel count at 11, the sample rate at 12 and the nominal bit rate at 20,
  // all little-endian.
  if (!reader.Next(packet) || packet.size() < 30 || !packet.startsWith(kIdentification)) return false;
  info.found = true;
  info.channels = quint8(packet[11]);
  info.sampleRate = qFromLittleEndian<quint32>(packet.constData() + 12);
  info.bitRateNominal = qFromLittleEndian<qint32>(packet.constData() + 20);
  // True when the identification packet filled exactly the first page; the rebuild copies that
  // page unchanged and writes new pages from firstPageEnd on.
  const bool idAlone = reader.AtPageEnd() && reader.PagesRead() == 1;
  info.firstPageEnd = reader.Offset();

  QByteArray comments;
  if (reader.Next(comments) && comments.startsWith(kCommentHeader)) {
    ReadOggComments(comments, info);
    // The header layout is recorded only when the setup packet ends a page, so the old header
    // pages can be replaced whole; SaveTag checks headersWhole before writing.
    if (reader.Next(info.setup) && info.setup.startsWith(kSetupHeader) && reader.AtPageEnd()) {
      info.headersWhole = idAlone;
      info.headersEnd = reader.Offset();
      info.headerPages = reader.PagesRead();
    }
  }
  // The search stops at the end of the first page. A missing granule, or one past INT64_MAX, gives
  // 0 samples, so Duration falls back to the bit rate.
  const std::uint64_t granule = FindLastGranule(file, info.serial, info.firstPageEnd);
  info.Samples = granule == kNoGranule || granule > std::uint64_t(INT64_MAX) ? 0 : std::int64_t(granule);
  return true;
}

// Sorts entries three ways: the first value of a known key goes to FieldData, its later values to
// repeats, and everything else to kept, which a save writes back as found.
void TOggVorbis::ReadOggComments(const QByteArray& packet, FileInfo& info) {
  VorbisComments list;
  ParseVorbisComments(packet, kCommentHeader.size(), list);
  info.vendor = list.vendor;
  for (qsizetype i = 0; i < list.comments.size(); ++i) {
    const QByteArray& entry = list.comments[i];
    // Entries past the read limit are not taken into fields, but a save keeps them.
    if (i + 1 >= kMaxEntriesRead) {
      info.kept.append(entry);
      continue;
    }
    // An entry with no '=' becomes the vendor when the vendor is empty; otherwise it is kept.
    if (!VorbisCommentHasSeparator(entry)) {
      if (info.vendor.isEmpty())
        info.vendor = entry;
      else
        info.kept.append(entry);
      continue;
    }
    const QString key = core::Trim(VorbisCommentKey(entry)).toUpper();
    // last is the highest matching index, and it decides where a repeat is filed; for PERFORMER it
    // is kPerformer2.
    int last = 0;
    for (int k = 1; k <= kKeyCount; ++k)
      if (key == QLatin1String(kKeys[k])) last = k;
    if (last == 0) {
      info.kept.append(entry);
    } else if (!info.FieldData[last].isEmpty()) {
      // The first value shows; a later one of the same key waits for the save.
      info.repeats[last].append(entry);
    } else {
      const QString value = core::DecodeUtf8TagText(VorbisCommentValue(entry));
      // The value goes under every index with that name up to last, so PERFORMER fills both
      // kPerformer and kPerformer2.
      for (int k = 1; k <= last; ++k)
        if (key == QLatin1String(kKeys[k])) info.FieldData[k] = value;
    }
    TagFacadePump();
  }
  info.FieldData[0] = QString::fromUtf8(info.vendor);
}

bool TOggVorbis::ReadFromFile(const QString& FileName) {
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) {
    ResetData();
    return false;
  }
  return ReadFromStream(file);
}

bool TOggVorbis::ReadFromStream(core::ByteStream& stream) {
  ResetData();
  FileInfo info;
  bool error = false;
  // Only an exception makes the result false, and the members then take whatever the read filled
  // in before it stopped. A stream that is not Ogg Vorbis still gives true, with empty fields.
  try {
    ReadOggInfo(stream, info);
  } catch (const std::exception& e) {
    qWarning("Ogg file not read whole: %s", e.what());
    error = true;
  }
  FFileSize = info.FileSize;
  FChannelModeID = info.channels;
  FSampleRate = info.sampleRate;
  FBitRateBits = qMax(0, info.bitRateNominal);
  // Kilobits, rounded half to even: 128000 gives 128, and 112500 gives 112.
  FBitRateNominal = static_cast<int>(core::RoundHalfEven(FBitRateBits / 1000.0));
  FSamples = info.Samples;
  FID3v2Size = info.ID3v2Size;
  TakeFields(info);
  return !error;
}

// SaveTag also runs this on a fresh object to learn what a read would show, so it must depend on
// info alone.
void TOggVorbis::TakeFields(const FileInfo& info) {
  const auto& f = info.FieldData;
  Title = f[kTitle];
  Album = f[kAlbum];
  Year = f[kDate];
  Genre = f[kGenre];
  Group = f[kGroup];
  Mood = f[kMood];
  Occasion = f[kOccasion];
  Links = f[kLinks];
  Lyrics = f[kLyrics];
  Memo = f[kMemo];
  Composer = f[kComposer];
  Conductor = f[kConductor];
  Performer = f[kPerformer2];
  BPM = f[kBPM];
  OriginalYear = f[kOriginalYear];
  FVendor = f[0];
  VolumePeak = f[kAlbumPeak];
  GainPeak = f[kTrackPeak];
  AlbumArtist = f[kAlbumArtist];
  // Artist falls back to PERFORMER, and Comment to DESCRIPTION, when the first key is empty.
  Artist = core::ValueOrFallback(f[kArtist], f[kPerformer]);
  Comment = core::ValueOrFallback(f[kComment], f[kDescription]);
  const TagNumbers numbers = NumbersOf(NumberTexts(f));
  Track = numbers.track;
  Tracks = numbers.tracks;
  Disc = numbers.disc;
  Discs = numbers.discs;
  FRating = core::PercentToStars(f[kRating]);
  FQuality = core::PercentToStars(f[kQuality]);
  FAlbumRating = core::PercentToStars(f[kAlbumRating]);
  Volume = core::ParseReplayGain(f[kAlbumGain]);
  Gain = core::ParseReplayGain(f[kTrackGain]);
  std::int64_t play = 0;
  // Only a plain positive integer counts; "3/10", text or 0 give 0.
  Play = !f[kPlayCount].contains(u'/') && core::TryParseInt64(f[kPlayCount], play) && play > 0 ? play : 0;
  Various = f[kVA] == u"true";
  // A missing album artist comes from PERFORMER, then, for a various-artists file, from a fixed
  // text.
  if (AlbumArtist.isEmpty()) AlbumArtist = f[kPerformer];
  if (AlbumArtist.isEmpty() && Various) AlbumArtist = QStringLiteral("Various Artists");
}

// --- Writing ----------------------------------------------------------------------------------

bool TOggVorbis::Fail(const QString& message) {
  FLastError = message;
  qWarning("Ogg tag not saved: %s", qPrintable(message));
  return false;
}

// A comment kept from the file as found: a picture goes only with RemovePict;
// a comment of the key table (one past the read limit) stays as a value of its
// field; any other is an item without a field, which RemoveUnused drops.
bool TOggVorbis::WritesKept(const QByteArray& entry) const {
  const QString key = core::Trim(VorbisCommentKey(entry)).toUpper();
  if (key == u"METADATA_BLOCK_PICTURE" || key == u"COVERART") return !RemovePict;
  if (!RemoveUnused) return true;
  for (int k = 1; k <= kKeyCount; ++k)
    if (key == QLatin1String(kKeys[k])) return true;
  return false;
}

// Known keys go out in table order, not file order, each first value followed by its kept repeats,
// and then the kept entries that WritesKept allows. Empty values, VOLUME always, and VA when
// "false" are left out. The trailing 0x01 is the Vorbis framing bit.
QByteArray TOggVorbis::BuildCommentPacket(const FileInfo& info,
                                          const std::array<bool, kKeyCount + 1>& keepRepeats) const {
  VorbisComments list;
  list.vendor = info.vendor;
  for (int k = 1; k <= kKeyCount; ++k) {
    const QString& value = info.FieldData[k];
    if (value.isEmpty() || k == kVolume || (k == kVA && value == u"false")) continue;
    list.comments.append(MakeVorbisComment(QLatin1String(kKeys[k]), value));
    if (keepRepeats[k]) list.comments.append(info.repeats[k]);
  }
  if (!FDropKept)
    for (const QByteArray& entry : info.kept)
      if (WritesKept(entry)) list.comments.append(entry);
  return kCommentHeader + BuildVorbisComments(list) + '\x01';
}

// The packet is built from a fresh read of the file, not from the state of the last ReadFromFile.
bool TOggVorbis::SaveTag(const QString& FileName) {
  FLastError.clear();
  FileInfo info;
  bool error = false;
  try {
    if (!ReadOggInfo(FileName, info, error)) return Fail(QStringLiteral("%1: not an Ogg Vorbis file").arg(FileName));
  } catch (const std::exception& e) {
    return Fail(QStringLiteral("%1: %2").arg(FileName, QString::fromLocal8Bit(e.what())));
  }
  // The rebuild copies through the first page and replaces everything up to headersEnd, so both
  // must end on whole pages.
  if (!info.headersWhole)
    return Fail(QStringLiteral("%1: the Vorbis headers are not laid out as expected").arg(FileName));
  if (!core::IsWritableFilePath(FileName))
    return Fail(QStringLiteral("%1: the file is read-only").arg(core::ShownFileName(FileName)));

  // What a read of the file shows, to tell the fields this save changes.
  const std::array<QString, kKeyCount + 1> read = info.FieldData;
  TOggVorbis shown;
  shown.TakeFields(info);
  // A value goes under the name the file already uses for it, ours when it has none.
  auto nameInUse = [&](int ours, int theirs) {
    // Example: a file with DESCRIPTION but no COMMENT gets Comment under DESCRIPTION, and COMMENT
    // stays empty and unwritten. With both or neither, COMMENT is used.
    return read[ours].isEmpty() && !read[theirs].isEmpty() ? theirs : ours;
  };

  // Keys not assigned below, such as TEMPO, and PLAYCOUNT unless SavePlay is set, keep the values
  // read.
  auto& f = info.FieldData;
  auto stars = [](int value) { return QString::fromLatin1(core::StarsToPercentText(value)); };
  f[kTitle] = Title;
  f[kArtist] = Artist;
  f[kAlbum] = Album;
  f[kTrackNumber] = Track;
  f[kDate] = Year;
  f[kGenre] = Genre;
  f[nameInUse(kComment, kDescription)] = Comment;
  // The Performer member is written once, under kPerformer2, which carries the same name.
  f[kPerformer].clear();
  f[kRating] = stars(FRating);
  f[kQuality] = stars(FQuality);
  f[kAlbumRating] = stars(FAlbumRating);
  f[kGroup] = Group;
  // "false" here is left out by BuildCommentPacket.
  f[kVA] = Various ? QStringLiteral("true") : QStringLiteral("false");
  f[kMood] = Mood;
  f[kOccasion] = Occasion;
  f[kLinks] = Links;
  f[kLyrics] = Lyrics;
  f[kMemo] = Memo;
  f[kTrackGain] = core::FormatReplayGain(Gain);
  f[kAlbumGain] = core::FormatReplayGain(Volume);
  f[kAlbumPeak] = VolumePeak;
  f[kTrackPeak] = GainPeak;
  if (SavePlay) f[kPlayCount] = Play > 0 ? QString::number(Play) : QString();
  f[kDiscNumber] = Disc;
  f[nameInUse(kTotalTracks, kTrackTotal)] = Tracks;
  f[nameInUse(kTotalDiscs, kDiscTotal)] = Discs;
  f[kAlbumArtist] = AlbumArtist;
  f[kBPM] = BPM;
  f[kComposer] = Composer;
  f[kConductor] = Conductor;
  f[kPerformer2] = Performer;
  f[kOriginalYear] = OriginalYear;

  // Numbers keep the texts they are stored in ("7", "1/2") while they read as
  // the fields' ones; a removal keeps none.
  if (!FDropKept) {
    NumberTextSet numbers = NumberTexts(f);
    KeepStoredTexts(NumberTexts(read), numbers, NumbersOf);
    for (std::size_t i = 0; i < kNumberKeys.size(); ++i) f[kNumberKeys[i]] = numbers[i];
  }

  // Later values of a key stay while its field is unchanged; a changed field
  // replaces them all with its one value.
  std::array<bool, kKeyCount + 1> keepRepeats{};
  // A key keeps its later values when its raw text is unchanged, or when the member it shows in
  // still equals what the fresh read shows, even if the text to write differs from the stored one.
  for (int k = 1; k <= kKeyCount; ++k) keepRepeats[k] = f[k] == read[k];
  for (const ShownField& shownField : kShownFields)
    if (this->*shownField.field == shown.*shownField.field) keepRepeats[shownField.key] = true;
  return RebuildOggFile(FileName, info, BuildCommentPacket(info, keepRepeats));
}

// Writes, in order: the bytes up to firstPageEnd, the new comment and setup pages, the later pages
// renumbered, and then the rest unchanged. Every failure returns through Fail before Commit.
bool TOggVorbis::RebuildOggFile(const QString& FileName, const FileInfo& info, const QByteArray& packet) {
  core::FileStream source;
  if (!source.Open(FileName, core::FileStream::Mode::ReadOnly)) return Fail(source.ErrorText());
  core::SafeRewrite rewrite(FileName, QStringLiteral("~"));
  if (!rewrite.Create()) return Fail(rewrite.ErrorText());
  core::ByteStream& out = rewrite.Stream();
  qint64 sincePump = 0;
  // Counts the bytes written and calls TagFacadePump after each 16 KiB.
  auto write = [&](const QByteArray& bytes) {
    if (!out.Write(bytes.constData(), bytes.size())) return false;
    sincePump += bytes.size();
    if (sincePump >= kCopyPiece) {
      sincePump = 0;
      TagFacadePump();
    }
    return true;
  };
  auto copy = [&](qint64 from, qint64 to) {
    QByteArray piece;
    for (qint64 pos = from; pos < to; pos += kCopyPiece)
      if (!source.ReadExactAt(pos, qMin(kCopyPiece, to - pos), piece) || !write(piece)) return false;
    return true;
  };
  // arg fills %1 now and leaves %2, so a later arg adds the stream's error text after "FileName:
  // ".
  const QString writeError = QStringLiteral("%1: %2").arg(FileName);

  // A leading ID3v2 tag and the identification page stay as they are.
  if (!copy(0, info.firstPageEnd)) return Fail(writeError.arg(out.ErrorText()));
  // The new pages are numbered on from the identification page and carry granule 0.
  const QList<OggPage> pages = PaginatePackets({packet, info.setup}, info.serial, info.firstSequence + 1, 0);
  for (const OggPage& page : pages)
    if (!write(page.Serialize())) return Fail(writeError.arg(out.ErrorText()));

  // The pages after the headers move by as many numbers as the header pages changed.
  const std::int64_t shift = std::int64_t(pages.size()) - (info.headerPages - 1);
  qint64 pos = info.headersEnd;
  while (shift != 0 && pos < info.FileSize) {
    OggPage page;
    if (!ReadOggPage(source, pos, page)) break;  // what follows the stream is copied as it is
    pos += page.Size();
    // Pages of other streams keep their numbers. Each page is serialized again, so a renumbered
    // page gets a new checksum. The sum wraps modulo 2^32.
    if (page.serial == info.serial) page.sequence = static_cast<std::uint32_t>(page.sequence + shift);
    if (!write(page.Serialize())) return Fail(writeError.arg(out.ErrorText()));
  }
  if (!copy(pos, info.FileSize)) return Fail(writeError.arg(out.ErrorText()));
  source.Close();
  if (!rewrite.Commit([] { TagFacadePump(); })) return Fail(rewrite.ErrorText());
  return true;
}

// A save with every member field cleared and FDropKept set, so kept entries and stored number
// texts go. Keys SaveTag never assigns, such as TEMPO, and PLAYCOUNT while SavePlay is off, keep
// their read values. SavePlay and FDropKept are restored afterwards.
bool TOggVorbis::RemoveFromFile(const QString& FileName) {
  const bool savePlay = SavePlay;
  ClearFields();
  SavePlay = false;
  FDropKept = true;
  const bool done = SaveTag(FileName);
  FDropKept = false;
  SavePlay = savePlay;
  return done;
}

}  // namespace media::tags
