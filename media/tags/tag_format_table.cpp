#include "media/tags/tag_format_table.h"

#include "core/date_time.h"
#include "core/path_text.h"
#include "core/value_helpers.h"

namespace media::tags {

namespace {

// Tested in this order; the first match wins.
constexpr FormatEntry kFormats[] = {
    {".aac", ReadMpegLike, WriteMpegLike, true},
    {".ape", ReadMonkey, WriteMonkey},
    {".cda", ReadCdTrack, nullptr},
    {".fla", ReadFlac, WriteFlac},
    {".flac", ReadFlac, WriteFlac},
    {".ogg", ReadOgg, WriteOgg, true},
    {".mp3", ReadMpegLike, WriteMpegLike, true},
    {".m4a", ReadMp4, WriteMp4},
    {".m4b", ReadMp4, WriteMp4},
    {".mp4", ReadMp4, WriteMp4},
    {".mpc", ReadMpegLike, WriteMpegLike},
    {".mpp", ReadMpegLike, WriteMpegLike},
    {".mp+", ReadMpegLike, WriteMpegLike},
    {".wav", ReadWav, nullptr},
    {".wma", ReadWma, WriteWma},
    {".wv", ReadWavPack, WriteWavPack},
};

}  // namespace

const FormatEntry* FindFormat(const QString& file) {
  const QString ext = core::ExtractLowerExt(file);
  if (ext.isEmpty()) return nullptr;
  for (const FormatEntry& entry : kFormats)
    if (ext == QLatin1String(entry.extension)) return &entry;
  return nullptr;
}

void MergeKinds(core::TTAGRec& rec, const TVersionTag& version, const std::array<KindSource, 3>& kinds) {
  for (const KindSource& kind : kinds) {
    if (kind.exists && version.*kind.option) {
      MergeFields(rec, kind.fields, kind.text);
      break;
    }
  }
  for (const KindSource& kind : kinds)
    if (kind.exists) MergeFields(rec, kind.fields, kind.text);
  if (!core::IsEmptyValue(rec.artist)) return;
  for (const KindSource& kind : kinds)
    if (kind.exists && kind.artistFallsBack) return void(rec.artist = kind.fields.albumartist);
}

KindSource Id3v2Kind(bool TVersionTag::*option, TID3v2& tag, const QString& text) {
  // A kind the file lacks is never merged: its fields are not gathered.
  KindSource kind{option, tag.Exists(), text, tag.Exists() ? FieldsOf(tag) : core::TTAGRec{}};
  kind.artistFallsBack = tag.ArtistIsFallback();
  if (kind.artistFallsBack) kind.fields.artist.clear();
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
