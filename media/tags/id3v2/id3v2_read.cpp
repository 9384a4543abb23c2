// Reading the song fields from the frames of the tag.
#include <QHash>
#include <QSet>
#include <cstring>
#include <limits>

#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/id3v1_genre.h"
#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_comment_frame.h"
#include "media/tags/id3v2/id3v2_dates.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_lyrics_frame.h"
#include "media/tags/id3v2/id3v2_picture_frame.h"
#include "media/tags/id3v2/id3v2_private_frame.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "media/tags/id3v2/id3v2_unknown_frame.h"
#include "media/tags/id3v2/id3v2_url_frame.h"
#include "media/tags/id3v2/id3v2_user_frame.h"

namespace media::tags {

namespace {
// Frames whose text goes into a field (COMM and APIC are handled apart; TDAT
// and TIME give the day and the time of TYER).
const QSet<QByteArray>& SlotIds() {
  static const QSet<QByteArray> ids = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TDRC",
                                       "TPE2", "TIT1", "TOAL", "TDRA", "TDGR", "TDMD", "TBPM", "PCNT", "USLT",
                                       "APIC", "TPOS", "POPM", "TPE3", "TORE", "TPE4", "TDAT", "TIME"};
  return ids;
}

// Values of a version 4 multi-value text, shown as one.
QString JoinValues(const QString& text) { return core::JoinTagValues(text); }

QString GenreName(int number) {
  const QString name = TID3v1Genre().ID3v1_InterpretGenre(static_cast<std::uint8_t>(number));
  return name.isEmpty() ? QString::number(number) : name;
}

// "(n)" references of version 2.3 stand before the refinement text; a text that
// is only references, or only a number (version 2.4), names the genre.
QString ReadableGenreValue(const QString& value) {
  QString rest = core::Trim(value);
  QString firstReference;
  while (rest.startsWith(u'(') && !rest.startsWith(QStringLiteral("(("))) {
    const qsizetype close = rest.indexOf(u')');
    if (close < 0) break;
    const QString reference = rest.mid(1, close - 1);
    int number = 0;
    const bool isNumber = core::TryParseInt(reference, number) && number >= 0 && number <= 255;
    if (!isNumber && reference != u"RX" && reference != u"CR") break;
    if (firstReference.isEmpty()) {
      firstReference = reference == u"RX"   ? QStringLiteral("Remix")
                       : reference == u"CR" ? QStringLiteral("Cover")
                                            : GenreName(number);
    }
    rest = rest.mid(close + 1);
  }
  if (rest.startsWith(QStringLiteral("(("))) rest.remove(0, 1);  // "((" escapes a literal "("
  rest = core::Trim(rest);
  if (rest.isEmpty()) return firstReference;
  int number = 0;
  bool digitsOnly = !rest.isEmpty();
  for (QChar c : rest) digitsOnly = digitsOnly && c.isDigit() && c.unicode() < 128;
  if (digitsOnly && core::TryParseInt(rest, number) && number <= 255) return GenreName(number);
  return rest;
}

QString ReadableGenre(const QString& tcon) {
  QStringList names;
  for (const QString& value : tcon.split(QChar(0))) {
    const QString name = ReadableGenreValue(value);
    if (!name.isEmpty() && !names.contains(name)) names.append(name);
  }
  return names.join(u'/');
}

std::int32_t CounterValue(const QByteArray& bytes) {
  std::uint64_t value = 0;
  for (char c : bytes.left(8)) value = value << 8 | static_cast<std::uint8_t>(c);
  return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

bool KeyIs(const QString& key, std::initializer_list<const char*> names) {
  // Texts that differ in length never match (case folding keeps the length).
  for (const char* name : names) {
    const QLatin1String latin(name);
    if (key.size() == latin.size() && key.compare(latin, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// What the frames said, before it becomes fields.
struct Collected {
  QHash<QByteArray, QString> texts;
  QString comment, albumArtist, albumRating, rating, trackGain, trackPeak, albumGain, albumPeak;
  std::int32_t play = 0;
  int pictures = 0;
  bool links = false;
  QStringList extras;
  QByteArray picture;
};

// A frame read from a tag is of the class its ID is dispatched to, so a cast
// is only tried where it can succeed: a failing dynamic_cast costs more than
// the rest of the look at a text frame.
template <class Frame>
const Frame* As(const TTag& frame, bool possible) {
  return possible ? dynamic_cast<const Frame*>(&frame) : nullptr;
}

// The text a frame shows as an extra item, split into key and value.
void AddExtraItem(const TTag& frame, FrameClass kind, Collected& out) {
  const QByteArray id = frame.TagID();
  QString key, value;
  if (const auto* user = As<TWXXXTag>(frame, kind == FrameClass::UserText)) {
    key = user->URL_Description();
    value = user->URL();
    if (id == "TXXX") {
      const QString v = core::Trim(JoinValues(value));
      if (KeyIs(key, {"VA ARTIST", "ALBUM ARTIST", "ALBUMARTIST"})) return void(out.albumArtist = v);
      if (KeyIs(key, {"ALBUM RATING", "ALBUMRATING"})) return void(out.albumRating = v);
      if (KeyIs(key, {"RATING"})) return void(out.rating = v);
      if (KeyIs(key, {"REPLAYGAIN_TRACK_GAIN"})) return void(out.trackGain = v);
      if (KeyIs(key, {"REPLAYGAIN_TRACK_PEAK"})) return void(out.trackPeak = v);
      if (KeyIs(key, {"REPLAYGAIN_ALBUM_GAIN"})) return void(out.albumGain = v);
      if (KeyIs(key, {"REPLAYGAIN_ALBUM_PEAK"})) return void(out.albumPeak = v);
    }
  } else if (const auto* priv = As<TPRIVTag>(frame, kind == FrameClass::Private)) {
    key = priv->Owner();
    value = core::DecodeTagText(priv->Data());
  } else {
    QString text;
    if (const auto* t = As<TTxxxTag>(frame, kind == FrameClass::Text))
      text = t->Text();
    else if (const auto* w = As<TWURLTag>(frame, kind == FrameClass::Url))
      text = w->Text();
    else if (const auto* u = As<TUnknownTag>(frame, kind == FrameClass::Unknown))
      text = core::DecodeTagText(u->Data());
    else if (const auto* c = As<TCOMMTag>(frame, kind == FrameClass::Comment || kind == FrameClass::Lyrics))
      text = c->Description() + QChar(0) + c->Comment();
    const QStringList parts = core::SplitOnce(text, QChar(0));
    if (frame.TagShortDescription().isEmpty()) {
      key = parts[0];
      value = parts[1];
    } else {
      key = frame.TagShortDescription();
      value = core::Trim(parts[0] + u' ' + parts[1]);
    }
  }
  out.extras.append(QString::fromLatin1(id) + u'|' + key + u'|' + JoinValues(value));
}

void CollectFrame(const TTag& frame, bool version22, Collected& out) {
  const QByteArray id = frame.TagID();
  if (version22 && id.startsWith('W')) out.links = true;
  if (id == "GEOB" || id == "NCON") return;
  const FrameClass kind = FrameClassOf(id);
  if (const auto* picture = As<TAPICTag>(frame, kind == FrameClass::Picture)) {
    ++out.pictures;
    if (version22) out.picture = picture->PictureBytes();
    return;
  }
  if (const auto* lyrics = As<TUSLTTag>(frame, kind == FrameClass::Lyrics))
    return void(out.texts.insert(id, lyrics->Lyrics()));
  if (const auto* comment = As<TCOMMTag>(frame, kind == FrameClass::Comment || kind == FrameClass::Lyrics)) {
    const QString description = comment->Description();
    if (core::IsEmptyValue(description))
      out.comment = comment->Comment();
    else if (description.compare(QLatin1String("iTunNORM"), Qt::CaseInsensitive) != 0)
      out.extras.append(QStringLiteral("COMM|") + description + u'|' + comment->Comment());
    return;
  }
  if (SlotIds().contains(id)) {
    if (const auto* text = As<TTxxxTag>(frame, kind == FrameClass::Text)) {
      out.texts.insert(id, Id3v2FieldText(text->Text()));
    } else if (const auto* raw = As<TUnknownTag>(frame, kind == FrameClass::Unknown)) {
      if (id == "PCNT") {
        out.play = CounterValue(raw->Data());
      } else if (id == "POPM") {
        // e-mail, NUL, rating byte; the play counter after it is not part of the rating.
        const qsizetype nul = raw->Data().indexOf('\0');
        if (nul >= 0 && nul + 1 < raw->Data().size())
          out.texts.insert(id, QString::fromLatin1(raw->Data().left(nul)) + QChar(0) +
                                   QChar(static_cast<std::uint8_t>(raw->Data()[nul + 1])));
      }
    }
    return;
  }
  AddExtraItem(frame, kind, out);
}
}  // namespace

TagNumbers Id3v2Numbers(const QString& trck, const QString& tpos) {
  const QString track = core::Trim(JoinValues(trck)), set = core::Trim(JoinValues(tpos));
  TagNumbers n;
  n.track = core::TwoDigitNumber(track);
  n.tracks = core::TwoDigitTotal(track);  // a track number above 100 gives the disc, not the total
  n.disc = core::ValueOrFallback(core::DiscFromTrackNumber(track), core::TwoDigitNumber(set));
  n.discs = core::TwoDigitTotal(set);
  if (core::IsEmptyValue(n.discs)) n.discs = core::DiscFromTrackNumber(set);
  return n;
}

QString Id3v2FieldText(const QString& frameText) { return core::Trim(JoinValues(frameText)); }

QString Id3v2Genre(const QString& tcon) { return ReadableGenre(core::Trim(JoinValues(tcon)).replace(u'/', QChar(0))); }

bool TID3v2::ReadFromStream(core::ByteStream& stream) {
  ResetData();
  FEmbeddedPicture.clear();
  char header[10];
  if (!stream.ReadExactAt(0, sizeof header, header)) return false;
  if (std::memcmp(header, "ID3", 3) != 0) {
    // No tag: reading no frames leaves every value as ResetData set it, but
    // for these three, which ResetData keeps for the next read.
    FAlbumArtist.clear();
    FReadAlbumArtist.clear();
    FReadYear.clear();
    return true;
  }
  Collected found;
  FExists = FExistsAtBegin = true;
  FVersionID = static_cast<std::uint8_t>(header[3]);
  qint64 size = SyncsafeDecode(header + 6, 4) + 10;
  if (FVersionID >= 4 && (static_cast<std::uint8_t>(header[5]) & 0x10)) size += 10;
  FSize = size > stream.Size() ? 0 : static_cast<std::int32_t>(size);
  if (FVersionID >= 2 && FVersionID <= 4 && FSize > 0) {
    TID3v2Class frames;
    frames.LoadFromStream(stream);
    for (int i = 0; i < frames.TagCount(); ++i)
      if (frames.GetTag(i)->Readable()) CollectFrame(*frames.GetTag(i), FVersionID == 2, found);
    FExtraTags = found.extras;
  }
  // The IDs are literals: looked up without a copy of each.
  const auto slot = [&](const char* id) { return found.texts.value(QByteArray::fromRawData(id, qstrlen(id))); };

  FBPM = slot("TBPM");
  FComposer = slot("TCOM");
  FPerformer = slot("TPE4");
  FConductor = slot("TPE3");
  FOriginalYear = slot("TORE");
  FGroup = slot("TDGR");
  FMood = slot("TDMD");
  FLyrics = slot("USLT");
  FAlbumArtist = core::ValueOrFallback(found.albumArtist, slot("TPE2"));
  if (FAlbumArtist.contains(u'?')) FAlbumArtist = QStringLiteral("Various Artists");
  FTitle = core::ValueOrFallback(slot("TIT2"), slot("TIT1"));
  FAlbum = core::ValueOrFallback(slot("TALB"), slot("TOAL"));
  FArtist = core::ValueOrFallback(slot("TPE1"), FAlbumArtist);
  FArtistIsFallback = core::IsEmptyValue(slot("TPE1")) && !FArtist.isEmpty();

  const TagNumbers numbers = Id3v2Numbers(slot("TRCK"), slot("TPOS"));
  FTrack = numbers.track;
  FTracks = numbers.tracks;
  FDisc = numbers.disc;
  FDiscs = numbers.discs;

  FComment = found.comment;
  // Version 2.3 keeps the day and the time of the year in frames of their own.
  FYear = core::ValueOrFallback(JoinVersion3Date(slot("TYER"), slot("TDAT"), slot("TIME")), slot("TDRC"));
  FGenre = Id3v2Genre(found.texts.value("TCON"));

  Falbumrating = static_cast<std::uint16_t>(core::PercentToStars(slot("TDRA")));
  if (Falbumrating == 0) Falbumrating = static_cast<std::uint16_t>(core::PercentToStars(found.albumRating));
  if (Falbumrating == 0) Falbumrating = static_cast<std::uint16_t>(core::RatingToStars(slot("POPM")));
  int rating = 0;
  if (core::TryParseInt(found.rating, rating) && rating != 0)
    FRating = static_cast<std::uint16_t>(core::PercentToStars(found.rating));

  FVolume = core::ParseReplayGain(found.albumGain);
  FGain = core::ParseReplayGain(found.trackGain);
  FVolumePeak = found.albumPeak;
  FGainPeak = found.trackPeak;
  FPlay = found.play;
  FHasLyrics = core::HasValue(FLyrics);
  FArtFile = found.pictures;
  FEmbeddedPicture = found.picture;
  FHasLinks = found.links;
  FReadAlbumArtist = FAlbumArtist;
  FReadYear = FYear;
  return true;
}

}  // namespace media::tags
