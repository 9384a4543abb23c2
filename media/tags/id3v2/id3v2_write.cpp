// Writing the song fields into the frames of the tag.
#include <QSet>
#include <array>
#include <optional>

#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_comment_frame.h"
#include "media/tags/id3v2/id3v2_dates.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_lyrics_frame.h"
#include "media/tags/id3v2/id3v2_picture_frame.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "media/tags/id3v2/id3v2_types.h"
#include "media/tags/id3v2/id3v2_unknown_frame.h"
#include "media/tags/id3v2/id3v2_user_frame.h"

namespace media::tags {

namespace {
const QSet<QByteArray>& KeptByPurge() {
  // The field frames, less those of the purge list (TIT1, TOAL, TDRA, TDGR and
  // the frames no field reads: TENC, TCOP, TLAN, TSIZ, MEMO, TDVA, TDVO, TDQA, TDOC).
  static const QSet<QByteArray> ids = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TDRC", "TPE2",
                                       "TDMD", "TBPM", "PCNT", "USLT", "APIC", "TPOS", "POPM", "TPE3", "TORE", "TPE4"};
  return ids;
}

template <class F>
void MarkFrames(TID3v2Class& frames, F&& matches) {
  for (int i = 0; i < frames.TagCount(); ++i)
    if (!frames.GetTag(i)->DeleteTag() && matches(*frames.GetTag(i))) frames.DeleteTag(i);
}

bool IsUserText(const TTag& frame, const QString& key) {
  const auto* user = dynamic_cast<const TWXXXTag*>(&frame);
  return user && frame.TagID() == "TXXX" && core::Trim(user->URL_Description()).compare(key, Qt::CaseInsensitive) == 0;
}

// Every frame of the ID goes (a second one would be read in place of the new
// value); a single frame that reads as the value is kept as it is. It is
// compared by what it reads as, not by its text: a frame of several values
// ("A\0B", read as "A/B") would otherwise become one value "A/B" at a save
// without edits.
void SetTextFrame(TID3v2Class& frames, const QByteArray& id, const QString& value) {
  int count = 0, match = -1;
  for (int i = 0; i < frames.TagCount(); ++i) {
    const TTag* frame = frames.GetTag(i);
    if (frame->DeleteTag() || frame->TagID() != id) continue;
    ++count;
    const auto* text = dynamic_cast<const TTxxxTag*>(frame);
    if (text && text->Readable() && (text->Text() == value || Id3v2FieldText(text->Text()) == value)) match = i;
  }
  if (count == 1 && match >= 0 && !value.isEmpty()) return;
  MarkFrames(frames, [&](const TTag& f) { return f.TagID() == id; });
  if (!value.isEmpty()) frames.AddTag(std::make_unique<TTxxxTag>(id, value));
}

// The text of the tag's one frame of the ID: empty when it has none; none
// at all when it has several or cannot read it (SetTextFrame replaces those).
std::optional<QString> StoredText(TID3v2Class& frames, const QByteArray& id) {
  std::optional<QString> stored = QString();
  int count = 0;
  for (int i = 0; i < frames.TagCount(); ++i) {
    const TTag* frame = frames.GetTag(i);
    if (frame->DeleteTag() || frame->TagID() != id) continue;
    const auto* text = dynamic_cast<const TTxxxTag*>(frame);
    if (++count > 1 || !text || !text->Readable()) return std::nullopt;
    stored = text->Text();
  }
  return stored;
}

// TRCK and TPOS keep their texts ("7", "1/2") while they read as the record's
// numbers ("07", "01" of "02"); a changed number writes the record's form.
void SetNumberFrames(TID3v2Class& frames, const QString& trck, const QString& tpos) {
  std::array<QString, 2> planned{trck, tpos};
  KeepStoredTexts({StoredText(frames, "TRCK").value_or(trck), StoredText(frames, "TPOS").value_or(tpos)}, planned,
                  [](const std::array<QString, 2>& t) { return Id3v2Numbers(t[0], t[1]); });
  SetTextFrame(frames, "TRCK", planned[0]);
  SetTextFrame(frames, "TPOS", planned[1]);
}

// A genre stored as a reference ("(17)") stays while it reads as the record's genre.
void SetGenreFrame(TID3v2Class& frames, const QString& genre) {
  std::array<QString, 1> planned{genre};
  KeepStoredTexts({StoredText(frames, "TCON").value_or(genre)}, planned,
                  [](const std::array<QString, 1>& t) { return Id3v2Genre(t[0]); });
  SetTextFrame(frames, "TCON", planned[0]);
}

void SetUserText(TID3v2Class& frames, const QString& key, const QString& value) {
  MarkFrames(frames, [&](const TTag& f) { return IsUserText(f, key); });
  if (!core::Trim(value).isEmpty()) frames.AddTag(std::unique_ptr<TTag>(TWXXXTag::NewUserText(key, value)));
}

void ReplaceFrames(TID3v2Class& frames, const QByteArray& id, std::unique_ptr<TTag> frame) {
  MarkFrames(frames, [&](const TTag& f) { return f.TagID() == id; });
  if (frame) frames.AddTag(std::move(frame));
}

// Version 2.4 keeps the whole text in TDRC; version 2.3 splits a date over
// TYER, TDAT and TIME, and each frame the text has no part for goes, so no
// day or time of an earlier year is left behind.
void WriteYear(TID3v2Class& frames, int version, const QString& year, const QString& readYear) {
  if (version == 4) {
    for (const char* id : {"TYER", "TDAT", "TIME"}) SetTextFrame(frames, id, QString());
    SetTextFrame(frames, "TDRC", year);
    return;
  }
  const Version3Date date = SplitVersion3Date(year);
  // A date those frames cannot hold whole (a month without its day) stays in
  // the frames it came in, as long as nobody changed it.
  const bool whole = !date.other.isEmpty() || JoinVersion3Date(date.year, date.date, date.time) == year;
  if (!whole && year == readYear) return;
  // A year and month have no frame of version 2.3 either: TDRC keeps them, as other programs write them.
  if (!whole && date.date.isEmpty() && year.size() == 7) {
    for (const char* id : {"TYER", "TDAT", "TIME"}) SetTextFrame(frames, id, QString());
    SetTextFrame(frames, "TDRC", year);
    return;
  }
  SetTextFrame(frames, "TDRC", date.other);
  SetTextFrame(frames, "TYER", date.year);
  SetTextFrame(frames, "TDAT", date.date);
  SetTextFrame(frames, "TIME", date.time);
}

// Drops what no field holds, before the fields are set, so that every frame
// this save writes stays.
void PurgeUnused(TID3v2Class& frames) {
  MarkFrames(frames, [](const TTag& f) {
    const QByteArray id = f.TagID();
    if (id == "USLT" || id == "APIC" || id == "POPM") return false;
    if (const auto* comment = dynamic_cast<const TCOMMTag*>(&f); comment && id == "COMM")
      return !core::Trim(comment->Description()).isEmpty();
    if (id == "TXXX") return true;
    return !KeptByPurge().contains(id);
  });
}
}  // namespace

