/*
 * Reads, edits and writes an APE tag at the end of an audio file. Reading takes the file's tail
 * from FileTail. ReadItems then walks the items, keeps each one in FFields and lets DispatchItem
 * copy known keys into the F* properties; the others become "APE|key|value" extra lines. Most
 * setters trim their text and write it straight into the items through SetField. Track, disc and
 * gain values wait in their properties until RefreshItems runs at the start of SaveToStream.
 * BuildTag then turns FFields into a header, the items and a footer, and FileTail writes them. The
 * FRead* copies taken at read time decide whether a number or gain item is rewritten.
 */
#include "media/tags/ape/ape_tag.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

#include "core/ansi_codec.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/ape/ape_pictures.h"

namespace media::tags {

namespace {
// Header and footer are each 32 bytes: the 8-byte magic, four 4-byte words (version, tag size,
// item count, flags) and 8 zero bytes, as BuildTag writes them.
constexpr int kFooterSize = 32;
// Bit 31 says a header comes before the items, and bit 29 marks the block that is the header.
constexpr std::uint32_t kHasHeader = 1u << 31;
constexpr std::uint32_t kIsHeader = 1u << 29;
constexpr std::uint32_t kReadOnly = 1u;
constexpr std::uint32_t kItemTypeMask = 3u << 1;  // 0 UTF-8 text, 1 binary, 2 external link
// The binary value 1 of the two-bit type field, shifted into place (2), for comparison with flags
// & kItemTypeMask.
constexpr std::uint32_t kBinaryItem = 1u << 1;
const QByteArray kMagic = QByteArrayLiteral("APETAGEX");

// Keys that name one value; the first is the one the program writes.
const QList<QStringList>& AliasGroups() {
  static const QList<QStringList> groups = {
      {QStringLiteral("AlbumArtist"), QStringLiteral("Album Artist")},
      {QStringLiteral("Album Rating"), QStringLiteral("AlbumRating")},
  };
  return groups;
}

// Returns the whole alias group that holds field, ignoring case, or field alone: "album artist"
// gives {"AlbumArtist", "Album Artist"}, and "Mood" gives {"Mood"}.
QStringList NamesOf(const QString& field) {
  for (const QStringList& group : AliasGroups())
    if (group.contains(field, Qt::CaseInsensitive)) return group;
  return {field};
}

// Only BuildTag asks this, and only when FRemoveUnused is set. Picture keys are judged before it,
// so they need not be listed here.
bool IsKnownKey(const QString& key) {
  static const QStringList known = {
      "Title",
      "Artist",
      "Album",
      "Track",
      "Year",
      "Genre",
      "Comment",
      "Rating",
      "Group",
      "Mood",
      "Occasion",
      "VA",
      "Quality",
      "Tempo",
      "Links",
      "Lyrics",
      "Memo",
      "Played",
      "Disc",
      "Tracks",
      "Discs",
      "Composer",
      "Performer",
      "Conductor",
      "Original release year",
      "BPM",
      "replaygain_album_gain",
      "replaygain_album_peak",
      "replaygain_track_gain",
      "replaygain_track_peak",
      "Replay Gain (album)",
      "Replay Gain (radio)",
      "Album Artist",
      "Album Rating",
      "AlbumArtist",  // the key this tag itself writes
  };
  return known.contains(key, Qt::CaseInsensitive);
}

// A binary or link item is kept while it has bytes (they may start with a
// zero byte); a text item while its text, or any value behind the first, is
// more than blanks.
bool ItemHasValue(const RField& item) {
  const QByteArrayView data = item.Data();
  // A type field other than 0 (binary, link or the unused value 3) counts as present as soon as it
  // has any byte.
  if ((item.Flags & kItemTypeMask) != 0) return !data.isEmpty();
  if (core::HasValue(item.Value)) return true;
  // For APEv1 items Value holds only the text before the first zero byte, so the raw bytes are
  // scanned for any byte above a space.
  return std::any_of(data.begin(), data.end(), [](char c) { return static_cast<std::uint8_t>(c) > 32; });
}

// Little-endian four bytes, as APE stores every number: 2000 (0x07D0) becomes D0 07 00 00.
QByteArray Word(std::uint32_t value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// Gives "message: detail", or message alone when detail is empty.
QString WithDetail(const QString& message, const QString& detail) {
  return detail.isEmpty() ? message : QStringLiteral("%1: %2").arg(message, detail);
}

// Brings any star count into 0..5: 7 gives 5, and -1 gives 0.
std::uint8_t Stars(int stars) { return static_cast<std::uint8_t>(std::clamp(stars, 0, 5)); }
}  // namespace

TAPETag::TAPETag() { ResetData(); }

// Clears the write options as well, so every read (ReadFromFile, ReadFromTail) turns FSavePlay,
// FRemoveUnused and FRemovePict off. Callers set them after reading.
void TAPETag::ResetData() {
  FFields.clear();
  FExtraTags.clear();
  FExists = false;
  FVersion = 0;
  FSize = 0;
  FTagFlags = 0;
  for (QString* text : {&FTitle,   &FReadTrack, &FReadTracks, &FReadDisc, &FReadDiscs, &FArtist,    &FAlbumArtist,
                        &FAlbum,   &FTrack,     &FTracks,     &FDisc,     &FDiscs,     &FYear,      &FGenre,
                        &FComment, &FGroup,     &FBPM,        &FComposer, &FConductor, &FPerformer, &FOriginalYear,
                        &FMood,    &FOccasion,  &FVolumePeak, &FGainPeak, &FLyrics,    &FMemo})
    text->clear();
  FRating = FAlbumRating = FQuality = 0;
  FCompilation = false;
  // 9999 marks "no gain" both here and in the FRead* copies, so RefreshItems on a fresh tag
  // neither writes nor removes gain items.
  FVolume = FGain = FReadVolume = FReadGain = 9999;
  FPlay = 0;
  FHasComment = FHasLyrics = FHasMemo = false;
  FSavePlay = false;
  FRemoveUnused = FRemovePict = false;
}

// Returns false so that callers can end with return Fail(...).
bool TAPETag::Fail(const QString& message) {
  lastError_ = message;
  return false;
}

// --- Items ------------------------------------------------------------------------------

void TAPETag::SetField(const QString& Field, const QString& Value) {
  const QStringList names = NamesOf(Field);
  const auto matches = [&](const RField& item) { return names.contains(item.Name, Qt::CaseInsensitive); };
  // Two passes let an item with exactly Field's key win over an alias that comes earlier in the
  // list.
  qsizetype first = -1;
  for (qsizetype i = 0; i < FFields.size() && first < 0; ++i)
    if (QString::compare(FFields[i].Name, Field, Qt::CaseInsensitive) == 0) first = i;
  for (qsizetype i = 0; i < FFields.size() && first < 0; ++i)
    if (matches(FFields[i])) first = i;
  // Every other item of the same value goes, or a reader would find the old
  // value again behind the one set here.
  for (qsizetype i = FFields.size() - 1; i >= 0; --i) {
    // The walk runs backward so that removeAt does not shift items not yet visited. Each removal
    // before first moves first down by one: removing index 1 when first is 3 leaves first at 2.
    if (i != first && matches(FFields[i])) {
      FFields.removeAt(i);
      if (i < first) --first;
    }
  }
  if (!core::HasValue(Value)) {
    // The item kept by the loop above goes too, so no item of the value is left.
    if (first >= 0) FFields.removeAt(first);
    return;
  }
  if (first < 0) {
    // No item of this value exists, so a new UTF-8 text item under Field is added at the end.
    AppendField(Field, Value);
    return;
  }
  RField& item = FFields[first];
  // The same text on a text item keeps its bytes (and any values behind the first).
  // An alias holding the same text keeps its name: other programs may read only that one.
  if ((item.Flags & kItemTypeMask) == 0 && item.Value == Value) return;
  // A name that differs only in case is kept. Only an alias is renamed.
  if (QString::compare(item.Name, Field, Qt::CaseInsensitive) != 0) {
    item.Name = Field;  // an alias becomes the key this tag writes
    item.Key = core::TextToAnsi(Field);
  }
  item.Value = Value;
  item.SetData(core::Utf8EncodeSafe(Value));
  // Only the read-only bit survives, so the item is now UTF-8 text (type 0) even if it was binary
  // or a link.
  item.Flags &= kReadOnly;
}

// Flags stay 0 (UTF-8 text, writable). Unlike SetField, nothing checks for an item of the same key
// already present.
void TAPETag::AppendField(const QString& Name, const QString& Value) {
  RField item;
  item.Name = Name;
  item.Value = Value;
  item.Key = core::TextToAnsi(Name);
  item.SetData(core::Utf8EncodeSafe(Value));
  FFields.append(item);
}

void TAPETag::RemoveField(int Pos) {
  // A position outside the list is ignored.
  if (Pos >= 0 && Pos < FFields.size()) FFields.removeAt(Pos);
}

void TAPETag::KeepOnlyItems(const QStringList& Keys) {
  AField kept;
  for (const RField& item : FFields)
    if (Keys.contains(item.Name, Qt::CaseInsensitive)) kept.append(item);
  // The tag's existence, version, size and flags outlive ResetData. The properties and write
  // options do not.
  const bool exists = FExists;
  const int version = FVersion, size = FSize;
  const std::uint32_t tagFlags = FTagFlags;
  ResetData();
  FFields = kept;
  FExists = exists;
  FVersion = version;
  FSize = size;
  FTagFlags = tagFlags;
}

void TAPETag::GetExtraTags(QStringList& List) const {
  List.clear();
  // Empty when no tag was read, even after SetExtraTags.
  if (FExists) List = FExtraTags;
}

// --- Setters --------------------------------------------------------------------------------

QString TAPETag::SetText(const char* key, const QString& v) {
  // The trimmed text goes to both the item and the property, so the two agree.
  const QString value = core::Trim(v);
  SetField(QString::fromLatin1(key), value);
  return value;
}

void TAPETag::SetTitle(const QString& v) { FTitle = SetText("Title", v); }
void TAPETag::SetArtist(const QString& v) { FArtist = SetText("Artist", v); }
void TAPETag::SetAlbumArtist(const QString& v) { FAlbumArtist = SetText("AlbumArtist", v); }
void TAPETag::SetAlbum(const QString& v) { FAlbum = SetText("Album", v); }
// The numbers reach their items on saving, where they are set together.
void TAPETag::SetTrack(const QString& v) { FTrack = core::Trim(v); }
void TAPETag::SetTracks(const QString& v) { FTracks = core::Trim(v); }
void TAPETag::SetDisc(const QString& v) { FDisc = core::Trim(v); }
void TAPETag::SetDiscs(const QString& v) { FDiscs = core::Trim(v); }
void TAPETag::SetYear(const QString& v) { FYear = SetText("Year", v); }
void TAPETag::SetGenre(const QString& v) { FGenre = SetText("Genre", v); }
void TAPETag::SetComment(const QString& v) {
  FComment = SetText("Comment", v);
  // The flag follows the trimmed text: "  " clears both the item and the flag.
  FHasComment = !FComment.isEmpty();
}
void TAPETag::SetGroup(const QString& v) { FGroup = SetText("Group", v); }
void TAPETag::SetBPM(const QString& v) { FBPM = SetText("BPM", v); }
void TAPETag::SetComposer(const QString& v) { FComposer = SetText("Composer", v); }
void TAPETag::SetConductor(const QString& v) { FConductor = SetText("Conductor", v); }
void TAPETag::SetPerformer(const QString& v) { FPerformer = SetText("Performer", v); }
void TAPETag::SetOriginalYear(const QString& v) { FOriginalYear = SetText("Original release year", v); }
void TAPETag::SetMood(const QString& v) { FMood = SetText("Mood", v); }
void TAPETag::SetOccasion(const QString& v) { FOccasion = SetText("Occasion", v); }
void TAPETag::SetLyrics(const QString& v) {
  FLyrics = SetText("Lyrics", v);
  FHasLyrics = !FLyrics.isEmpty();
}
void TAPETag::SetMemo(const QString& v) {
  FMemo = SetText("Memo", v);
  FHasMemo = !FMemo.isEmpty();
}

void TAPETag::SetRating(int stars) {
  FRating = Stars(stars);
  // The stored value is already clamped, so the item holds that value's percent text, not the
  // argument's.
  SetField(QStringLiteral("Rating"), QString::fromLatin1(core::StarsToPercentText(FRating)));
}
void TAPETag::SetAlbumRating(int stars) {
  FAlbumRating = Stars(stars);
  SetField(QStringLiteral("Album Rating"), QString::fromLatin1(core::StarsToPercentText(FAlbumRating)));
}
void TAPETag::SetQuality(int stars) {
  FQuality = Stars(stars);
  SetField(QStringLiteral("Quality"), QString::fromLatin1(core::StarsToPercentText(FQuality)));
}

void TAPETag::SetCompilation(bool v) {
  FCompilation = v;
  // An empty value makes SetField remove the VA item, so false leaves no item rather than a
  // "false" text.
  SetField(QStringLiteral("VA"), v ? core::BoolText(true) : QString());
}

void TAPETag::SetPlay(std::int32_t v) {
  // Without FSavePlay neither the item nor FPlay changes. A count of 0 removes the item.
  if (!FSavePlay) return;
  SetField(QStringLiteral("Played"), v == 0 ? QString() : QString::number(v));
  FPlay = v;
}

// --- Reading --------------------------------------------------------------------------------

namespace {
// What an item's key sets.
enum class Slot {
  Title,
  Artist,
  Album,
  Year,
  Genre,
  Group,
  Mood,
  Occasion,
  Comment,
  Composer,
  Performer,
  Conductor,
  BPM,
  AlbumArtist,
  OriginalYear,
  GainPeak,
  VolumePeak,
  Track,
  Disc,
  Tracks,
  Discs,
  Rating,
  Quality,
  AlbumRating,
  Gain,
  Volume,
  RadioGain,
  AlbumGain,
  Lyrics,
  Memo,
  Played,
  Compilation
};

// An item's key is compared, ignoring case, only with the known keys of its
// length (one to three), and no folded copy of it is made.
struct SlotKey {
  QLatin1String key;
  Slot slot;
};
// Both spellings of an aliased key lead to one slot, so either fills the same property.
constexpr SlotKey kSlotKeys[] = {
    {QLatin1String("Title"), Slot::Title},
    {QLatin1String("Artist"), Slot::Artist},
    {QLatin1String("Album"), Slot::Album},
    {QLatin1String("Year"), Slot::Year},
    {QLatin1String("Genre"), Slot::Genre},
    {QLatin1String("Group"), Slot::Group},
    {QLatin1String("Mood"), Slot::Mood},
    {QLatin1String("Occasion"), Slot::Occasion},
    {QLatin1String("Comment"), Slot::Comment},
    {QLatin1String("Composer"), Slot::Composer},
    {QLatin1String("Performer"), Slot::Performer},
    {QLatin1String("Conductor"), Slot::Conductor},
    {QLatin1String("BPM"), Slot::BPM},
    {QLatin1String("AlbumArtist"), Slot::AlbumArtist},
    {QLatin1String("Album Artist"), Slot::AlbumArtist},
    {QLatin1String("Original release year"), Slot::OriginalYear},
    {QLatin1String("replaygain_track_peak"), Slot::GainPeak},
    {QLatin1String("replaygain_album_peak"), Slot::VolumePeak},
    {QLatin1String("Track"), Slot::Track},
    {QLatin1String("Disc"), Slot::Disc},
    {QLatin1String("Tracks"), Slot::Tracks},
    {QLatin1String("Discs"), Slot::Discs},
    {QLatin1String("Rating"), Slot::Rating},
    {QLatin1String("Quality"), Slot::Quality},
    {QLatin1String("Album Rating"), Slot::AlbumRating},
    {QLatin1String("AlbumRating"), Slot::AlbumRating},
    {QLatin1String("replaygain_track_gain"), Slot::Gain},
    {QLatin1String("replaygain_album_gain"), Slot::Volume},
    {QLatin1String("Replay Gain (radio)"), Slot::RadioGain},
    {QLatin1String("Replay Gain (album)"), Slot::AlbumGain},
    {QLatin1String("Lyrics"), Slot::Lyrics},
    {QLatin1String("Memo"), Slot::Memo},
    {QLatin1String("Played"), Slot::Played},
    {QLatin1String("VA"), Slot::Compilation},
};

// The length check skips the string compare for most entries. The pointer points into the static
// table, and null means the key fills no property.
const Slot* SlotOf(const QString& key) {
  for (const SlotKey& entry : kSlotKeys)
    if (entry.key.size() == key.size() && QString::compare(key, entry.key, Qt::CaseInsensitive) == 0)
      return &entry.slot;
  return nullptr;
}
}  // namespace

bool TAPETag::DispatchItem(const QString& key, const QString& value) {
  const Slot* found = SlotOf(key);
  if (!found) return false;
  // Items are dispatched in file order, so when a key appears twice the later item's value is the
  // one kept.
  switch (*found) {
    case Slot::Title:
      FTitle = value;
      break;
    case Slot::Artist:
      FArtist = value;
      break;
    case Slot::Album:
      FAlbum = value;
      break;
    case Slot::Year:
      FYear = value;
      break;
    case Slot::Genre:
      FGenre = value;
      break;
    case Slot::Group:
      FGroup = value;
      break;
    case Slot::Mood:
      FMood = value;
      break;
    case Slot::Occasion:
      FOccasion = value;
      break;
    case Slot::Comment:
      FComment = value;
      FHasComment = !value.isEmpty();
      break;
    case Slot::Composer:
      FComposer = value;
      break;
    case Slot::Performer:
      FPerformer = value;
      break;
    case Slot::Conductor:
      FConductor = value;
      break;
    case Slot::BPM:
      FBPM = value;
      break;
    case Slot::AlbumArtist:
      FAlbumArtist = value;
      break;
    case Slot::OriginalYear:
      FOriginalYear = value;
      break;
    case Slot::GainPeak:
      FGainPeak = value;
      break;
    case Slot::VolumePeak:
      FVolumePeak = value;
      break;
    case Slot::Track:
      FTrack = core::TwoDigitNumber(value);
      // A total taken from the Track value replaces FTracks only when it is not empty, so an
      // earlier "Tracks" item is kept when Track has none.
      if (!core::TwoDigitTotal(value).isEmpty()) FTracks = core::TwoDigitTotal(value);
      break;
    case Slot::Disc:
      FDisc = core::TwoDigitNumber(value);
      if (!core::TwoDigitTotal(value).isEmpty()) FDiscs = core::TwoDigitTotal(value);
      break;
    case Slot::Tracks:
      // Sets FTracks unconditionally, so whichever of Track's total and the Tracks item comes
      // later wins.
      FTracks = core::TwoDigitNumber(value);
      break;
    case Slot::Discs:
      FDiscs = core::TwoDigitNumber(value);
      break;
    case Slot::Rating:
      FRating = Stars(core::PercentToStars(value));
      break;
    case Slot::Quality:
      FQuality = Stars(core::PercentToStars(value));
      break;
    case Slot::AlbumRating:
      FAlbumRating = Stars(core::PercentToStars(value));
      break;
    case Slot::Gain:
      FGain = core::ParseReplayGain(value);
      break;
    case Slot::Volume:
      FVolume = core::ParseReplayGain(value);
      break;
    case Slot::RadioGain:
      // The older key fills the gain only while it is still 9999. The replaygain_* key sets it in
      // any case, so the newer key wins in either order.
      if (FGain == 9999) FGain = core::ParseReplayGain(value);
      break;
    case Slot::AlbumGain:
      if (FVolume == 9999) FVolume = core::ParseReplayGain(value);
      break;
    case Slot::Lyrics:
      FLyrics = value;
      FHasLyrics = !value.isEmpty();
      break;
    case Slot::Memo:
      FMemo = value;
      FHasMemo = !value.isEmpty();
      break;
    case Slot::Played:
      // Text that is not a number gives 0.
      FPlay = core::StrToIntDef(value, 0);
      break;
    case Slot::Compilation:
      FCompilation = core::TextIsTrue(value);
      break;
  }
  return true;
}

void TAPETag::ReadItems(const QByteArray& block) {
  // The block is the tail's APE part and ends with the footer. TagSize counts the items and the
  // footer but not a header, so block.size() - TagSize skips any header. With 164 bytes and
  // TagSize 132, the first item is at 32.
  const ApeTagFooter footer = ParseApeFooter(block.right(kFooterSize));
  const qsizetype end = block.size() - kFooterSize;
  qsizetype pos = block.size() - footer.TagSize;  // the first item, behind any header
  const auto word = [&](qsizetype at) { return qFromLittleEndian<std::uint32_t>(block.constData() + at); };
  for (std::uint32_t i = 0; i < footer.ItemCount; ++i) {
    // An item that does not fit the tag ends the walk: where the next one
    // starts is then unknown.
    if (end - pos < 8) break;
    // An item is a 4-byte value size, 4-byte flags, a key ended by a zero byte, and then the
    // value.
    const std::uint32_t size = word(pos);
    const std::uint32_t flags = word(pos + 4);
    const qsizetype keyStart = pos + 8;
    const qsizetype nul = block.indexOf('\0', keyStart);
    // The key must end before the footer and the value must fit in front of it. The size is
    // widened to 64 bits, so a huge size cannot wrap.
    if (nul < 0 || nul >= end || static_cast<qint64>(size) > end - nul - 1) break;
    RField item;
    item.Key = block.mid(keyStart, nul - keyStart);
    item.SetData(block, nul + 1, size);
    item.Flags = flags;
    item.Name = core::Trim(core::AnsiToText(item.Key));
    const QByteArrayView data = item.Data();
    // APEv2 declares its text and link items UTF-8, a NUL between two values;
    // APEv1 items and binary ones declare nothing and end at their first NUL.
    const bool utf8 = footer.Version >= 2000 && (flags & kItemTypeMask) != kBinaryItem;
    if (utf8) {
      // Every value shows, joined as ID3v2's are; a save of the same text keeps the item's bytes.
      const QString text = core::DecodeUtf8TagText(data.toByteArray());
      item.Value = core::Trim(core::JoinTagValues(text));
    } else {
      const qsizetype textEnd = data.indexOf('\0');
      // APEv1 and binary values are decoded only up to their first zero byte; without one, all
      // bytes are used.
      item.Value = core::Trim(core::DecodeTagText((textEnd < 0 ? data : data.first(textEnd)).toByteArray()));
    }
    // The next item starts right after this value.
    pos = nul + 1 + size;
    // Every item stays in FFields whether or not a property takes it, so a save writes unknown
    // items back.
    if (!DispatchItem(item.Name, item.Value)) FExtraTags.append(QStringLiteral("APE|%1|%2").arg(item.Name, item.Value));
    FFields.append(std::move(item));
  }
  // Only the property is filled. No item is added, and RefreshItems writes none for album artist.
  if (FCompilation && FAlbumArtist.isEmpty()) FAlbumArtist = QStringLiteral("Various Artists");
  // These snapshots let PutNumber and putGain tell edited values from the ones read.
  FReadTrack = FTrack, FReadTracks = FTracks, FReadDisc = FDisc, FReadDiscs = FDiscs;
  FReadVolume = FVolume, FReadGain = FGain;
}

bool TAPETag::ReadFromFile(const QString& sFile) {
  // Resetting before the open leaves an empty tag when the file cannot be opened.
  ResetData();
  lastError_.clear();
  core::FileStream file;
  if (!file.Open(sFile, core::FileStream::Mode::ReadOnly))
    return Fail(WithDetail(QStringLiteral("Cannot read the APEv2 tag"), file.ErrorText()));
  return ReadFromStream(file);
}

bool TAPETag::ReadFromStream(core::ByteStream& stream) {
  FileTail tail;
  const bool read = tail.Read(stream);
  return ReadFromTail(tail, read);
}

bool TAPETag::ReadFromTail(const FileTail& tail, bool tailRead) {
  ResetData();
  lastError_.clear();
  if (!tailRead) return Fail(WithDetail(QStringLiteral("Cannot read the APEv2 tag"), tail.ErrorText()));
  // A file without an APE block is a successful read, with FExists false.
  if (tail.Ape.isEmpty()) return true;
  const ApeTagFooter footer = ParseApeFooter(tail.Ape.right(kFooterSize));
  FVersion = static_cast<int>(footer.Version);
  ReadItems(tail.Ape);
  // Items plus footer: for the 164-byte example, 132. SaveToStream stores the same measure as the
  // block size minus 32.
  FSize = static_cast<int>(footer.TagSize);
  // Only the read-only bit is kept. BuildTag adds it to both header and footer.
  FTagFlags = footer.Flags & kReadOnly;
  FExists = true;
  return true;
}

// --- Writing --------------------------------------------------------------------------------

// Other programs find a total only in "n/m" of "Track" and "Disc"; a
// "Tracks" or "Discs" item a file has stays for the readers of files written
// before, and none is added. A number and total nobody changed leave their
// items as they are ("3/12" is not rewritten as "03/12").
void TAPETag::PutNumber(const char* key, const char* totalKey, const QString& number, const QString& total,
                        bool changed) {
  // Example: a file with Track "3" and Tracks "12", both untouched, gets Track set to
  // JoinNumberTotal("3", "12"), and its Tracks item stays.
  if (!changed) {
    // A total only in its own item of a file written before joins the number,
    // where other programs read it.
    const auto item = std::find_if(FFields.begin(), FFields.end(), [&](const RField& f) {
      return QString::compare(f.Name, QLatin1String(key), Qt::CaseInsensitive) == 0;
    });
    if (item != FFields.end() && !item->Value.contains(u'/') && core::HasValue(number) && core::HasValue(total))
      SetField(QString::fromLatin1(key), core::JoinNumberTotal(number, total));
    return;
  }
  // A number that already holds "n/m" is written as it is, without the separate total.
  if (core::HasValue(number) && number.contains(u'/'))
    SetField(QString::fromLatin1(key), number);
  else
    SetField(QString::fromLatin1(key), core::HasValue(number) ? core::JoinNumberTotal(number, total) : QString());
  const QString totalName = QString::fromLatin1(totalKey);
  // A total without its number has no "n/m" to go in: its own item holds it.
  if (!core::HasValue(number) || std::any_of(FFields.begin(), FFields.end(), [&](const RField& item) {
        return QString::compare(item.Name, totalName, Qt::CaseInsensitive) == 0;
      }))
    SetField(totalName, total);
}

// Runs first in every save. It writes the values that have no item-writing setter (numbers, gains,
// peaks) and rewrites BPM, the ratings and VA from their properties.
void TAPETag::RefreshItems() {
  PutNumber("Track", "Tracks", FTrack, FTracks, FTrack != FReadTrack || FTracks != FReadTracks);
  PutNumber("Disc", "Discs", FDisc, FDiscs, FDisc != FReadDisc || FDiscs != FReadDiscs);
  SetBPM(FBPM);
  SetRating(FRating);
  SetQuality(FQuality);
  SetAlbumRating(FAlbumRating);
  SetCompilation(FCompilation);
  SetField(QStringLiteral("replaygain_track_peak"), FGainPeak);
  SetField(QStringLiteral("replaygain_album_peak"), FVolumePeak);
  // A gain the file had and the caller cleared goes, with the older item it may
  // have been read from; a gain the file could not parse stays as it is.
  const auto putGain = [&](std::int32_t gain, std::int32_t read, const char* key, const char* older) {
    // Example: a gain read as -650 and later set to 9999 removes both replaygain_track_gain and
    // "Replay Gain (radio)". A gain read as 9999 that stays 9999 touches neither.
    if (gain != 9999) {
      SetField(QString::fromLatin1(key), core::FormatReplayGain(gain));
    } else if (read != 9999) {
      SetField(QString::fromLatin1(key), QString());
      SetField(QString::fromLatin1(older), QString());
    }
  };
  putGain(FGain, FReadGain, "replaygain_track_gain", "Replay Gain (radio)");
  putGain(FVolume, FReadVolume, "replaygain_album_gain", "Replay Gain (album)");
}

QByteArray TAPETag::BuildTag() const {
  QByteArray items;
  std::uint32_t count = 0;
  for (const RField& item : FFields) {
    // Items without a value or without a key are never written.
    if (!ItemHasValue(item) || item.Key.isEmpty()) continue;
    const bool picture = ApePictureType(item.Name) >= 0;
    // Picture items depend only on FRemovePict and all other items only on FRemoveUnused, so
    // pictures outlive the removal of unknown items.
    if (picture ? FRemovePict : (FRemoveUnused && !IsKnownKey(item.Name))) continue;
    // The size is that of the raw bytes, not of Value, so items copied from the file keep their
    // length.
    items += Word(static_cast<std::uint32_t>(item.Data().size()));
    items += Word(item.Flags);
    items += item.Key;
    items += '\0';
    items += item.Data();
    ++count;
  }
  // Like the footer's TagSize read in ReadItems, this counts items plus footer but not the header.
  const std::uint32_t tagSize = static_cast<std::uint32_t>(items.size() + kFooterSize);
  const auto block = [&](std::uint32_t flags) {
    // Header and footer differ only in kIsHeader. The version is always 2000, even for a tag read
    // as APEv1. The block is 8 + 16 + 8 = 32 bytes.
    return kMagic + Word(2000) + Word(tagSize) + Word(count) + Word(flags | FTagFlags) + QByteArray(8, '\0');
  };
  return block(kHasHeader | kIsHeader) + items + block(kHasHeader);
}

bool TAPETag::SaveToFile(const QString& sFile) {
  lastError_.clear();
  core::FileStream file;
  if (!file.Open(sFile, core::FileStream::Mode::ReadWrite))
    return Fail(WithDetail(QStringLiteral("Cannot save the APEv2 tag"), file.ErrorText()));
  return SaveToStream(file);
}

bool TAPETag::SaveToStream(core::ByteStream& stream) {
  lastError_.clear();
  // The items change in memory even when the tail read or the write below fails.
  RefreshItems();
  FileTail tail;
  if (!tail.Read(stream)) return Fail(WithDetail(QStringLiteral("Cannot read the end of the file"), tail.ErrorText()));
  // Only the APE part of the tail is replaced. The other blocks the tail read go back as they
  // were.
  tail.Ape = BuildTag();
  const FileTail::WriteResult result = tail.Write(stream);
  if (result != FileTail::WriteResult::Written) {
    QString message = WithDetail(QStringLiteral("Cannot write the APEv2 tag"), tail.ErrorText());
    // FileTail reports that the old bytes could not be put back after a failed write, so the user
    // is told the file may now differ.
    if (result == FileTail::WriteResult::FailedNotRestored)
      message += QStringLiteral(" (the old tag could not be put back)");
    return Fail(message);
  }
  FExists = true;
  FVersion = 2000;
  // The block includes the header here, so subtracting the 32-byte footer size gives items plus
  // one block, the same measure as TagSize.
  FSize = static_cast<int>(tail.Ape.size() - kFooterSize);
  return true;
}

bool TAPETag::RemoveFromFile(const QString& sFile) {
  lastError_.clear();
  core::FileStream file;
  if (!file.Open(sFile, core::FileStream::Mode::ReadOnly))
    return Fail(WithDetail(QStringLiteral("Cannot read the APEv2 tag"), file.ErrorText()));
  FileTail tail;
  if (!tail.Read(file)) return Fail(WithDetail(QStringLiteral("Cannot read the end of the file"), tail.ErrorText()));
  // A file without a tag is not opened for writing, so read-only ones pass.
  if (tail.Ape.isEmpty()) return true;
  if (!file.Open(sFile, core::FileStream::Mode::ReadWrite))
    return Fail(WithDetail(QStringLiteral("Cannot remove the APEv2 tag"), file.ErrorText()));
  // Reading the tail again here makes this path the same as calling RemoveFromStream directly.
  return RemoveFromStream(file);
}

bool TAPETag::RemoveFromStream(core::ByteStream& stream) {
  lastError_.clear();
  FileTail tail;
  if (!tail.Read(stream)) return Fail(WithDetail(QStringLiteral("Cannot read the end of the file"), tail.ErrorText()));
  if (tail.Ape.isEmpty()) return true;
  // An empty APE part makes FileTail write the tail without it.
  tail.Ape.clear();
  const FileTail::WriteResult result = tail.Write(stream);
  if (result != FileTail::WriteResult::Written) {
    QString message = WithDetail(QStringLiteral("Cannot remove the APEv2 tag"), tail.ErrorText());
    if (result == FileTail::WriteResult::FailedNotRestored)
      message += QStringLiteral(" (the old tag could not be put back)");
    return Fail(message);
  }
  // The items and properties stay in memory, so a later save writes them again.
  FExists = false;
  FSize = 0;
  return true;
}

}  // namespace media::tags
