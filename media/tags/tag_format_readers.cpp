// The readers of the tag facade's format table: each fills the record from
// the tag kinds its format carries and adds stream and file information.

#include <cmath>

#include "core/byte_stream.h"
#include "core/value_helpers.h"
#include "media/tags/album_key.h"
#include "media/tags/headers/aac_file.h"
#include "media/tags/headers/cda_track.h"
#include "media/tags/headers/monkey_file.h"
#include "media/tags/headers/mpeg_audio.h"
#include "media/tags/headers/musepack_file.h"
#include "media/tags/headers/tag_extents.h"
#include "media/tags/headers/wav_file.h"
#include "media/tags/headers/wavpack_file.h"
#include "media/tags/mp4/mp4_file.h"
#include "media/tags/tag_format_table.h"
#include "media/tags/wma/wma_file.h"

namespace media::tags {

namespace {

// llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::int32_t Round(double value) { return static_cast<std::int32_t>(std::llround(value)); }

// kbit/s from the audio bytes and the duration in milliseconds (bits per ms).
std::int32_t BitRateOf(std::int64_t audioBytes, std::int32_t durationMs) {
  // No bytes or no duration gives 0, which also avoids a division by zero. For example, 4,000,000
  // bytes over 250,000 ms gives 32,000,000 / 250,000 = 128 kbit/s.
  if (audioBytes <= 0 || durationMs <= 0) return 0;
  return Round(static_cast<double>(audioBytes) * 8.0 / durationMs);
}

// The bytes between a leading ID3v2 tag and the tags at the end.
std::int64_t AudioBytes(const QString& file, int id3v1TagSize) {
  core::FileStream stream;
  // A file that cannot be opened counts as 0 bytes, so BitRateOf then gives 0.
  if (!stream.Open(file, core::FileStream::Mode::ReadOnly)) return 0;
  return stream.Size() - LeadingId3v2Size(stream) - TrailingApeTagSize(stream) - id3v1TagSize;
}

// The first digit of the version number, so a version of 2000 gives "2".
QString ApeDigit(const TAPETag& ape) { return QString::number(ape.Version()).left(1); }

void ID3v1LyricsFlag(core::TTAGRec& rec, const TID3v1& id3v1) {
  // Only raises the flag: lyrics already found through another kind are not overruled by ID3v1.
  if (!rec.haslyrics) rec.haslyrics = id3v1.HasLyrics();
}

// For example, version 2000 gives "v2.A".
QString MpegApeText(const TAPETag& ape) { return u'v' + ApeDigit(ape) + QStringLiteral(".A"); }

// ID3v2, APEv2 and ID3v1 with the texts of ".mp3" and the formats read like it.
// The tag text of a kind is only made for a kind the file has.
void MergeMpegKinds(FormatReadContext& c, TID3v2& id3v2, const TAPETag& ape, const TID3v1& id3v1) {
  // An ID3v2 tag with version id 3 gives "v2.3"; a file without one gives an empty text.
  const QString id3v2Text = id3v2.Exists() ? QStringLiteral("v2.") + QString::number(id3v2.VersionID()) : QString();
  // Each kind is paired with the TVersionTag flag member that belongs to it for this format.
  MergeKinds(c.rec, c.version,
             {{Id3v2Kind(&TVersionTag::MP3_ID3v2, id3v2, id3v2Text),
               KindOf(&TVersionTag::MP3_APEv2, ape, ape.Exists(), ape.Exists() ? MpegApeText(ape) : QString()),
               KindOf(&TVersionTag::MP3_ID3v1, id3v1, id3v1.Exists(), QStringLiteral("v1.1"))}});
  ID3v1LyricsFlag(c.rec, id3v1);
  // The picture comes from ID3v2 only; APEv2 and ID3v1 give none.
  c.picture = id3v2.EmbeddedPicture();
}

void Finish(FormatReadContext& c, bool key = true) {
  // The album key is built from the merged record with the scheme the facade chose. With key
  // false, albumindex is left as it is.
  if (key) c.rec.albumindex = MakeAlbumIndex(c.rec, c.scheme);
}

}  // namespace

void ReadAac(const QString& file, FormatReadContext& c) {
  TAACfile aac;
  // The stream is set when the facade already opened the file; otherwise the reader opens it by
  // name.
  if (c.stream) {
    aac.ReadFromStream(*c.stream);
  } else {
    aac.ReadFromFile(file);
  }
  MergeMpegKinds(c, aac.ID3v2(), aac.APEtag(), aac.ID3v1());
  CopyFileInfo(c.rec, c.info, true);
  // The reader gives seconds and bit/s; the record holds ms and kbit/s.
  c.rec.duration = Round(aac.Duration() * 1000);
  c.rec.bitrate = aac.BitRate() / 1000;
  c.rec.samplerate = aac.SampleRate();
  c.rec.channelmode = aac.Channels();
  Finish(c);
}

void ReadMp3(const QString& file, FormatReadContext& c) {
  TMPEGaudio mpeg;
  if (c.stream) {
    mpeg.ReadFromStream(*c.stream);
  } else {
    mpeg.ReadFromFile(file);
  }
  MergeMpegKinds(c, mpeg.ID3v2(), mpeg.APEtag(), mpeg.ID3v1());
  CopyFileInfo(c.rec, c.info, true);
  // Unlike AAC, the duration and bitrate are taken without scaling.
  c.rec.duration = Round(mpeg.Duration());
  c.rec.bitrate = mpeg.BitRate();
  c.rec.samplerate = mpeg.SampleRate();
  c.rec.channelmode = mpeg.ChannelMode();
  Finish(c);
}

void ReadMusepack(const QString& file, FormatReadContext& c) {
  TMPEGplus mpc;
  // Musepack is always read by name, even when the facade passes a stream.
  mpc.ReadFromFile(file);
  MergeMpegKinds(c, mpc.ID3v2, mpc.APEtag, mpc.ID3v1);
  CopyFileInfo(c.rec, c.info, true);
  c.rec.duration = Round(mpc.Duration() * 1000);
  c.rec.bitrate = mpc.BitRate();
  c.rec.samplerate = mpc.SampleRate();
  c.rec.channelmode = mpc.ChannelMode();
  Finish(c);
}

void ReadMonkey(const QString& file, FormatReadContext& c) {
  TMonkey ape;
  ape.ReadFromFile(file);
  MergeKinds(
      c.rec, c.version,
      {{Id3v2Kind(&TVersionTag::APE_ID3v2, ape.ID3v2, QStringLiteral("v2.") + QString::number(ape.ID3v2.VersionID())),
        KindOf(&TVersionTag::APE_APETAg, ape.APEtag, ape.APEtag.Exists(), QStringLiteral("vA.") + ApeDigit(ape.APEtag)),
        KindOf(&TVersionTag::APE_ID3v1, ape.ID3v1, ape.ID3v1.Exists(), QStringLiteral("v1.1"))}});
  ID3v1LyricsFlag(c.rec, ape.ID3v1);
  c.picture = ape.ID3v2.EmbeddedPicture();
  CopyFileInfo(c.rec, c.info, true);
  c.rec.duration = Round(ape.Duration() * 1000);
  // The bitrate comes from the audio bytes between the tags, not from the reader. For example,
  // 30,000,000 bytes over 200,000 ms gives 1200 kbit/s.
  c.rec.bitrate = BitRateOf(AudioBytes(file, ape.ID3v1.TagSize()), c.rec.duration);
  c.rec.samplerate = ape.SampleRate();
  c.rec.channelmode = ape.Channels();
  Finish(c);
}

void ReadFlac(const QString& file, FormatReadContext& c) {
  TFLACfile flac;
  if (c.stream) {
    flac.ReadFromStream(*c.stream, file);
  } else {
    flac.ReadFromFile(file);
  }
  MergeKinds(c.rec, c.version,
             {{Id3v2Kind(&TVersionTag::FLA_ID3v2, flac.ID3v2, QStringLiteral("v2.F")),
               KindOf(&TVersionTag::FLA_FLATag, flac, flac.Exists(), QStringLiteral("vFla")),
               KindOf(&TVersionTag::FLA_ID3v1, flac.ID3v1, flac.ID3v1.Exists(), QStringLiteral("v1.F"))}});
  ID3v1LyricsFlag(c.rec, flac.ID3v1);
  // The FLAC block picture wins; the ID3v2 picture is used only when the FLAC block picture is
  // empty.
  c.picture = !flac.EmbeddedPicture().isEmpty() ? flac.EmbeddedPicture() : flac.ID3v2.EmbeddedPicture();
  CopyFileInfo(c.rec, c.info, true);
  c.rec.duration = flac.Duration();
  // The audio bytes are everything after the audio offset, less a trailing ID3v1 tag.
  const std::int64_t audio = flac.FileLength() - flac.AudioOffset() - flac.ID3v1.TagSize();
  c.rec.bitrate = BitRateOf(audio, c.rec.duration);
  bool ok = false;
  // The sample rate arrives as text; text that does not parse as a number gives 0.
  const int rate = flac.SampleRate().toInt(&ok);
  c.rec.samplerate = ok ? rate : 0;
  c.rec.channelmode = flac.ChannelMode();
  Finish(c);
}

void ReadOgg(const QString& file, FormatReadContext& c) {
  TOggVorbis ogg;
  TID3v1 id3v1;
  TID3v2 id3v2;
  core::FileStream own;
  core::ByteStream* stream = c.stream;
  // Without the facade's stream the file is opened here. If that open also fails, none of the
  // three tag kinds is read, and each is merged unread.
  if (!stream && own.Open(file, core::FileStream::Mode::ReadOnly)) stream = &own;
  if (stream) {
    // One open serves every tag kind of the file.
    ogg.ReadFromStream(*stream);
    id3v1.ReadFromStream(*stream);
    id3v2.ReadFromStream(*stream);
  }
  MergeKinds(c.rec, c.version,
             {{Id3v2Kind(&TVersionTag::OGG_ID3v2, id3v2, QStringLiteral("v2.O")),
               KindOf(&TVersionTag::OGG_OGGTag, ogg, ogg.Exists(), QStringLiteral("vOgg")),
               KindOf(&TVersionTag::OGG_ID3v1, id3v1, id3v1.Exists(), QStringLiteral("v1.O"))}});
  ID3v1LyricsFlag(c.rec, id3v1);
  c.picture = id3v2.EmbeddedPicture();
  CopyFileInfo(c.rec, c.info, true);
  c.rec.duration = Round(ogg.Duration());
  c.rec.bitrate = ogg.BitRateNominal();
  c.rec.samplerate = static_cast<std::int32_t>(ogg.SampleRate());
  c.rec.channelmode = ogg.ChannelMode();
  Finish(c);
}

void ReadMp4(const QString& file, FormatReadContext& c) {
  TMP4file mp4;
  // Tags are copied only when the plug-in opened the file. Composer, performer, conductor,
  // released and BPM are not taken from MP4 here.
  if (mp4.ReadFromFile(file) && mp4.MP4Exists) {
    core::TTAGRec& r = c.rec;
    r.tag = QStringLiteral("vMp4");
    r.albumartist = mp4.AlbumArtist;
    r.artist = mp4.Artist;
    r.album = mp4.Album;
    r.title = mp4.Title;
    r.track = mp4.Track;
    r.tracks = mp4.Tracks;
    r.disc = mp4.Disc;
    r.discs = mp4.Discs;
    r.comment = mp4.Comment;
    r.year = mp4.Year;
    r.genre = mp4.Genre;
    r.group = mp4.Group;
    r.mood = mp4.Mood;
    r.occasion = mp4.Occasion;
    r.rating = mp4.Rating;
    r.albumrating = mp4.AlbumRating;
    r.volumepeak = mp4.VolumePeak;
    r.gainpeak = mp4.GainPeak;
    r.volume = mp4.Volume;
    r.gain = mp4.Gain;
    r.play = mp4.Play;
    r.memo = mp4.Memo;
    r.lyrics = mp4.Lyrics;
    mp4.GetExtraTags(r.extratags);
    r.hasart = mp4.HasCoverArt;
    r.hascomment = mp4.HasComment();
    r.hasweblinks = mp4.HasLinks();
    r.haslyrics = mp4.HasLyrics();
    r.hasmemo = mp4.HasMemo();
  }
  CopyFileInfo(c.rec, c.info, true);
  // Duration is already in milliseconds and Bitrate in kbit/s (see mp4_file.h), so only a
  // narrowing cast is applied. These stream values are copied even when the read above failed.
  c.rec.duration = static_cast<std::int32_t>(mp4.Duration());
  c.rec.bitrate = static_cast<std::int32_t>(mp4.Bitrate());
  c.rec.samplerate = mp4.SampleRate();
  c.rec.channelmode = mp4.ChannelMode();
  Finish(c);
}

void ReadWma(const QString& file, FormatReadContext& c) {
  TWMAfile wma;
  core::TTAGRec& r = c.rec;
  if (wma.ReadFromFile(file) && wma.Valid()) {
    r.tag = QStringLiteral("vWma");
    r.artist = wma.Artist;
    r.albumartist = wma.AlbumArtist;
    r.album = wma.Album;
    r.title = wma.Title;
    r.track = wma.Track;
    r.tracks = wma.Tracks;
    r.disc = wma.Disc;
    r.discs = wma.Discs;
    r.comment = wma.Comment;
    r.year = wma.Year;
    r.genre = wma.Genre;
    r.rating = wma.Rating;
    r.albumrating = wma.AlbumRating;
    r.occasion = wma.Occasion;
    r.group = wma.Group;
    r.mood = wma.Mood;
    r.play = wma.PlayCount;
    r.volumepeak = wma.VolumePeak;
    r.gainpeak = wma.GainPeak;
    r.volume = wma.Volume;
    r.gain = wma.Gain;
    r.lyrics = wma.Lyrics;
    r.conductor = wma.Conductor;
    r.performer = wma.Performer;
    r.composer = wma.Composer;
    r.released = wma.OriginalYear;
    r.bpm = wma.BPM;
  }
  // Padded to two digits whether or not the read succeeded.
  r.track = core::TwoDigitNumber(r.track);
  CopyFileInfo(r, c.info, true);
  r.duration = Round(wma.Duration());
  r.bitrate = wma.BitRate();
  r.samplerate = wma.SampleRate();
  r.channelmode = wma.ChannelMode();
  Finish(c);
}

void ReadWavPack(const QString& file, FormatReadContext& c) {
  TWAVPackfile wv;
  wv.ReadFromFile(file);
  // Only the APE tag is read; WavPack gets no ID3 kinds here.
  if (wv.APEtag.Exists()) {
    c.rec.tag = QStringLiteral("vApe");
    CopyFields(c.rec, FieldsOf(wv.APEtag));
  }
  CopyFileInfo(c.rec, c.info, true);
  c.rec.duration = Round(wv.Duration() * 1000);
  c.rec.bitrate = Round(wv.Bitrate());
  c.rec.samplerate = wv.SampleRate();
  c.rec.channelmode = wv.Channels();
  Finish(c);
}

void ReadWav(const QString& file, FormatReadContext& c) {
  TWAVfile wav;
  wav.ReadFromFile(file);
  c.rec.tag = QStringLiteral("vWav");
  CopyFileInfo(c.rec, c.info, true);
  c.rec.duration = Round(wav.Duration());
  // Computed in 64 bits before the division; for example, 176,400 bytes per second gives 1,411,200
  // / 1000 = 1411 kbit/s.
  c.rec.bitrate = static_cast<std::int32_t>(static_cast<std::int64_t>(wav.BytesPerSecond()) * 8 / 1000);
  c.rec.samplerate = static_cast<std::int32_t>(wav.SampleRate());
  c.rec.channelmode = wav.ChannelMode();
  // WAV records get no album key.
  Finish(c, false);
}

void ReadCdTrack(const QString& file, FormatReadContext& c) {
  TCDAtrack cda;
  if (cda.ReadFromFile(file)) {
    c.rec.tag = QStringLiteral("vCda");
    c.rec.artist = cda.Artist();
    c.rec.album = cda.Album();
    c.rec.title = cda.Title();
    c.rec.track = core::TwoDigitNumber(QString::number(cda.Track()));
    // Year and genre get the placeholder rather than staying empty.
    c.rec.year = core::kNoValue;
    c.rec.genre = core::kNoValue;
  }
  CopyFileInfo(c.rec, c.info, false);
  c.rec.duration = Round(cda.Duration() * 1000);
  // These are fixed CD audio values: 44100 Hz × 16 bits × 2 channels = 1,411,200 bit/s, which is
  // 1411 kbit/s.
  c.rec.bitrate = 1411;
  c.rec.samplerate = 44100;
  c.rec.channelmode = 2;
  Finish(c);
}

}  // namespace media::tags
