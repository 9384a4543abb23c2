#include "ui/operations/tag_editor/tag_from_filename.h"

#include "core/value_helpers.h"

namespace ui::tag_editor {

void TagFromFileName(const QString& pattern, const core::TTAGRec& source, bool properCase, core::TTAGRec& record) {
  Q_UNUSED(pattern);
  Q_UNUSED(properCase);
  record = source;
}

bool HasAlbumArtist(const core::TTAGRec& record) { return core::HasValue(record.albumartist); }

}  // namespace ui::tag_editor