bool TID3v2::SaveToFile(const QString& FileName) {
  TID3v2Class frames(FileName);
  WriteFrames(frames);
  CarryPictures(frames);
  CarryTexts(frames);
  frames.Save();
  return true;
}

void TID3v2::CarryTexts(TID3v2Class& frames) {
  for (CarriedText& text : FCarriedTexts) {
    text.carried = true;
    bool held = false;
    for (int i = 0; i < frames.TagCount() && !held; ++i)
      held = !frames.GetTag(i)->DeleteTag() && IsUserText(*frames.GetTag(i), text.key);
    if (!held) frames.AddTag(std::unique_ptr<TTag>(TWXXXTag::NewUserText(text.key, text.value)));
  }
}

// A picture whose type the tag already holds is carried only when it is that
// same picture: a second one of the type would stand beside the other.
void TID3v2::CarryPictures(TID3v2Class& frames) {
  for (CarriedPicture& picture : FCarriedPictures) {
    picture.carried = false;
    if (FRemovePICT) continue;
    bool typeHeld = false;
    for (int i = 0; i < frames.TagCount() && !picture.carried; ++i) {
      const auto* apic = dynamic_cast<const TAPICTag*>(frames.GetTag(i));
      if (!apic || apic->DeleteTag()) continue;
      if (!apic->Readable()) {
        typeHeld = true;  // a picture that cannot be read may be of any type
        continue;
      }
      if (apic->PictureInfo() != picture.type) continue;
      typeHeld = true;
      picture.carried = apic->PictureBytes() == picture.data;
    }
    if (typeHeld) continue;
    frames.AddTag(std::make_unique<TAPICTag>(picture.data, picture.type, picture.mime, picture.description));
    picture.carried = true;
  }
}

