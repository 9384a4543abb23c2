#pragma once
// The song-record fields each tag kind holds, in both directions: a kind's
// values as a record (for merging), and a record put into a kind (for writing).

#include "core/tag_record.h"
#include "media/tags/ape/ape_tag.h"
#include "media/tags/vorbis/flac_file.h"
#include "media/tags/id3v1.h"
#include "media/tags/id3v2/id3v2.h"
#include "media/tags/vorbis/ogg_vorbis.h"

namespace media::tags {

// The write options the tag kinds receive.
struct KindWriteOptions {
  bool SavePlay = false;
  bool RemovePICT = false;
  bool RemoveUnUsed = false;
  bool ForceRewrite = false;
  bool SaveExtraTags = false;
  int VersionNumber = 0;
};

core::TTAGRec FieldsOf(TID3v2& tag);
core::TTAGRec FieldsOf(const TAPETag& tag);
core::TTAGRec FieldsOf(const TID3v1& tag);
core::TTAGRec FieldsOf(const TFLACfile& flac);
core::TTAGRec FieldsOf(const TOggVorbis& ogg);

// Fills what Into still lacks from From: texts that are empty or "-", ratings
// and play count of 0, replay gains of 9999, flags that are false, and the
// extra items when there are none; `tag` only while it is still "----".
void MergeFields(core::TTAGRec& into, const core::TTAGRec& from, const QString& tagText);
// Overwrites every field a tag kind holds (flags and extra items included).
void CopyFields(core::TTAGRec& into, const core::TTAGRec& from);

void PutFields(const core::TTAGRec& rec, const KindWriteOptions& options, TID3v2& tag);
void PutFields(const core::TTAGRec& rec, const KindWriteOptions& options, TAPETag& tag);
void PutFields(const core::TTAGRec& rec, TID3v1& tag);
void PutFields(const core::TTAGRec& rec, const KindWriteOptions& options, TFLACfile& flac);
void PutFields(const core::TTAGRec& rec, const KindWriteOptions& options, TOggVorbis& ogg);

}  // namespace media::tags
