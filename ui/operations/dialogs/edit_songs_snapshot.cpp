/*
 * Copies the tag editor's and the file-name dialog's widget values into plain value structs for
 * the apply step. Each helper below starts from ControlState, which holds the mark, the enabled
 * state and the visibility, and then adds the one value its widget type holds. TakeEditorSnapshot
 * calls one helper per field, flattens the "Other TAGs" rows and records the mode and the options.
 * TakeFileNameChoice copies the dialog's choices together with the song's position and the
 * selection size. Both only read through const references, so they can run at any time after the
 * editor is filled.
 */
#include "ui/operations/dialogs/edit_songs_snapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/field_marks.h"

namespace ui {

namespace {

using tag_editor::EditorField;
using tag_editor::EditorFieldState;

// The widget's own state: a control counts as shown when the layout has not
// hidden it, whether or not the dialog itself is on screen.
EditorFieldState ControlState(const QWidget* control) {
  EditorFieldState state;
  state.marked = field_marks::IsModified(control);
  state.enabled = control->isEnabled();
  // isVisible would be false for every control while the dialog is off screen, but isHidden is
  // true only for controls that were explicitly hidden. This lets a snapshot of an unshown editor
  // still see which fields the layout shows.
  state.visible = !control->isHidden();
  return state;
}

EditorFieldState TextState(const QLineEdit* edit) {
  EditorFieldState state = ControlState(edit);
  state.text = edit->text();
  return state;
}

EditorFieldState MemoState(const QPlainTextEdit* memo) {
  EditorFieldState state = ControlState(memo);
  state.text = memo->toPlainText();
  return state;
}

EditorFieldState ComboTextState(const QComboBox* combo) {
  EditorFieldState state = ControlState(combo);
  state.text = combo->currentText();
  return state;
}

EditorFieldState IndexState(const QComboBox* combo) {
  EditorFieldState state = ControlState(combo);
  // When the combo has no current item its index is -1, which is stored as 0, so the snapshot
  // never carries a negative rating.
  state.index = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
  return state;
}

EditorFieldState CheckState(const QCheckBox* box) {
  EditorFieldState state = ControlState(box);
  state.checked = box->isChecked();
  return state;
}

}  // namespace

tag_editor::EditorSnapshot TakeEditorSnapshot(const TEditSongs1& editor) {
  tag_editor::EditorSnapshot s;
  s[EditorField::Album] = TextState(editor.ID3Album);
  s[EditorField::AlbumArtist] = TextState(editor.ID3AlbumArtist);
  s[EditorField::Title] = TextState(editor.ID3Title);
  s[EditorField::Artist] = TextState(editor.ID3Artist);
  s[EditorField::Genre] = ComboTextState(editor.ID3Genre);
  s[EditorField::Year] = TextState(editor.ID3Year);
  s[EditorField::Released] = TextState(editor.ID3Released);
  s[EditorField::Group] = TextState(editor.ID3Group);
  s[EditorField::Mood] = TextState(editor.ID3Mood);
  s[EditorField::Performer] = TextState(editor.ID3Performer);
  s[EditorField::Conductor] = TextState(editor.ID3Conductor);
  s[EditorField::Composer] = TextState(editor.ID3Composer);
  s[EditorField::Disc] = TextState(editor.ID3Disc);
  s[EditorField::Discs] = TextState(editor.ID3Discs);
  s[EditorField::Track] = TextState(editor.ID3Track);
  s[EditorField::Tracks] = TextState(editor.ID3Tracks);
  s[EditorField::SongRating] = IndexState(editor.ID3Rating);
  s[EditorField::AlbumRating] = IndexState(editor.ID3Albumrating);
  s[EditorField::Comment] = MemoState(editor.ID3Comment);
  s[EditorField::Lyrics] = MemoState(editor.ID3Lyrics);
  // Only the tree's mark, enabled state and visibility go here; its rows are collected into
  // otherTagRows below.
  s[EditorField::OtherTags] = ControlState(editor.ID3OtherTags);
  s[EditorField::HasArchive] = CheckState(editor.ID3HasArchive);
  s[EditorField::HasArt] = CheckState(editor.ID3HasArt);
  s[EditorField::HasLyrics] = CheckState(editor.ID3Haslyrics);

  for (int i = 0; i < editor.ID3OtherTags->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = editor.ID3OtherTags->topLevelItem(i);
    // Each row is joined back with '|' in the form FormShow split it from, always as three
    // columns. For example, a row with columns "A", "B" and "" becomes "A|B|".
    s.otherTagRows.append(item->text(0) + u'|' + item->text(1) + u'|' + item->text(2));
  }
  // Title and track are enabled exactly in single-song mode.
  s.singleSong = editor.ID3Title->isEnabled() && editor.ID3Track->isEnabled();
  s.variousArtists = editor.VariousArtists;
  s.useProperCase = editor.UsePropercase->isChecked();
  s.clearOneLineComment = editor.ClearOneLineComment->isChecked();
  return s;
}

tag_editor::FileNameChoice TakeFileNameChoice(const TEditFilename1& dialog, int position, int selectedSongCount) {
  tag_editor::FileNameChoice choice;
  // Every choice taken here has inPlay set to true.
  choice.inPlay = true;
  choice.renumberMode = dialog.CurrentMode() == TEditFilename1::kRenumber;
  choice.properCase = dialog.UsePropercase->isChecked();
  choice.renumber.renumber = dialog.CheckBox1->isChecked();
  // A combo with no current item gives -1, which becomes track index 0.
  choice.renumber.trackIndex = dialog.Track->currentIndex() < 0 ? 0 : dialog.Track->currentIndex();
  choice.renumber.retitle = dialog.CheckBox2->isChecked();
  choice.renumber.titleTemplate = dialog.Template->text();
  // The renumber part copies the dialog's proper-case option, so both parts of the choice agree on
  // it.
  choice.renumber.properCase = choice.properCase;
  choice.renameTemplate = dialog.RenameTemplate->currentText();
  choice.albumArtistCheck = dialog.AlbumArtistCheck->isChecked();
  choice.position = position;
  choice.SelectedSongCount = selectedSongCount;
  return choice;
}

}  // namespace ui
