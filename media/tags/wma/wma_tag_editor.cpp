#include "media/tags/wma/wma_tag_editor.h"

#include <QSet>
#include <array>
#include <cmath>

#include "core/native_names.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/copy_edit.h"
#include "platform/wma/metadata_editor.h"

namespace media::tags {

namespace {

using platform::wma::AttributeType;
using platform::wma::AttributeValue;
using platform::wma::MetadataEditor;

constexpr int kFileStream = 0;
// Only the first attributes are looked at, as many as a tagged file needs.
constexpr int kMaxAttributes = 101;

// The text attributes read by name (compared after upper-casing).
struct ReadField {
  const char* name;
  QString TTagsData::*field;
};
const std::array<ReadField, 33> kReadFields = {{
    {"WM/ENCODEDBY", &TTagsData::Encoder},
    {"WMFSDKVERSION", &TTagsData::Version},
    {"WM/GENRE", &TTagsData::Genre},
    {"AUTHOR", &TTagsData::Author},
    {"TITLE", &TTagsData::Title},
    {"WM/ALBUMTITLE", &TTagsData::Album},
    {"WM/ALBUMARTIST", &TTagsData::AlbumArtist},
    {"WM/COMPOSER", &TTagsData::Composer},
    {"WM/CONDUCTOR", &TTagsData::Conductor},
    {"WM/PERFORMER", &TTagsData::Performer},
    {"WM/URL", &TTagsData::Url},
    {"WM/YEAR", &TTagsData::Year},
    {"WM/RELEASED", &TTagsData::Originalyear},
    {"WM/TRACKNUMBER", &TTagsData::Track},
    {"WM/TOTALTRACKS", &TTagsData::Tracks},
    {"WM/DISCNUMBER", &TTagsData::Disc},
    {"WM/TOTALDISCS", &TTagsData::Discs},
    {"DESCRIPTION", &TTagsData::Comments},
    {"WM/LYRICS", &TTagsData::Lyrics},
    {"COPYRIGHT", &TTagsData::CopyRight},
    {"WM/PROVIDERRATING", &TTagsData::Quality},
    {"WM/CONTENTGROUPDESCRIPTION", &TTagsData::Group},
    {"WM/CATEGORY", &TTagsData::Occasion},
    {"WM/MOOD", &TTagsData::Mood},
    {"WM/BEATSPERMINUTE", &TTagsData::BPM},
    {"WM/COMPILATION", &TTagsData::Compilation},
    {"WM/ALBUMGAIN", &TTagsData::Volume},
    {"WM/TRACKGAIN", &TTagsData::Gain},
    {"WM/ALBUMPEAK", &TTagsData::volumepeak},
    {"WM/TRACKPEAK", &TTagsData::gainpeak},
    {"WM/USERPLAYCOUNT", &TTagsData::PlayCount},
    {"WM/PARTOFSET", &TTagsData::PartOfSet},
    {"USERRATING", nullptr},  // rating "/" album rating
}};

// The attributes written, in order; UserRating is built from two fields.
struct WriteField {
  const char* name;
  QString TTagsData::*field;  // null for UserRating
};
const std::array<WriteField, 32> kWriteFields = {{
    {"WM/EncodedBy", &TTagsData::Encoder},
    {"WM/Genre", &TTagsData::Genre},
    {"Author", &TTagsData::Author},
    {"WM/Composer", &TTagsData::Composer},
    {"WM/Conductor", &TTagsData::Conductor},
    {"WM/Performer", &TTagsData::Performer},
    {"Title", &TTagsData::Title},
    {"WM/AlbumTitle", &TTagsData::Album},
    {"WM/YEAR", &TTagsData::Year},
    {"WM/RELEASED", &TTagsData::Originalyear},
    {"WM/TrackNumber", &TTagsData::Track},
    {"WM/TotalTracks", &TTagsData::Tracks},
    {"WM/DiscNumber", &TTagsData::Disc},
    {"WM/TotalDiscs", &TTagsData::Discs},
    {"WM/PartOfSet", &TTagsData::PartOfSet},
    {"WM/URL", &TTagsData::Url},
    {"Copyright", &TTagsData::CopyRight},
    {"Description", &TTagsData::Comments},
    {"UserRating", nullptr},
    {"WM/ProviderRating", &TTagsData::Quality},
    {"WM/ContentGroupDescription", &TTagsData::Group},
    {"WM/Category", &TTagsData::Occasion},
    {"WM/Mood", &TTagsData::Mood},
    {"WM/BeatsPerMinute", &TTagsData::BPM},
    {"WM/Compilation", &TTagsData::Compilation},
    {"WM/ALBUMGAIN", &TTagsData::Volume},
    {"WM/TRACKGAIN", &TTagsData::Gain},
    {"WM/ALBUMPEAK", &TTagsData::volumepeak},
    {"WM/TRACKPEAK", &TTagsData::gainpeak},
    {"WM/UserPlayCount", &TTagsData::PlayCount},
    {"WM/Lyrics", &TTagsData::Lyrics},
    {"WM/AlbumArtist", &TTagsData::AlbumArtist},
}};

// The names most taggers give the replay gain values: read when the file has
// none of ours, and written where the file keeps them.
struct OtherName {
  const char* ours;
  const char* theirs;
  QString TTagsData::*field;
};
const std::array<OtherName, 4> kOtherNames = {{
    {"WM/ALBUMGAIN", "REPLAYGAIN_ALBUM_GAIN", &TTagsData::Volume},
    {"WM/TRACKGAIN", "REPLAYGAIN_TRACK_GAIN", &TTagsData::Gain},
    {"WM/ALBUMPEAK", "REPLAYGAIN_ALBUM_PEAK", &TTagsData::volumepeak},
    {"WM/TRACKPEAK", "REPLAYGAIN_TRACK_PEAK", &TTagsData::gainpeak},
}};

const OtherName* OtherNameOf(const QString& ours) {
  for (const OtherName& other : kOtherNames)
    if (ours.compare(QLatin1String(other.ours), Qt::CaseInsensitive) == 0) return &other;
  return nullptr;
}

// Whether a stored attribute holds a value the fields are read from. The
// stream values the header implies are no stored attributes.
bool IsFieldAttribute(const QString& name) {
  const QString upper = name.toUpper();
  if (upper == u"WM/PICTURE" || upper == u"DURATION" || upper == u"FILESIZE" || upper == u"BITRATE" ||
      upper == u"ISVBR")
    return true;
  for (const ReadField& read : kReadFields)
    if (upper == QLatin1String(read.name)) return true;
  for (const OtherName& other : kOtherNames)
    if (upper == QLatin1String(other.theirs)) return true;
  return false;
}

// Deletes every value of the attribute, last first so the earlier indices stay valid.
bool DeleteAll(MetadataEditor& editor, const QString& name) {
  bool ok = true;
  const QList<int> indices = editor.attributeIndices(kFileStream, name);
  for (qsizetype i = indices.size() - 1; i >= 0; --i) ok = editor.deleteAttribute(kFileStream, indices[i]) && ok;
  return ok;
}

// Attributes whose "0" (or, for the compilation, "False") means no value: they
// are neither kept nor added with it, so saving twice gives the same file.
bool MeansNone(const QString& name, const QString& value) {
  static const QSet<QString> zeroIsNone = {"WM/PROVIDERRATING", "WM/BEATSPERMINUTE", "WM/ALBUMGAIN",     "WM/TRACKGAIN",
                                           "WM/ALBUMPEAK",      "WM/TRACKPEAK",      "WM/USERPLAYCOUNT", "USERRATING"};
  const QString upper = name.toUpper();
  if (value == u"0" && zeroIsNone.contains(upper)) return true;
  return upper == u"WM/COMPILATION" && value == u"False";
}

QString UserRatingText(const TTagsData& data) {
  const QString album = core::Trim(data.AlbumRating);
  if (album.isEmpty() || album == u"0") return data.Rating;
  return data.Rating + u'/' + album;
}

}  // namespace

bool TWMATagEditor::LoadFromFile(const QString& FileName) {
  lastError_.clear();
  TagsData = TTagsData();
  MetadataEditor editor;
  const bool opened = editor.open(core::EncodeFileName(FileName), core::ShownFileName(FileName));
  Format = editor.streamFormat();
  if (!opened) {
    lastError_ = editor.errorText();
    return false;
  }
  QSet<QString> seen;
  std::array<QString, kOtherNames.size()> otherValues;
  std::uint64_t duration100ns = 0;
  const int count = std::min(editor.attributeCount(kFileStream), kMaxAttributes);
  for (int i = 0; i < count; ++i) {
    QString name;
    AttributeValue value;
    if (!editor.attributeByIndex(kFileStream, i, name, value)) continue;
    const QString upper = name.toUpper();
    switch (value.type) {
      case AttributeType::Bool:
        if (upper == u"ISVBR") TagsData.VBR = value.text == u"1";
        break;
      case AttributeType::DWord:
        if (upper == u"BITRATE") TagsData.BitRate = value.text.toUInt();
        break;
      case AttributeType::QWord:
        if (upper == u"FILESIZE") TagsData.FileSize = static_cast<std::uint32_t>(value.text.toULongLong());
        if (upper == u"DURATION") duration100ns = value.text.toULongLong();
        break;
      default:
        break;
    }
    if (value.type == AttributeType::Binary || value.type == AttributeType::Guid) continue;
    // Numbers and flags count as their decimal text. A name with several
    // values gives its first, the one a save changes.
    if (seen.contains(upper)) continue;
    for (std::size_t k = 0; k < kOtherNames.size(); ++k)
      if (upper == QLatin1String(kOtherNames[k].theirs) && otherValues[k].isEmpty()) otherValues[k] = value.text;
    for (const ReadField& read : kReadFields) {
      if (upper != QLatin1String(read.name)) continue;
      seen.insert(upper);
      if (read.field != nullptr) {
        TagsData.*read.field = value.text;
      } else {
        TagsData.Rating = core::TwoDigitNumber(value.text);
        TagsData.AlbumRating = core::TwoDigitTotal(value.text);
      }
      if (upper == u"WM/URL") TagsData.HasLinks = true;
      if (upper == u"WM/LYRICS") TagsData.HasLyrics = true;
      break;
    }
  }
  for (std::size_t k = 0; k < kOtherNames.size(); ++k)
    if (TagsData.*kOtherNames[k].field == QString()) TagsData.*kOtherNames[k].field = otherValues[k];
  // The real play time when the file tells it, else the estimate from size and bit rate.
  if (duration100ns > 0) {
    TagsData.Duration = static_cast<std::uint32_t>(duration100ns / 10000);
  } else if (TagsData.FileSize > 0 && TagsData.BitRate >= 1000) {
    TagsData.Duration = static_cast<std::uint32_t>(
        core::RoundHalfEven(static_cast<double>(TagsData.FileSize) * 8.0 / (TagsData.BitRate / 1000)));
  }
  editor.close();
  return true;
}

bool TWMATagEditor::SaveToFile(const QString& FileName) {
  lastError_.clear();
  MetadataEditor editor;
  if (!editor.open(core::EncodeFileName(FileName), core::ShownFileName(FileName))) {
    lastError_ = editor.errorText();
    return false;
  }
  bool ok = true;
  if (RemovePictures) ok = DeleteAll(editor, QStringLiteral("WM/Picture")) && ok;
  if (RemoveOthers) {
    QStringList others;
    for (int i = 0; i < editor.attributeCount(kFileStream); ++i) {
      QString name;
      AttributeValue value;
      if (editor.attributeByIndex(kFileStream, i, name, value) && !IsFieldAttribute(name) &&
          !others.contains(name, Qt::CaseInsensitive))
        others.append(name);
    }
    for (const QString& name : others) ok = DeleteAll(editor, name) && ok;
  }
  for (const WriteField& write : kWriteFields) {
    QString name = QString::fromLatin1(write.name);
    const QString value = write.field != nullptr ? TagsData.*write.field : UserRatingText(TagsData);
    const bool none = core::Trim(value).isEmpty() || MeansNone(name, value);
    QList<int> indices = editor.attributeIndices(kFileStream, name);
    const OtherName* other = OtherNameOf(name);
    if (other != nullptr) {
      // A gain or peak stands under one name only: the file's own when it has no value under ours.
      const QString theirs = QString::fromLatin1(other->theirs);
      const QList<int> theirIndices = editor.attributeIndices(kFileStream, theirs);
      if (indices.isEmpty() && !theirIndices.isEmpty()) {
        name = theirs;
        indices = theirIndices;
      } else if (!theirIndices.isEmpty() && none) {
        ok = DeleteAll(editor, theirs) && ok;
        indices = editor.attributeIndices(kFileStream, name);
      }
    }
    if (!indices.isEmpty() && none) {
      // A cleared value goes with every value stored under its name.
      ok = DeleteAll(editor, name) && ok;
    } else if (!indices.isEmpty()) {
      // A gain that reads as the one stored keeps the stored text ("+1.50 dB").
      QString stored;
      AttributeValue current;
      const bool sameGain = other != nullptr &&
                            (write.field == &TTagsData::Volume || write.field == &TTagsData::Gain) &&
                            editor.attributeByIndex(kFileStream, indices.first(), stored, current) &&
                            core::ParseReplayGain(current.text) == core::ParseReplayGain(value);
      if (!sameGain) ok = editor.modifyAttribute(kFileStream, indices.first(), value) && ok;
    } else if (!none) {
      ok = editor.addAttribute(kFileStream, name, AttributeType::String, value) && ok;
    }
  }
  // A save that changes no value leaves the file alone, every byte of it.
  if (!editor.hasChanges()) {
    if (!ok) lastError_ = QStringLiteral("Some attributes of %1 could not be changed").arg(FileName);
    editor.close();
    return ok;
  }
  QString error;
  const bool flushed = EditThroughCopy(
      FileName, Container::Asf,
      [&](const QString& copy) {
        if (editor.flushNative(core::EncodeFileName(copy))) return true;
        error = editor.errorText();
        return false;
      },
      error);
  if (!flushed) {
    lastError_ = error;
    ok = false;
  } else if (!ok) {
    lastError_ = QStringLiteral("Some attributes of %1 could not be changed").arg(core::ShownFileName(FileName));
  }
  editor.close();
  return ok;
}

}  // namespace media::tags
