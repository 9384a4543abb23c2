#include "ui/operations/tag_editor/renumber_songs.h"

namespace ui::tag_editor {

void RenumberSong(const RenumberChoice& choice, int position, int selectedSongCount, core::TTAGRec& record) {
  Q_UNUSED(choice);
  Q_UNUSED(position);
  Q_UNUSED(selectedSongCount);
  Q_UNUSED(record);
}

QString ReplaceCount(const QString& titleTemplate, int position) {
  Q_UNUSED(position);
  return titleTemplate;
}

}  // namespace ui::tag_editor
