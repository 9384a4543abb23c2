#include "media/tags/tag_format_table.h"

#include <cstring>

#include "core/date_time.h"
#include "core/path_text.h"
#include "core/value_helpers.h"

namespace media::tags {

namespace {

// Tested in this order; the first match wins.
constexpr FormatEntry kFormats[] = {
    {".aac", ReadAac, WriteMpegLike, true},
    {".ape", ReadMonkey, WriteMonkey, false, Container::Monkey},
    {".cda", ReadCdTrack, nullptr},
    {".fla", ReadFlac, WriteFlac, true, Container::Flac},
    {".flac", ReadFlac, WriteFlac, true, Container::Flac},
    {".ogg", ReadOgg, WriteOgg, true, Container::Ogg},
    {".mp3", ReadMp3, WriteMpegLike, true},
    {".m4a", ReadMp4, WriteMp4, false, Container::Mp4},
    {".m4b", ReadMp4, WriteMp4, false, Container::Mp4},
    {".mp4", ReadMp4, WriteMp4, false, Container::Mp4},
    {".mpc", ReadMusepack, WriteMpegLike, false, Container::Musepack},
    {".mpp", ReadMusepack, WriteMpegLike, false, Container::Musepack},
    {".mp+", ReadMusepack, WriteMpegLike, false, Container::Musepack},
    {".wav", ReadWav, nullptr, false, Container::Riff},
    {".wma", ReadWma, WriteWma, false, Container::Asf},
    {".wv", ReadWavPack, WriteWavPack, false, Container::WavPack},
};

// The table's extensions are lower case and at most this long.
constexpr qsizetype kLongestExtension = 5;
constexpr bool ExtensionsFitTheLookUp() {
  for (const FormatEntry& entry : kFormats) {
    qsizetype n = 0;
    for (; entry.extension[n] != 0; ++n)
      if (entry.extension[n] >= 'A' && entry.extension[n] <= 'Z') return false;
    if (n > kLongestExtension) return false;
  }
  return true;
}
static_assert(ExtensionsFitTheLookUp());

}  // namespace

const FormatEntry* FindFormat(const QString& file) {
  // The extension of the name (from its last dot), lowered into a buffer of
  // its own. Only A..Z need lowering: no character beyond ASCII lowers to a
  // character of the table's extensions.
  const QStringView name = QStringView(file).mid(file.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0 || name.size() - dot > kLongestExtension) return nullptr;
  char ext[kLongestExtension + 1] = {};
  for (qsizetype i = dot; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80) return nullptr;
    ext[i - dot] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
  }
  for (const FormatEntry& entry : kFormats)
    if (std::strcmp(ext, entry.extension) == 0) return &entry;
  return nullptr;
}

std::optional<Container> ForeignContainer(const QString& file, const FormatEntry& format) {
  core::FileStream stream;
  if (!stream.Open(file, core::FileStream::Mode::ReadOnly)) return std::nullopt;
  const Container found = ContainerOf(stream);
  if (found == Container::Unknown || found == format.content) return std::nullopt;
  return found;
}

void MergeKinds(core::TTAGRec& rec, const TVersionTag& version, const std::array<KindSource, 3>& kinds) {
  const KindSource* preferred = nullptr;
  for (const KindSource& kind : kinds) {
    if (kind.exists && kind.fields && version.*kind.option) {
      MergeFields(rec, *kind.fields, kind.text);
      preferred = &kind;
      break;
    }
  }
  // Merging the preferred kind a second time would change nothing.
  for (const KindSource& kind : kinds)
    if (kind.exists && kind.fields && &kind != preferred) MergeFields(rec, *kind.fields, kind.text);
  if (!core::IsEmptyValue(rec.artist)) return;
  for (const KindSource& kind : kinds)
    if (kind.exists && kind.fields && kind.artistFallsBack) return void(rec.artist = kind.fields->albumartist);
}

KindSource Id3v2Kind(bool TVersionTag::*option, TID3v2& tag, const QString& text) {
  // A kind the file lacks is never merged: its fields are not gathered.
  KindSource kind{option, tag.Exists(), text, std::nullopt};
  if (!kind.exists) return kind;
  kind.fields = FieldsOf(tag);
  kind.artistFallsBack = tag.ArtistIsFallback();
  if (kind.artistFallsBack) kind.fields->artist.clear();
  return kind;
}

void CopyFileInfo(core::TTAGRec& rec, const core::FindData& info, bool withSize) {
  if (info.lastWriteTime.isValid()) rec.accessed = core::FileTimeToDate(info.lastWriteTime);
  if (info.creationTime.isValid()) rec.created = core::FileTimeToDate(info.creationTime);
  // Linux has no archive bit.
  rec.hasarchive = false;
  if (withSize) rec.filesize = info.size;
}

}  // namespace media::tags
