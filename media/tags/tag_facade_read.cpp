// The facade's read step: the format table's reader, then the changes made
// for showing the song.

#include <algorithm>

#include "core/directory_lookups.h"
#include "core/path_text.h"
#include "core/value_helpers.h"
#include "media/tags/tag_facade.h"
#include "media/tags/tag_format_table.h"
#include "media/tags/tag_pump.h"

namespace media::tags {

namespace {

// Orders as QString::compare without regard to case does. While both texts
// are ASCII the units fold to lower case one by one, as that comparison folds
// them; from the first unit that is not, the rest is left to it.
bool LessNoCase(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
  const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t ca = pa[i], cb = pb[i];
    if ((ca | cb) >= 0x80) return QStringView(a).mid(i).compare(QStringView(b).mid(i), Qt::CaseInsensitive) < 0;
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

}  // namespace

void TVELQTag::ReadCurrent() {
  // The file exactly as named: names are case-sensitive and may hold any
  // character but "/". Its size and dates are taken here, on the calling
  // thread, since the readers open it here right after. A file that is found
  // lies in a folder that exists.
  const FormatEntry* format = RFFileName.isEmpty() ? nullptr : FindFormat(RFFileName);
  // A reader that takes an open file gets it from here, and the same open
  // describes the file. Where the open fails (a folder, a missing file) the
  // path is described, and the reader meets the failure itself.
  core::FileStream stream;
  const bool opened =
      format && format->readsOpenFile && stream.Open(RFFileName, core::FileStream::Mode::ReadOnly, &FFileInfo);
  if (!opened) FFileInfo = RFFileName.isEmpty() ? core::FindData{} : core::DescribeEntry(RFFileName);
  const bool found = FFileInfo.lastWriteTime.isValid();  // a missing entry has no times
  if (found && !(FFileInfo.attributes & core::kFaDirectory)) {
    ReadStep(format, opened ? &stream : nullptr);
  } else {
    FTAG = core::NewTagRec();
    FEmbeddedPictureData.clear();
    FSwap = {};
  }
  stream.Close();
  TagFacadePump();
}

void TVELQTag::ReadStep(const FormatEntry* format, core::FileStream* stream) {
  FTAG = core::NewTagRec();
  FTAG.filename = RFFileName;
  FEmbeddedPictureData.clear();
  FSwap = {};
  bool whole = true;
  if (format) {
    const AlbumKeyScheme scheme = FKeyScheme ? *FKeyScheme : AlbumKeyScheme::Current();
    FormatReadContext context{FTAG, FVersion, FFileInfo, FEmbeddedPictureData, scheme, stream};
    try {
      format->read(RFFileName, context);
    } catch (...) {
      // What the reader filled stays; the showing changes are left out.
      whole = false;
    }
  }
  if (whole) PostProcess();
  FChanged = false;
}

void TVELQTag::PostProcess() {
  core::TTAGRec& t = FTAG;
  const QString fileArtist = t.artist, fileAlbumArtist = t.albumartist;
  if (!FVersion.SHOW_Performer && core::IsEmptyValue(t.artist)) t.artist = t.performer;
  if (!FVersion.SHOW_Composer && core::IsEmptyValue(t.albumartist) && core::HasValue(t.composer)) {
    t.albumartist = t.artist;
    t.artist = t.composer;
  } else if (!FVersion.SHOW_Conductor && core::IsEmptyValue(t.albumartist) && core::HasValue(t.conductor)) {
    t.albumartist = t.artist;
    t.artist = t.conductor;
  }
  if (t.artist != fileArtist || t.albumartist != fileAlbumArtist)
    FSwap = {true, fileArtist, fileAlbumArtist, t.artist, t.albumartist};
  if (t.extratags.size() != 1) std::stable_sort(t.extratags.begin(), t.extratags.end(), LessNoCase);
  t.songrating = t.rating != 0 ? t.rating : t.albumrating;
  t.directory = core::ExtractCleanPath(RFFileName);
  for (auto field : {&core::TTAGRec::tracks, &core::TTAGRec::track, &core::TTAGRec::discs, &core::TTAGRec::disc})
    if ((t.*field).isEmpty()) t.*field = core::kNoValue;
}

}  // namespace media::tags
