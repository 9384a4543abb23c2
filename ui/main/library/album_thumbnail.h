#pragma once
// The picture of a new album in the grid: the first song's embedded picture,
// else the album's picture file in its folder, as a square JPEG at the grid's
// panel height. Made on the scan's worker threads.

#include <QByteArray>
#include <QString>

#include "core/tag_record.h"

namespace ui {

// Empty when there is no picture, it does not decode, or Size is not positive.
// Safe on any thread.
QByteArray MakeAlbumThumbnailJpeg(const QString& folder, const core::TTAGRec& tag, int size);

}  // namespace ui
