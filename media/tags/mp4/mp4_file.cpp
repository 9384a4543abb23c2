/*
 * Reads and writes the metadata of MP4 files through a table of functions from a loaded MP4
 * library. ReadFromFile fills the public fields, then keeps a snapshot of them in read_ and the
 * read file's path in performersReadFrom_. SaveToFile and RemoveFromFile hand their work to
 * EditThroughCopy, which runs it on a copy of the file. WriteItems uses the snapshot only when it
 * saves the same path that was read, so values left unchanged keep the item and form they were
 * stored in. Gains travel either as one iTunNORM text or as four REPLAYGAIN free-form items, as
 * ReplayGainTag selects.
 */
#include "media/tags/mp4/mp4_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "core/directory_lookups.h"
#include "core/mp4_library.h"
#include "core/native_names.h"
#include "core/tag_record.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/copy_edit.h"
#include "media/tags/tag_pump.h"

namespace media::tags {

namespace {

using core::Mp4ReadFunctions;

// iTunNORM stores peaks as fractions of full scale times 32768, read and
// written with the same factor so that a read-save cycle keeps them.
constexpr double kPeakScale = 32768.0;
// On read this fills AlbumArtist when the compilation flag is set and no album artist is stored;
// on write, only an album artist equal to it (trimmed, ignoring case) sets the flag.
const QString kVariousArtists = QStringLiteral("Various Artists");

// MP4 texts are UTF-8 by the format: even a one-character value is taken as
// UTF-8, and quotes are part of the text.
QString TextOf(const QByteArray& bytes) { return core::DecodeUtf8TagText(bytes); }
// A null pointer gives an empty text, so a getter that leaves its output null reads as an empty
// field.
QString TextOf(const char* bytes) { return bytes == nullptr ? QString() : TextOf(QByteArray(bytes)); }

// The value of a free-form item up to its first zero byte; false when absent.
bool ReadFreeForm(const Mp4ReadFunctions& f, MP4FileHandle h, const char* name, QByteArray& value) {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // On false the output value is left untouched; callers reuse one buffer and read it only after a
  // true return. Example: seven bytes "abc", zero, "xyz" give "abc".
  if (!f.MP4GetMetadataFreeForm(h, name, &data, &size, nullptr) || data == nullptr) return false;
  value = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype nul = value.indexOf('\0');
  if (nul >= 0) value.truncate(nul);
  return true;
}

bool WriteFreeForm(const Mp4ReadFunctions& f, MP4FileHandle h, const char* name, const QByteArray& value) {
  // The bytes go without any terminator, and the size is narrowed to 32 bits.
  return f.MP4SetMetadataFreeForm(h, name, reinterpret_cast<const std::uint8_t*>(value.constData()),
                                  static_cast<std::uint32_t>(value.size()), nullptr);
}

std::uint16_t NumberOf(const QString& text) {
  // The parsed number is clamped into the 16-bit range of the track and disc atoms, so any result
  // below 0 becomes 0 and any above 65535 becomes 65535.
  return static_cast<std::uint16_t>(std::clamp(core::StrToIntDef(core::Trim(text), 0), 0, 65535));
}

// The ten numbers of an iTunNORM text; false when it has another count or a
// part is no hexadecimal number.
bool ParseNorm(const QString& value, std::array<std::int64_t, 10>& numbers) {
  // The text is split on single spaces after trimming, so its leading space does not make an empty
  // first part.
  const QStringList parts = core::SplitText(core::Trim(value), u' ');
  if (parts.size() != 10) return false;
  try {
    // HexToInt64 throws invalid_argument on a part that is no number; on that path some entries of
    // numbers may already be overwritten.
    for (int i = 0; i < 10; ++i) numbers[i] = core::HexToInt64(parts[i].toLatin1());
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

int GainFromNorm(std::int64_t part) {
  // Zero returns 0 instead of taking the logarithm of zero.
  if (part == 0) return 0;
  // The result is -10·log10(part/1000), times 100 and rounded half to even: a part of 1000 gives
  // 0, a part of 10000 gives -1000. CreateNorm applies the inverse.
  return static_cast<int>(core::RoundHalfEven(std::log10(static_cast<double>(part) / 1000.0) * -10.0 * 100.0));
}

QString NormNumber(double value) {
  const double clamped = std::clamp(std::round(value), 0.0, 4294967295.0);
  // Each number becomes a space and eight uppercase hexadecimal digits, rounded and held within 32
  // bits unsigned: 10000 gives " 00002710", a negative value gives " 00000000".
  return QStringLiteral(" %1").arg(static_cast<qulonglong>(clamped), 8, 16, QLatin1Char('0')).toUpper();
}

// The items the values are read from: the atoms of the texts, numbers,
// compilation flag and pictures, and the free-form items by name (any owner).
bool IsFieldItem(const QString& key) {
  static const QStringList atoms = {
      QStringLiteral("\u00A9nam"), QStringLiteral("\u00A9alb"), QStringLiteral("\u00A9ART"),
      QStringLiteral("\u00A9grp"), QStringLiteral("\u00A9cmt"), QStringLiteral("\u00A9gen"),
      QStringLiteral("\u00A9day"), QStringLiteral("\u00A9wrt"), QStringLiteral("\u00A9lyr"),
      QStringLiteral("aART"),      QStringLiteral("cpil"),      QStringLiteral("trkn"),
      QStringLiteral("disk"),      QStringLiteral("covr")};
  static const QStringList freeForms = {QStringLiteral("iTunNORM"),
                                        QStringLiteral("REPLAYGAIN_TRACK_GAIN"),
                                        QStringLiteral("REPLAYGAIN_ALBUM_GAIN"),
                                        QStringLiteral("REPLAYGAIN_TRACK_PEAK"),
                                        QStringLiteral("REPLAYGAIN_ALBUM_PEAK"),
                                        QStringLiteral("ALBUMRATING"),
                                        QStringLiteral("RATING"),
                                        QStringLiteral("PERFORMER"),
                                        QStringLiteral("CONDUCTOR"),
                                        QStringLiteral("COMPOSER"),
                                        QStringLiteral("LYRICS"),
                                        QStringLiteral("MOOD")};
  // Keys without the free-form prefix must match an atom exactly.
  if (!key.startsWith(QLatin1String("----:"))) return atoms.contains(key);
  // For a free-form key such as "----:com.apple.iTunes:iTunNORM" the owner is skipped and
  // "iTunNORM" is matched, ignoring case.
  const QString name = key.section(u':', 2);
  return freeForms.contains(name, Qt::CaseInsensitive);
}

double PeakNumber(const QString& text) {
  bool ok = false;
  const double v = core::Trim(text).toDouble(&ok);  // always "." as separator
  // Text that is no number, or is infinite or NaN, counts as a peak of 0.
  return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace

TMP4file::TMP4file() { ResetData(); }

// Every tag and stream field is cleared; read_ is not, as ReadFromFile resets it itself. Clearing
// performersReadFrom_ makes a later save act as if no file had been read.
void TMP4file::ResetData() {
  FFileName.clear();
  FChannels = 0;
  FSampleRate = 0;
  FBitsPerSample = 0;
  FBitrate = 0;
  FFileLength = 0;
  FSamples = 0;
  FDuration = 0;
  FChannelMode = 0;
  FVendor.clear();
  FExists = false;
  Title.clear();
  Artist.clear();
  Album.clear();
  Year.clear();
  Genre.clear();
  Comment.clear();
  Memo.clear();
  Mood.clear();
  Occasion.clear();
  Quality = 0;
  Volume = core::kNoReplayGain;
  Gain = core::kNoReplayGain;
  ReplayGainTag.clear();
  VolumePeak.clear();
  GainPeak.clear();
  Play = 0;
  Lyrics.clear();
  Rating = 0;
  WebLinks.clear();
  AlbumRating = 0;
  Group.clear();
  Various = false;
  AlbumArtist.clear();
  Tracks.clear();
  Track.clear();
  Discs.clear();
  Disc.clear();
  HasCoverArt = false;
  Composer.clear();
  Conductor.clear();
  Performer.clear();
  OriginalYear.clear();
  BPM.clear();
  MP4Exists = false;
  performersReadFrom_.clear();
}

// Text of spaces alone counts as absent in each of these checks.
bool TMP4file::HasLyrics() const { return !core::Trim(Lyrics).isEmpty(); }
bool TMP4file::HasLinks() const { return !core::Trim(WebLinks).isEmpty(); }
bool TMP4file::HasMemo() const { return !core::Trim(Memo).isEmpty(); }
bool TMP4file::HasComment() const { return !core::Trim(Comment).isEmpty(); }

void TMP4file::GetExtraTags(QStringList& list) const {
  // The list is emptied first, so without FExists the caller gets an empty list rather than its
  // old contents.
  list.clear();
  if (FExists) list += FExtraTags;
}

void TMP4file::SetExtraTags(const QStringList& list) {
  FExtraTags = list;
  // The flag is set even when the new list equals the old one.
  FExtraTagsChanged = true;
}

// Returns false so a caller can end with return Fail(...), or with result || Fail(error) to keep
// the error only on failure.
bool TMP4file::Fail(const QString& message) {
  lastError_ = message;
  return false;
}

// ---- iTunNORM --------------------------------------------------------------------------

bool TMP4file::ReadNorm(const QString& Value) {
  std::array<std::int64_t, 10> n{};
  if (!ParseNorm(Value, n)) return false;
  // Marking the form as iTunNORM makes a save with changed gains write the same form again.
  ReplayGainTag = QStringLiteral("iTunNORM");
  // Parts 7 and 6 are the album and track peaks: 16384 gives "0.500000".
  VolumePeak = QString::number(static_cast<double>(n[7]) / kPeakScale, 'f', 6);
  GainPeak = QString::number(static_cast<double>(n[6]) / kPeakScale, 'f', 6);
  Volume = GainFromNorm(n[1]);
  Gain = GainFromNorm(n[0]);
  return true;
}

QString TMP4file::CreateNorm() const {
  // Gain 0 gives a factor of 1, so the first two numbers are 1000 (" 000003E8") and the next two
  // 2500 (" 000009C4").
  const double gainFactor = std::pow(10.0, -static_cast<double>(Gain) / 1000.0);
  const double volumeFactor = std::pow(10.0, -static_cast<double>(Volume) / 1000.0);
  const QString fixed = QStringLiteral(" 00024CA8");
  // The order follows the indexes ReadNorm reads: gains at 0 and 1, the 2500-scaled values at 2
  // and 3, the fixed text at 4, 5, 8 and 9, the peaks at 6 and 7.
  return NormNumber(gainFactor * 1000.0) + NormNumber(volumeFactor * 1000.0) + NormNumber(gainFactor * 2500.0) +
         NormNumber(volumeFactor * 2500.0) + fixed + fixed + NormNumber(PeakNumber(GainPeak) * kPeakScale) +
         NormNumber(PeakNumber(VolumePeak) * kPeakScale) + fixed + fixed;
}

// ---- reading --------------------------------------------------------------------------

bool TMP4file::ReadFromFile(const QString& sFile) {
  lastError_.clear();
  core::LoadMp4ReadLibrary();
  // A path that does not exist returns true and leaves every field as it was.
  if (!core::PathExists(sFile)) return true;
  ResetData();
  FFileName = sFile;
  const Mp4ReadFunctions& f = core::Mp4ReadLibrary();
  // A missing function table is reported here, before any handle exists, so no MP4Close is owed.
  if (f.MP4Read == nullptr) return Fail(QStringLiteral("The MP4 plug-in is not loaded"));
  MP4FileHandle h = f.MP4Read(core::EncodeFileName(sFile).constData());
  if (h == nullptr) return Fail(QStringLiteral("Unable to open %1").arg(sFile));
  MP4Exists = true;

  auto text = [&](bool (*get)(MP4FileHandle, char**)) {
    char* value = nullptr;
    return get(h, &value) ? TextOf(value) : QString();
  };
  Title = text(f.MP4GetMetadataName);
  Album = text(f.MP4GetMetadataAlbum);
  Artist = text(f.MP4GetMetadataArtist);
  Group = text(f.MP4GetMetadataGrouping);
  Comment = text(f.MP4GetMetadataComment);
  Genre = text(f.MP4GetMetadataGenre);
  Year = text(f.MP4GetMetadataYear);

  QByteArray value;
  // A parsable iTunNORM wins; only when it is absent or unparsable are the four REPLAYGAIN items
  // read, each defaulting to no gain or an empty peak.
  if (!(ReadFreeForm(f, h, "iTunNORM", value) && ReadNorm(TextOf(value)))) {
    Gain =
        ReadFreeForm(f, h, "REPLAYGAIN_TRACK_GAIN", value) ? core::ParseReplayGain(TextOf(value)) : core::kNoReplayGain;
    Volume =
        ReadFreeForm(f, h, "REPLAYGAIN_ALBUM_GAIN", value) ? core::ParseReplayGain(TextOf(value)) : core::kNoReplayGain;
    GainPeak = ReadFreeForm(f, h, "REPLAYGAIN_TRACK_PEAK", value) ? core::Trim(TextOf(value)) : QString();
    VolumePeak = ReadFreeForm(f, h, "REPLAYGAIN_ALBUM_PEAK", value) ? core::Trim(TextOf(value)) : QString();
    ReplayGainTag = QStringLiteral("REPLAYGAIN");
  }

  // Ratings are stored as percent texts and are read as Latin-1.
  if (ReadFreeForm(f, h, "ALBUMRATING", value)) AlbumRating = core::PercentToStars(QString::fromLatin1(value));
  if (ReadFreeForm(f, h, "RATING", value)) Rating = core::PercentToStars(QString::fromLatin1(value));
  if (ReadFreeForm(f, h, "PERFORMER", value)) Performer = TextOf(value);
  if (ReadFreeForm(f, h, "CONDUCTOR", value)) Conductor = TextOf(value);
  read_ = {};
  if (ReadFreeForm(f, h, "COMPOSER", value)) Composer = TextOf(value);
  // composerFreeForm holds only when the free-form item gave a non-empty value; otherwise the
  // writer atom is read, and the save writes back to whichever one supplied it.
  read_.composerFreeForm = !Composer.isEmpty();
  if (Composer.isEmpty()) Composer = text(f.MP4GetMetadataWriter);
  // WriteItems compares this path with the file it saves to decide whether read_ describes that
  // file.
  performersReadFrom_ = sFile;
  if (ReadFreeForm(f, h, "LYRICS", value)) Lyrics = TextOf(value);
  read_.lyricsFreeForm = !Lyrics.isEmpty();
  if (Lyrics.isEmpty()) Lyrics = text(f.MP4GetMetadataLyrics);
  // The snapshot is taken after the fallbacks, so it holds exactly what the fields show.
  read_.composer = Composer, read_.lyrics = Lyrics, read_.performer = Performer, read_.conductor = Conductor;
  read_.gainPeak = GainPeak, read_.volumePeak = VolumePeak, read_.gain = Gain, read_.volume = Volume;
  read_.rating = Rating, read_.albumRating = AlbumRating;
  if (ReadFreeForm(f, h, "MOOD", value)) Mood = TextOf(value);

  AlbumArtist = text(f.MP4GetMetadataAlbumArtist);
  std::uint8_t compilation = 0;
  Various = f.MP4GetMetadataCompilation(h, &compilation) && compilation != 0;
  if (!core::HasValue(AlbumArtist) && Various) AlbumArtist = kVariousArtists;

  std::uint16_t number = 0, total = 0;
  // When the file has no track atom, Track and Tracks stay empty.
  if (f.MP4GetMetadataTrack(h, &number, &total)) {
    Track = core::TwoDigitNumber(QString::number(number));
    Tracks = core::TwoDigitNumber(QString::number(total));
  }
  number = total = 0;
  if (f.MP4GetMetadataDisk(h, &number, &total)) {
    Disc = core::TwoDigitNumber(QString::number(number));
    Discs = core::TwoDigitNumber(QString::number(total));
  }

  HasCoverArt = f.MP4GetMetadataCoverArtCount(h) != 0;
  // The plug-in has just opened the file on this thread: a wait thread would gain nothing.
  FFileLength = core::DescribeEntry(sFile).size;
  // The bit rate of track 1 is divided by 1000.
  FBitrate = f.MP4GetTrackBitRate(h, 1) / 1000;
  // The audio track's own values; the estimates below only stand in when the
  // file does not tell them.
  const std::uint32_t timeScale = f.MP4GetTimeScale(h);
  const MP4Duration duration = f.MP4GetDuration(h);
  if (timeScale > 0 && duration > 0) {
    // The duration in time-scale units becomes milliseconds: 441000 units at a scale of 44100 give
    // 10000 ms.
    FDuration = static_cast<std::int64_t>(duration * 1000 / timeScale);
  } else if (FBitrate > 0) {
    // File bytes times 8 divided by the bit rate in thousands also give milliseconds: 1,000,000
    // bytes at 128 give 62500 ms.
    FDuration = FFileLength * 8 / FBitrate;
  }
  const std::uint32_t sampleRate = f.MP4GetTrackTimeScale(h, 1);
  // Without a track time scale the sample rate is taken as 44100, and without a channel count as
  // 2.
  FSampleRate = sampleRate > 0 ? static_cast<int>(sampleRate) : 44100;
  const int channels = f.MP4GetTrackAudioChannels(h, 1);
  FChannels = channels > 0 ? channels : 2;
  FChannelMode = FChannels;
  f.MP4Close(h);
  return true;
}

// ---- writing ---------------------------------------------------------------------------

bool TMP4file::SaveToFile(const QString& sFile) {
  lastError_.clear();
  MP4Exists = false;
  // Unlike ReadFromFile, a missing file is a failure here.
  if (!core::PathExists(sFile)) return Fail(QStringLiteral("%1 does not exist").arg(sFile));
  core::LoadMp4ReadLibrary();
  const Mp4ReadFunctions& f = core::Mp4ReadLibrary();
  if (f.MP4Modify == nullptr) return Fail(QStringLiteral("The MP4 plug-in is not loaded"));
  QString error;
  // WriteItems runs on the copy; its error text and that of EditThroughCopy share one string.
  const bool written = EditThroughCopy(
      sFile, Container::Mp4, [&](const QString& copy) { return WriteItems(sFile, copy, error); }, error);
  TagFacadePump(200);
  // The error is recorded only when the edit failed.
  return written || Fail(error);
}

bool TMP4file::WriteItems(const QString& sFile, const QString& copy, QString& error) {
  const Mp4ReadFunctions& f = core::Mp4ReadLibrary();
  const QByteArray name = core::EncodeFileName(copy);
  MP4FileHandle h = f.MP4Modify(name.constData(), 0);
  if (h == nullptr) {
    error = QStringLiteral("Unable to open %1 for writing").arg(sFile);
    return false;
  }

  bool ok = true;
  // Each later write still runs after a failure; ok only keeps the first false.
  auto check = [&ok](bool result) { ok = ok && result; };

  if (FRemoveUnused) {
    // The items no value of ours is read from go; those of the values stay,
    // with every further value other taggers stored in them (two artists).
    QList<QByteArray> others;
    char* key = nullptr;
    // The keys are gathered first and deleted afterwards, so the index walk never runs over a list
    // that shrinks under it.
    for (std::uint32_t i = 0; f.MP4GetMetadataByIndex(h, i, &key); ++i)
      if (key != nullptr && !IsFieldItem(QString::fromUtf8(key))) others.append(QByteArray(key));
    for (const QByteArray& other : others) check(f.MP4DeleteMetadataItem(h, other.constData()));
  }
  if (FRemovePict) {
    // Bounded: a delete that removes nothing must not loop for ever.
    std::uint32_t count = f.MP4GetMetadataCoverArtCount(h);
    // The starting count bounds the rounds, and a round whose delete leaves no fewer pictures ends
    // the loop with ok false.
    for (std::uint32_t round = 0, limit = count; count > 0 && round < limit; ++round) {
      check(f.MP4DeleteMetadataCoverArt(h));
      const std::uint32_t left = f.MP4GetMetadataCoverArtCount(h);
      if (left >= count) {
        ok = false;
        break;
      }
      count = left;
    }
  }

  // A fresh object has not read the file: its gains go in the form the file uses.
  QString form = ReplayGainTag;
  QByteArray norm;
  // An empty ReplayGainTag takes the iTunNORM form only when the file already holds a parsable
  // one; otherwise the four REPLAYGAIN items are written.
  if (form.isEmpty() && ReadFreeForm(f, h, "iTunNORM", norm)) {
    std::array<std::int64_t, 10> n{};
    if (ParseNorm(TextOf(norm), n)) form = QStringLiteral("iTunNORM");
  }
  const bool readHere = performersReadFrom_ == sFile;
  // Gains count as kept only when this path was read and all four values still equal the snapshot.
  const bool gainsKept = readHere && Gain == read_.gain && Volume == read_.volume && GainPeak == read_.gainPeak &&
                         VolumePeak == read_.volumePeak;
  if (gainsKept) {
    // Sound Check is not rebuilt from the gains it gave, nor are unchanged gains reformatted.
  } else if (form == u"iTunNORM") {
    check(WriteFreeForm(f, h, "iTunNORM", CreateNorm().toUtf8()));
  } else {
    check(WriteFreeForm(f, h, "REPLAYGAIN_TRACK_GAIN", core::FormatReplayGain(Gain).toUtf8()));
    check(WriteFreeForm(f, h, "REPLAYGAIN_TRACK_PEAK", core::Trim(GainPeak).toUtf8()));
    check(WriteFreeForm(f, h, "REPLAYGAIN_ALBUM_GAIN", core::FormatReplayGain(Volume).toUtf8()));
    check(WriteFreeForm(f, h, "REPLAYGAIN_ALBUM_PEAK", core::Trim(VolumePeak).toUtf8()));
  }

  // A rating stored as a star count stays so while unchanged.
  if (!readHere || AlbumRating != read_.albumRating)
    check(WriteFreeForm(f, h, "ALBUMRATING", core::StarsToPercentText(AlbumRating)));
  // Without a read of this file, both ratings are always written.
  if (!readHere || Rating != read_.rating) check(WriteFreeForm(f, h, "RATING", core::StarsToPercentText(Rating)));
  // Performer, conductor and composer are set only by code that read them; an
  // object that did not read this file leaves the file's items alone unless
  // it was given a value. A value as it was read leaves its item alone.
  const std::array<std::tuple<const char*, const QString*, const QString*>, 2> people = {
      {{"PERFORMER", &Performer, &read_.performer}, {"CONDUCTOR", &Conductor, &read_.conductor}}};
  for (const auto& [item, field, was] : people) {
    // After a read, a changed value is written even when it is now empty; without one, only a
    // non-blank value is written.
    if (readHere ? *field != *was : !core::Trim(*field).isEmpty()) check(WriteFreeForm(f, h, item, field->toUtf8()));
  }
  // The composer and the lyrics go into the item the file holds them in: the
  // atom of their own, or our freeform item.
  // OnlyGiven: without a read of this file, only a value it was given is written.
  const auto writeText = [&](const char* freeForm, bool (*atom)(MP4FileHandle, const char*), const QString& value,
                             const QString& was, bool wasFreeForm, bool onlyGiven) {
    // Example: a composer read from the writer atom as "Bach" and changed to "J. S. Bach" goes
    // back into that atom on the next line; one read from the free-form item, or read empty, goes
    // into COMPOSER. Without a read, a blank composer is skipped, while blank lyrics are still
    // written to LYRICS.
    if (readHere ? value == was : onlyGiven && core::Trim(value).isEmpty()) return;
    if (readHere && !wasFreeForm && !was.isEmpty()) return check(atom(h, value.toUtf8().constData()));
    check(WriteFreeForm(f, h, freeForm, value.toUtf8()));
  };
  writeText("COMPOSER", f.MP4SetMetadataWriter, Composer, read_.composer, read_.composerFreeForm, true);
  writeText("LYRICS", f.MP4SetMetadataLyrics, Lyrics, read_.lyrics, read_.lyricsFreeForm, false);
  // The mood is written on every save, even when empty.
  check(WriteFreeForm(f, h, "MOOD", Mood.toUtf8()));

  // Empty or non-numeric track and disc texts are written as 0.
  check(f.MP4SetMetadataTrack(h, NumberOf(Track), NumberOf(Tracks)));
  check(f.MP4SetMetadataDisk(h, NumberOf(Disc), NumberOf(Discs)));
  check(f.MP4SetMetadataName(h, Title.toUtf8().constData()));
  // The compilation flag marks a various-artists album, not any album artist.
  const bool various = core::Trim(AlbumArtist).compare(kVariousArtists, Qt::CaseInsensitive) == 0;
  // Any album artist other than the various-artists text clears the flag.
  check(f.MP4SetMetadataCompilation(h, various ? 1 : 0));
  check(f.MP4SetMetadataAlbumArtist(h, AlbumArtist.toUtf8().constData()));
  check(f.MP4SetMetadataComment(h, Comment.toUtf8().constData()));
  check(f.MP4SetMetadataGrouping(h, Group.toUtf8().constData()));
  check(f.MP4SetMetadataArtist(h, Artist.toUtf8().constData()));
  check(f.MP4SetMetadataAlbum(h, Album.toUtf8().constData()));
  check(f.MP4SetMetadataGenre(h, Genre.toUtf8().constData()));
  check(f.MP4SetMetadataYear(h, Year.toUtf8().constData()));

  // The changes are written on close, so the rewrite follows it.
  check(f.MP4Close(h));
  // The rewrite runs only after the close and every write before it succeeded.
  if (ok && ForceRewrite) check(f.MP4Optimize(name.constData(), nullptr));
  // MP4Exists is set once the copy has been opened and closed, whatever ok holds.
  MP4Exists = true;
  if (!ok) error = QStringLiteral("Unable to write the tags of %1").arg(sFile);
  return ok;
}

bool TMP4file::RemoveFromFile(const QString& sFile) {
  lastError_.clear();
  core::LoadMp4ReadLibrary();
  const Mp4ReadFunctions& f = core::Mp4ReadLibrary();
  if (f.MP4Modify == nullptr) return Fail(QStringLiteral("The MP4 plug-in is not loaded"));
  QString error;
  const bool removed = EditThroughCopy(
      sFile, Container::Mp4,
      [&](const QString& copy) {
        const QByteArray name = core::EncodeFileName(copy);
        MP4FileHandle h = f.MP4Modify(name.constData(), 0);
        if (h == nullptr) {
          error = QStringLiteral("Unable to open %1 for writing").arg(sFile);
          return false;
        }
        // The close is attempted even when the delete failed, and the rewrite runs only when both
        // succeeded; unlike a save, it does not wait for ForceRewrite.
        bool ok = f.MP4MetadataDelete(h);
        ok = f.MP4Close(h) && ok;
        ok = ok && f.MP4Optimize(name.constData(), nullptr);
        MP4Exists = true;
        if (!ok) error = QStringLiteral("Unable to remove the tags of %1").arg(sFile);
        return ok;
      },
      error);
  return removed || Fail(error);
}

}  // namespace media::tags
