#include "media/tags/wma/wma_tag_editor.h"

#include <QSet>

#include <array>
#include <cmath>

#include "core/text_helpers.h"
#include "core/value_helpers.h"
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

// Attributes whose "0" (or, for the compilation, "False") means no value: they
// are neither kept nor added with it, so saving twice gives the same file.
bool MeansNone(const QString& name, const QString& value) {
  static const QSet<QString> zeroIsNone = {"WM/PROVIDERRATING", "WM/BEATSPERMINUTE", "WM/ALBUMGAIN",
                                           "WM/TRACKGAIN",      "WM/ALBUMPEAK",      "WM/TRACKPEAK",
                                           "WM/USERPLAYCOUNT",  "USERRATING"};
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
  const bool opened = editor.open(FileName);
  Format = editor.streamFormat();
  if (!opened) {
    lastError_ = editor.errorText();
    return false;
  }
  QSet<QString> seen;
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
  if (!editor.open(FileName)) {
    lastError_ = editor.errorText();
    return false;
  }
  bool ok = true;
  for (const WriteField& write : kWriteFields) {
    const QString name = QString::fromLatin1(write.name);
    const QString value = write.field != nullptr ? TagsData.*write.field : UserRatingText(TagsData);
    const bool none = core::Trim(value).isEmpty() || MeansNone(name, value);
    const QList<int> indices = editor.attributeIndices(kFileStream, name);
    if (!indices.isEmpty() && none) {
      // A cleared value goes with every value stored under its name, last first
      // so the earlier indices stay valid.
      for (qsizetype i = indices.size() - 1; i >= 0; --i) ok = editor.deleteAttribute(kFileStream, indices[i]) && ok;
    } else if (!indices.isEmpty()) {
      ok = editor.modifyAttribute(kFileStream, indices.first(), value) && ok;
    } else if (!none) {
      ok = editor.addAttribute(kFileStream, name, AttributeType::String, value) && ok;
    }
  }
  if (!editor.flush()) {
    lastError_ = editor.errorText();
    ok = false;
  } else if (!ok) {
    lastError_ = QStringLiteral("Some attributes of %1 could not be changed").arg(FileName);
  }
  editor.close();
  return ok;
}

}  // namespace media::tags
