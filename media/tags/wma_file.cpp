/*
 * Reads and writes a WMA file's tags for TWMAfile. The attributes go through TWMATagEditor, while
 * the first audio stream's channel count and sample rate come from walking the ASF header here.
 * ReadFromFile clears every field, loads the attributes, then checks the header; only once the
 * header object is found does it set FValid and copy the attributes over, turning ratings, counts,
 * ReplayGain and the compilation flag from text into values. SaveToFile loads the file again so
 * the editor keeps what this class does not set, overwrites the mapped attributes and writes them
 * back.
 */
#include "media/tags/wma_file.h"

#include <QFileInfo>

#include <algorithm>

#include "core/byte_stream.h"
#include "core/tag_record.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/wma_tag_editor.h"

namespace media::tags {

namespace {

// ASF object GUIDs as they stand in the file.
const QByteArray kHeaderObject = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
const QByteArray kStreamPropertiesObject = QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365");
const QByteArray kAudioMedia = QByteArray::fromHex("409E69F84D5BCF11A8FD00805F5C442B");

constexpr qint64 kHeaderFixedSize = 30;   // GUID, 64-bit size, object count, 2 reserved bytes
constexpr qint64 kObjectHeadSize = 24;    // GUID, 64-bit size
// The type-specific data, a WAVEFORMATEX, starts 78 bytes into the object: the 24-byte head, two
// GUIDs, a 64-bit time offset, two 32-bit lengths, 16-bit flags and 4 reserved bytes; its 2-byte
// format tag comes before the channel count.
constexpr qint64 kChannelsOffset = 80;    // WAVEFORMATEX.nChannels in a stream properties object
constexpr qint64 kSampleRateOffset = 82;  // WAVEFORMATEX.nSamplesPerSec

// Assembles four bytes from At as a little-endian value; the caller keeps At+3 inside B. Bytes 44
// AC 00 00 give 44100.
std::uint32_t Le32(const QByteArray& b, qsizetype at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(const QByteArray& b, qsizetype at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Trims and parses Text, with 0 for text that is not a number, then clamps to 0..65535: "70000"
// gives 65535, "-3" and "abc" give 0.
std::uint16_t Number16(const QString& text) {
  return static_cast<std::uint16_t>(std::clamp(core::StrToIntDef(core::Trim(text), 0), 0, 65535));
}

}  // namespace

TWMAfile::TWMAfile() { ResetData(); }

void TWMAfile::ResetData() {
  FValid = false;
  FFileSize = 0;
  FChannelModeID = 0;
  FSampleRate = 0;
  FDuration = 0;
  FBitRate = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  AlbumArtist.clear();
  Track.clear();
  Tracks.clear();
  Disc.clear();
  Discs.clear();
  Year.clear();
  Genre.clear();
  Comment.clear();
  Rating = 0;
  AlbumRating = 0;
  Quality = 0;
  Group.clear();
  Mood.clear();
  Occasion.clear();
  Compilation = false;
  VolumePeak.clear();
  GainPeak.clear();
  // Volume and Gain start at core::kNoReplayGain rather than 0, so a file without ReplayGain
  // attributes reads as having none.
  Volume = core::kNoReplayGain;
  Gain = core::kNoReplayGain;
  PlayCount = 0;
  Lyrics.clear();
  Composer.clear();
  Conductor.clear();
  Performer.clear();
  OriginalYear.clear();
  BPM.clear();
}

bool TWMAfile::ReadASFHeader(const QString& FileName) {
  core::FileStream stream;
  if (!stream.Open(FileName, core::FileStream::Mode::ReadOnly)) return false;
  QByteArray head;
  // The first 30 bytes must start with the header object's GUID; otherwise nothing more is read.
  if (!stream.ReadExactAt(0, kHeaderFixedSize, head) || !head.startsWith(kHeaderObject)) return false;
  // Bytes 16..19 are the low half of the header object's size; capping it at the file size keeps
  // the walk inside a truncated file.
  const qint64 headerEnd = std::min<qint64>(Le32(head, 16), stream.Size());
  // Bytes 24..27 hold how many objects the header contains.
  const std::uint32_t objects = Le32(head, 24);
  qint64 position = kHeaderFixedSize;
  bool audioSeen = false;
  // Stops after the stated count of objects, or when the next 24-byte head would cross the
  // header's end.
  for (std::uint32_t i = 0; i < objects && position + kObjectHeadSize <= headerEnd; ++i) {
    QByteArray object;
    if (!stream.ReadExactAt(position, kObjectHeadSize, object)) break;
    const qint64 size = Le32(object, 16);  // objects of the header are far below 4 GB
    if (size < kObjectHeadSize) break;     // a broken size would never move on
    if (!audioSeen && object.startsWith(kStreamPropertiesObject)) {
      QByteArray properties;
      // Reads the 86 bytes through the sample rate; bytes 24..39 are the stream type GUID, and
      // only an audio stream gives values.
      if (size >= kSampleRateOffset + 4 && stream.ReadExactAt(position, kSampleRateOffset + 4, properties) &&
          properties.mid(kObjectHeadSize, 16) == kAudioMedia) {
        FChannelModeID = Le16(properties, kChannelsOffset);
        FSampleRate = static_cast<int>(Le32(properties, kSampleRateOffset));
        audioSeen = true;
      }
    }
    position += size;
  }
  // True once the header object was found, even with no audio stream; channels and sample rate
  // then stay 0.
  return true;
}

bool TWMAfile::ReadFromFile(const QString& FileName) {
  lastError_.clear();
  ResetData();
  // A missing file and a file without an ASF header both return true, with FValid false and every
  // field reset.
  if (!QFileInfo::exists(FileName)) return true;
  TWMATagEditor editor;
  editor.LoadFromFile(FileName);  // without attributes the stream values still count
  if (!ReadASFHeader(FileName)) return true;
  const TTagsData& d = editor.TagsData;
  FValid = true;
  AlbumRating = core::RatingToStars(d.AlbumRating);
  Rating = core::RatingToStars(d.Rating);
  PlayCount = Number16(d.PlayCount);
  Quality = Number16(d.Quality);
  // A Boolean attribute reads as "1".
  Compilation = core::TextIsTrue(d.Compilation) || core::StrToIntDef(core::Trim(d.Compilation), 0) != 0;
  Volume = core::ParseReplayGain(d.Volume);
  Gain = core::ParseReplayGain(d.Gain);
  VolumePeak = core::Trim(d.volumepeak);
  GainPeak = core::Trim(d.gainpeak);
  // Bit/s to kbit/s, truncated: 128000 gives 128, 999 gives 0.
  FBitRate = static_cast<int>(d.BitRate / 1000);
  Track = core::TwoDigitNumber(d.Track);
  Tracks = core::TwoDigitNumber(d.Tracks);
  Disc = core::TwoDigitNumber(d.Disc);
  Discs = core::TwoDigitNumber(d.Discs);
  FFileSize = d.FileSize;
  FDuration = d.Duration;
  AlbumArtist = d.AlbumArtist;
  Occasion = d.Occasion;
  Comment = d.Comments;
  Artist = d.Author;
  Title = d.Title;
  Album = d.Album;
  Genre = d.Genre;
  Group = d.Group;
  Mood = d.Mood;
  Year = d.Year;
  Performer = d.Performer;
  Conductor = d.Conductor;
  Composer = d.Composer;
  OriginalYear = d.Originalyear;
  BPM = d.BPM;
  return true;
}

bool TWMAfile::SaveToFile(const QString& FileName) {
  lastError_.clear();
  TWMATagEditor editor;
  // Loading first means every field this method does not set keeps the value read from the file
  // when the editor writes back.
  if (!editor.LoadFromFile(FileName)) {
    lastError_ = editor.LastError();
    return false;
  }
  TTagsData& d = editor.TagsData;
  d.Comments = Comment;
  d.Author = Artist;
  d.Track = Track;
  d.Tracks = Tracks;
  d.Disc = Disc;
  d.Discs = Discs;
  d.Genre = Genre;
  d.Title = Title;
  d.Album = Album;
  d.Year = Year;
  d.Rating = QString::number(Rating);
  d.AlbumRating = QString::number(AlbumRating);
  d.Quality = QString::number(Quality);
  d.Occasion = Occasion;
  d.Group = Group;
  d.Mood = Mood;
  d.AlbumArtist = AlbumArtist;
  // Without SavePlay the play count read from the file is written back unchanged.
  if (SavePlay) d.PlayCount = QString::number(PlayCount);
  d.Compilation = core::BoolText(Compilation);
  d.volumepeak = core::Trim(VolumePeak);
  d.gainpeak = core::Trim(GainPeak);
  d.Volume = core::FormatReplayGain(Volume);
  d.Gain = core::FormatReplayGain(Gain);
  d.Performer = Performer;
  d.Conductor = Conductor;
  d.Composer = Composer;
  d.Originalyear = OriginalYear;
  d.BPM = BPM;
  if (!editor.SaveToFile(FileName)) {
    lastError_ = editor.LastError();
    return false;
  }
  return true;
}

}  // namespace media::tags
