/*
 * Edits a copy of the file and lets the copy replace it only when the edit succeeded and the copy
 * came out no more cut short than the file was.
 */
#include "media/tags/copy_edit.h"

#include "core/native_names.h"
#include "core/safe_rewrite.h"
#include "media/tags/tag_pump.h"

namespace media::tags {

bool EditThroughCopy(const QString& file, Container container, const std::function<bool(const QString& copy)>& edit,
                     QString& error) {
  core::SafeRewrite rewrite(file, QStringLiteral("~"));
  if (!rewrite.CreateCopy([] { TagFacadePump(); })) {
    error = rewrite.ErrorText();
    return false;
  }
  // A file that already ends in bytes no box holds keeps them; only more of them is a cut.
  const qint64 before = BytesPastWholeBoxes(rewrite.Stream(), container);
  // Cleared so a message the writer sets can be told from none; a failed edit with no message gets
  // the generic text.
  error.clear();
  if (!edit(rewrite.TemporaryName())) {
    if (error.isEmpty()) error = QStringLiteral("%1: the tags could not be written").arg(core::ShownFileName(file));
    return false;
  }
  TagFacadePump();
  // Only growth fails: 0 unboxed bytes before and 12 after fails, while 12 before and 12 after
  // passes.
  if (BytesPastWholeBoxes(rewrite.Stream(), container) > before) {
    error = QStringLiteral("%1: the rewritten file came out cut short (is the disk full?)").arg(core::ShownFileName(file));
    return false;
  }
  if (!rewrite.Commit([] { TagFacadePump(); })) {
    error = rewrite.ErrorText();
    return false;
  }
  return true;
}

}  // namespace media::tags
