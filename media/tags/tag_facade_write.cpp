// The facade's write step: the record into the tag kinds the options choose,
// one retry when that fails, then a fresh read.

#include "core/file_operations.h"
#include "core/native_names.h"
#include "media/tags/tag_facade.h"
#include "media/tags/tag_pump.h"
#include "media/tags/tag_format_table.h"

namespace media::tags {

// Puts back the artist and album artist the last read had before its swaps for showing. This
// happens only while the record still names the file last read and both fields still hold the
// shown values. For example, a file with artist "A", no album artist and composer "C" shows artist
// "C" and album artist "A"; saving that record unchanged writes back "A" and an empty album
// artist. If the user edited either field, both are written as given.
void TVELQTag::UndoShownSwaps(core::TTAGRec& Value) const {
  if (!FSwap.active || Value.filename != RFFileName) return;
  if (Value.artist != FSwap.shownArtist || Value.albumartist != FSwap.shownAlbumArtist) return;
  Value.artist = FSwap.fileArtist;
  Value.albumartist = FSwap.fileAlbumArtist;
}

bool TVELQTag::WriteTAG(const core::TTAGRec& Value) {
  // Works on a copy, so the caller's record keeps the shown values.
  core::TTAGRec copy = Value;
  UndoShownSwaps(copy);
  bool written = false;
  if (core::IsRegularFilePath(RFFileName)) {
    written = WriteStep(copy);
    if (!written) written = WriteStep(copy);
  }
  // Set before the read: when the read finds no file it leaves this set, so a later SetFilename
  // with the same name reads again.
  FChanged = true;
  ReadCurrent();
  return written;
}

// Value is taken by value, so the clearing below changes only this copy; FTAG keeps the record as
// it was given.
bool TVELQTag::WriteStep(core::TTAGRec Value) {
  FTAG = Value;
  FEmbeddedPictureData.clear();
  bool written = false;
  if (core::IsRegularFilePath(RFFileName)) {
    core::TTAGRec& t = Value;
    // The kNoValue placeholders that PostProcess puts into empty number fields become empty again,
    // so a placeholder is never written as a number.
    for (auto field : {&core::TTAGRec::disc, &core::TTAGRec::discs, &core::TTAGRec::track, &core::TTAGRec::tracks})
      if (t.*field == core::kNoValue) (t.*field).clear();
    // Only after a shown-fields text was set do hidden art and lyrics force removal; the flags
    // stay set for later writes of this object.
    if (FTagVersions2Set) {
      if (!FVersion.SHOW_Art) FRemovePICT = true;
      if (!FVersion.SHOW_Lyrics) FRemoveLYRICS = true;
    }
    // With RemoveUnUsed, hidden fields are emptied so the writer drops their items.
    if (FRemoveUnUsed) {
      if (!FVersion.SHOW_BPM) t.bpm.clear();
      if (!FVersion.SHOW_Play) t.play = 0;
      if (!FVersion.SHOW_Mood) t.mood.clear();
      if (!FVersion.SHOW_Group) t.group.clear();
      if (!FVersion.SHOW_Volume) t.volume = core::kNoReplayGain;
      if (!FVersion.SHOW_Composer) t.composer.clear();
      if (!FVersion.SHOW_Released) t.released.clear();
      if (!FVersion.SHOW_Performer) t.performer.clear();
      if (!FVersion.SHOW_Conductor) t.conductor.clear();
    }
    const FormatEntry* format = FindFormat(RFFileName);
    if (format && format->write && !ForeignContainer(RFFileName, *format)) {
      const FormatWriteContext context{
          t, FVersion, {FSavePlay, FRemovePICT, FRemoveUnUsed, FForceRewrite, FSaveExtraTags, FVersionNumber}};
      // A writer that throws counts as a failed write, which lets WriteTAG retry once.
      try {
        written = format->write(RFFileName, context);
      } catch (...) {
        written = false;
      }
      if (written && !t.hasarchive) core::ClearArchiveAttribute(RFFileName);
    }
  }
  FChanged = true;
  TagFacadePump(100);
  return written;
}

}  // namespace media::tags
