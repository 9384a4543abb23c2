#include "media/tags/tag_facade.h"

#include "core/file_operations.h"

namespace media::tags {

TVELQTag::TVELQTag() : Genre(std::make_unique<TID3v1Genre>()) {
  SetTagVersions(kDefaultTagVersions);
  // Stored, not applied: every shown flag starts off and the write step
  // forces no removal until a shown-fields text is given.
  FTagVersions2 = kDefaultTagVersions2;
  FChanged = true;
  FTAG = core::NewTagRec();
}

TVELQTag::~TVELQTag() = default;

void TVELQTag::SetTagVersions(const QString& Value) { FTagVersions = ApplyTagVersions(Value, FVersion); }

void TVELQTag::SetTagVersions2(const QString& Value) {
  FTagVersions2 = ApplyTagVersions2(Value, FVersion);
  FTagVersions2Set = true;
}

void TVELQTag::SetFilename(const QString& Value) {
  if (Value == FFileName && !FChanged) return;
  ReadFilename(Value);
}

void TVELQTag::ReadFilename(const QString& Value) {
  RFFileName = core::RelocateMissingFile(Value);
  FFileName = Value;
  ReadCurrent();
}

bool TVELQTag::SetLyrics(const QString& Lyrics) {
  FTAG.lyrics = Lyrics;
  return WriteTAG(FTAG);
}

}  // namespace media::tags