void TID3v2::WriteFrames(TID3v2Class& frames) const {
  const int version = FVersionNumber == 4 ? 4 : 3;
  frames.SetVersionNumber(version);
  if (FRemoveUnused) PurgeUnused(frames);

  // An artist read from the album artist for want of a TPE1 adds none unless changed.
  if (!FArtistIsFallback || FArtist != FReadAlbumArtist) SetTextFrame(frames, "TPE1", FArtist);
  SetTextFrame(frames, "TALB", FAlbum);
  SetTextFrame(frames, "TCOM", FComposer);
  SetTextFrame(frames, "TPE3", FConductor);
  SetTextFrame(frames, "TPE4", FPerformer);
  SetTextFrame(frames, "TIT2", FTitle);
  SetNumberFrames(frames, core::JoinNumberTotal(FTrack, FTracks), core::JoinNumberTotal(FDisc, FDiscs));
  WriteYear(frames, version, FYear, FReadYear);
  SetGenreFrame(frames, FGenre);
  SetTextFrame(frames, "TDGR", FGroup);
  SetTextFrame(frames, "TDMD", FMood);
  ReplaceFrames(frames, "USLT", FLyrics.isEmpty() ? nullptr : std::make_unique<TUSLTTag>("eng", QString(), FLyrics));
  SetTextFrame(frames, "TORE", FOriginalYear);
  if (FSavePlay)
    ReplaceFrames(
        frames, "PCNT",
        std::make_unique<TUnknownTag>("PCNT", BigEndianBytes(static_cast<std::uint32_t>(std::max(0, FPlay)), 4)));
  SetTextFrame(frames, "TBPM", FBPM);

  frames.SetForceRewrite(FForceRewrite && FRemoveUnused);
  if (FRemovePICT) MarkFrames(frames, [](const TTag& f) { return f.TagID() == "APIC"; });

  MarkFrames(frames, [](const TTag& f) {
    const auto* comment = dynamic_cast<const TCOMMTag*>(&f);
    return comment && f.TagID() == "COMM" && core::IsEmptyValue(comment->Description());
  });
  if (!FComment.isEmpty()) frames.AddTag(std::make_unique<TCOMMTag>("eng", QString(), FComment));

  // The album artist comes from TPE2 or one of three TXXX frames: an unchanged
  // one keeps them as they are. A changed one goes into TPE2, and into an
  // "ALBUM ARTIST" TXXX frame only where the tag has one (a second frame of
  // the value would show as an item of its own elsewhere); "VA ARTIST" and
  // "ALBUMARTIST" are read as the album artist too, so they must not outlive
  // a change of it.
  if (FAlbumArtist != FReadAlbumArtist || FRemoveUnused) {
    bool userFrame = false;
    for (int i = 0; i < frames.TagCount(); ++i)
      userFrame = userFrame || (!frames.GetTag(i)->DeleteTag() && IsUserText(*frames.GetTag(i), "ALBUM ARTIST"));
    SetTextFrame(frames, "TPE2", FAlbumArtist);
    SetUserText(frames, QStringLiteral("ALBUMARTIST"), QString());
    SetUserText(frames, QStringLiteral("VA ARTIST"), QString());
    SetUserText(frames, QStringLiteral("ALBUM ARTIST"), userFrame ? FAlbumArtist : QString());
  }
  SetUserText(frames, QStringLiteral("ALBUMRATING"), QString());
  SetUserText(frames, QStringLiteral("RATING"), QString::fromLatin1(core::StarsToPercentText(FRating)));
  SetUserText(frames, QStringLiteral("ALBUM RATING"), QString::fromLatin1(core::StarsToPercentText(Falbumrating)));

  const QByteArray popm = core::StarsToPopmByte(Falbumrating);
  ReplaceFrames(frames, "POPM",
                popm.isEmpty() ? nullptr
                               : std::make_unique<TUnknownTag>(
                                     "POPM", QByteArray("Windows Media Player 9 Series", 29) + '\0' + popm));

  if (ReplayGainTag == u"REPLAYGAIN") {
    SetUserText(frames, QStringLiteral("REPLAYGAIN_TRACK_PEAK"), FGainPeak);
    SetUserText(frames, QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), FVolumePeak);
    SetUserText(frames, QStringLiteral("REPLAYGAIN_TRACK_GAIN"), core::FormatReplayGain(FGain));
    SetUserText(frames, QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), core::FormatReplayGain(FVolume));
  }
}

}  // namespace media::tags
