/*
 * Builds reset song records whose accessed and created times are now.
 */
#include "core/tag_record.h"

namespace core {

TTAGRec NewTagRec() {
  TTAGRec rec;
  rec.accessed = rec.created = Now();
  return rec;
}

void ResetTagRec(TTAGRec& rec) { rec = NewTagRec(); }

}  // namespace core
