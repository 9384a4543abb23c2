#pragma once
// Which entries of a walk the library scan takes: audio files only, never a
// folder, a FIFO or a dangling link, and nothing inside a trash or recycle
// folder.

#include <QString>

#include "core/file_search.h"

namespace ui {

// Folder (with its trailing "/") lies in a trash or recycle folder: a
// component ".Trash" or ".Trash-<uid>", the desktop's "Trash" under
// ".local/share", or "recycler" / "$RECYCLE.BIN" (ignoring case).
bool IsRecycleFolder(const QString& folder);
// Path, described by Info, names a regular file (after following links) with
// an audio extension.
bool IsScannableAudioFile(const QString& path, const core::FileEntryInfo& info);

}  // namespace ui
