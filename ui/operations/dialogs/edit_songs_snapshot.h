#pragma once
// Reading the tag editor and the file-name dialog back into the plain values
// the apply step works on (ui/operations/tag_editor/edited_tags.h).

#include "ui/operations/tag_editor/edited_tags.h"

namespace ui {

class TEditSongs1;
class TEditFilename1;

// Every value control of the editor: its text (or rating index, or check
// state), its modified mark, whether it is enabled and whether the layout
// shows it (also while the editor itself is hidden); the "Other TAGs" rows,
// the mode and the two options.
tag_editor::EditorSnapshot TakeEditorSnapshot(const TEditSongs1& editor);

// The file-name dialog's choice for the song at Position (0-based) of a
// selection of SelectedSongCount songs; inPlay is set.
tag_editor::FileNameChoice TakeFileNameChoice(const TEditFilename1& dialog, int position, int selectedSongCount);

}  // namespace ui
