/*
 * Builds the record a tag edit writes for one song: a copy of the file's own record is overlaid
 * field by field from the editor snapshot, driven by the kRules table that ties each editor field
 * to its kind and record member. For each rule, Eligible decides whether the control may be taken
 * at all, and TakeValue puts its value in and reports whether it differed. Then the file-name
 * dialog's choice and the strip settings act on the record, and a comparison with the file's
 * record decides whether anything must be written. MergeAlbumRow later folds such a record back
 * into its album row.
 */
#include "ui/operations/tag_editor/edited_tags.h"

#include "core/value_helpers.h"
#include "ui/operations/tag_editor/tag_from_filename.h"

namespace ui::tag_editor {

namespace {

using core::TTAGRec;

// Filled into an empty album artist when the file-name dialog's various-artists box is checked.
const QString kVariousArtists = QStringLiteral("Various Artists");
// Shown in an album row whose songs differ; it is also a placeholder, so it is never taken into a
// song.
const QString kDiffers = QStringLiteral("<..>");

// Decides how TakeValue compares and stores a field, and whether HoldsValue can see a value in it
// at all.
enum class Kind {
  Text,    // a text field of the record
  Number,  // disc, discs, track, tracks: shown as two digits
  Memo,    // comment and lyrics: line breaks as the memo keeps them
  Rating,
  Check,
  Rows,  // "Other TAGs"
};

struct FieldRule {
  EditorField field;
  Kind kind;
  // Null for the kinds that keep no single text; TakeValue dereferences it only for Text, Number
  // and Memo.
  QString TTAGRec::*text;  // the record's text, for Text, Number and Memo
  bool songLevel;          // the editor showed one song's value: in Fill taken only when marked
  bool properCase;         // EditorProperCase applies when taken
};

// One rule for each of the 24 EditorFields, walked in this order; a field left out of this table
// would never be taken from the editor.
const FieldRule kRules[] = {
    {EditorField::Album, Kind::Text, &TTAGRec::album, false, true},
    {EditorField::AlbumArtist, Kind::Text, &TTAGRec::albumartist, false, true},
    {EditorField::Title, Kind::Text, &TTAGRec::title, true, true},
    {EditorField::Artist, Kind::Text, &TTAGRec::artist, false, true},
    {EditorField::Genre, Kind::Text, &TTAGRec::genre, false, true},
    {EditorField::Year, Kind::Text, &TTAGRec::year, false, false},
    {EditorField::Released, Kind::Text, &TTAGRec::released, false, false},
    {EditorField::Group, Kind::Text, &TTAGRec::group, false, true},
    {EditorField::Mood, Kind::Text, &TTAGRec::mood, false, true},
    {EditorField::Performer, Kind::Text, &TTAGRec::performer, false, false},
    {EditorField::Conductor, Kind::Text, &TTAGRec::conductor, false, false},
    {EditorField::Composer, Kind::Text, &TTAGRec::composer, false, false},
    {EditorField::Disc, Kind::Number, &TTAGRec::disc, false, false},
    {EditorField::Discs, Kind::Number, &TTAGRec::discs, false, false},
    {EditorField::Track, Kind::Number, &TTAGRec::track, true, false},
    {EditorField::Tracks, Kind::Number, &TTAGRec::tracks, false, false},
    {EditorField::SongRating, Kind::Rating, nullptr, true, false},
    {EditorField::AlbumRating, Kind::Rating, nullptr, false, false},
    {EditorField::Comment, Kind::Memo, &TTAGRec::comment, true, false},
    {EditorField::Lyrics, Kind::Memo, &TTAGRec::lyrics, true, false},
    {EditorField::OtherTags, Kind::Rows, nullptr, true, false},
    {EditorField::HasArchive, Kind::Check, nullptr, true, false},
    {EditorField::HasArt, Kind::Check, nullptr, true, false},
    {EditorField::HasLyrics, Kind::Check, nullptr, true, false},
};

// Line breaks as a memo control keeps them, so a text read back from it
// compares equal to the record's text it was shown.
QString MemoText(const QString& text) {
  QString out = text;
  // "\r\n" goes first so a Windows break becomes one "\n", not two; only then is a lone "\r"
  // turned into "\n".
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}

// The number of lines a text list makes of Text: a break at the very end
// starts no line of its own.
int LineCount(const QString& text) {
  // "a\nb" has one break and gives 2; "a\nb\n" has two breaks but ends on one, also 2; "a\r\nb" is
  // normalised first and gives 2.
  if (text.isEmpty()) return 0;
  const QString lines = MemoText(text);
  const int breaks = static_cast<int>(lines.count(u'\n'));
  return lines.endsWith(u'\n') ? breaks : breaks + 1;
}

// Whether the control says anything about the field at all.
bool HoldsValue(const FieldRule& rule, const EditorFieldState& state) {
  switch (rule.kind) {
    case Kind::Rating:
      // Index 0 is "none", so a rating says something only from 1 up.
      return state.index > 0;
    case Kind::Check:
    case Kind::Rows:
      return false;  // a check box or a list has no "value" to fill with
    default:
      // Text, Number and Memo: a real value that is not one of the texts shown for differing
      // songs.
      return core::HasValue(state.text) && !IsPlaceholderText(state.text);
  }
}

bool Eligible(const FieldRule& rule, const EditorFieldState& state, ApplyMode mode, bool multi) {
  if (!state.enabled) return false;
  if (rule.kind == Kind::Text || rule.kind == Kind::Number || rule.kind == Kind::Memo) {
    // A placeholder blocks the field even when its mark is set, so "<..>" or "--" is never written
    // into a song.
    if (IsPlaceholderText(state.text)) return false;
  }
  if (rule.field == EditorField::AlbumArtist && !state.visible) return false;
  // With several songs of the album selected, one track number would land on every song, so it is
  // taken only in Fill.
  if (rule.field == EditorField::Track && multi && mode != ApplyMode::Fill) return false;
  if (state.marked) return true;
  // Unmarked fields are taken only in Fill, only at album level and only when they hold a value.
  return mode == ApplyMode::Fill && !rule.songLevel && HoldsValue(rule, state);
}

// Puts the editor's value into New; false when it equals the song's own
// value as the editor shows it, and the song keeps that value untouched.
bool TakeValue(const FieldRule& rule, const EditorSnapshot& editor, const EditorFieldState& state, TTAGRec& New,
               EditedTags& result) {
  switch (rule.kind) {
    case Kind::Text: {
      QString& value = New.*rule.text;
      // Compared before proper case, so an unchanged text keeps the record's own spelling even
      // with proper case on.
      if (state.text == value) return false;
      value = rule.properCase ? EditorProperCase(state.text, editor.useProperCase) : state.text;
      return true;
    }
    case Kind::Number: {
      QString& value = New.*rule.text;
      // The control shows the record's number through TwoDigitNumber, so a text equal to either
      // spelling counts as unchanged and the record keeps its own.
      if (state.text == value || state.text == core::TwoDigitNumber(value)) return false;
      value = state.text;
      return true;
    }
    case Kind::Memo: {
      QString& value = New.*rule.text;
      // Compared with line breaks normalised, but the editor's text is stored as it stands.
      if (MemoText(state.text) == MemoText(value)) return false;
      value = state.text;
      return true;
    }
    case Kind::Rating:
      if (rule.field == EditorField::AlbumRating) {
        if (state.index == New.albumrating) return false;
        New.albumrating = state.index;
      } else {
        if (state.index == New.songrating) return false;
        New.rating = state.index;
      }
      // The song's own rating wins; with rating 0 and album rating 4, songrating becomes 4.
      New.songrating = New.rating != 0 ? New.rating : New.albumrating;
      return true;
    case Kind::Rows:
      if (editor.otherTagRows == New.extratags) return false;
      New.extratags = editor.otherTagRows;
      return true;
    case Kind::Check:
      // The two "TAG has" boxes can only be cleared: clearing takes the lyrics or the pictures away.
      if (rule.field == EditorField::HasArchive) {
        if (state.checked == New.hasarchive) return false;
        New.hasarchive = state.checked;  // the file system keeps no archive bit: nothing on disk changes
        return true;
      }
      // A checked art or lyrics box never adds anything; only clearing it acts.
      if (state.checked) return false;
      if (rule.field == EditorField::HasLyrics) {
        // Nothing to remove: no change, so the field is not counted as taken.
        if (!New.haslyrics && New.lyrics.isEmpty()) return false;
        New.lyrics.clear();
        New.haslyrics = false;
      } else {
        if (!New.hasart && New.albumart.isEmpty()) return false;
        New.albumart.clear();
        New.hasart = false;
        // The pictures must also go from the file, not only from the record.
        result.removePicture = true;
      }
      return true;
  }
  return false;
}

void ApplyFileNameChoice(const FileNameChoice& choice, TTAGRec& New) {
  if (!choice.inPlay) return;
  if (choice.renumberMode) {
    // Renumbering or the file-name template runs after the editor's values, so it overrides them.
    RenumberSong(choice.renumber, choice.position, choice.SelectedSongCount, New);
  } else {
    TagFromFileName(choice.renameTemplate, New, choice.properCase, New);
  }
  // Runs after the dialog's values, so an album artist taken from the file name is kept.
  if (choice.albumArtistCheck && !core::HasValue(New.albumartist)) New.albumartist = kVariousArtists;
}

// Whether New holds other values than the file for anything the tag writers write.
bool TagValuesDiffer(const TTAGRec& a, const TTAGRec& b) {
  // Only these texts, the ratings, the other-tag rows and the pictures count; a change to the
  // check-box flags alone makes no write needed.
  for (QString TTAGRec::*text : {&TTAGRec::title, &TTAGRec::artist, &TTAGRec::album, &TTAGRec::albumartist,
                                 &TTAGRec::year, &TTAGRec::genre, &TTAGRec::group, &TTAGRec::mood, &TTAGRec::track,
                                 &TTAGRec::tracks, &TTAGRec::disc, &TTAGRec::discs, &TTAGRec::comment, &TTAGRec::lyrics,
                                 &TTAGRec::conductor, &TTAGRec::composer, &TTAGRec::performer, &TTAGRec::released}) {
    if (a.*text != b.*text) return true;
  }
  return a.rating != b.rating || a.albumrating != b.albumrating || a.extratags != b.extratags ||
         a.albumart != b.albumart;
}

}  // namespace

bool IsPlaceholderText(const QString& text) {
  static const QString kPlaceholders[] = {
      QStringLiteral("<<< multiple albums selected! >>>"),
      QStringLiteral("<<< multiple artists selected! >>>"),
      QStringLiteral("<<< multiple songs selected! >>>"),
      QStringLiteral("--"),
      kDiffers,
  };
  // Trimmed, so " -- " counts as "--".
  const QString trimmed = text.trimmed();
  for (const QString& placeholder : kPlaceholders) {
    if (trimmed == placeholder) return true;
  }
  return false;
}

QString EditorProperCase(const QString& text, bool useProperCase) {
  return useProperCase ? core::ProperCaseName(text) : text;
}

QString TemplateValueText(const QString& text, bool useProperCase) {
  // Replaces on a copy; "my_song" becomes "my song" before proper case.
  return EditorProperCase(QString(text).replace(u'_', u' '), useProperCase);
}

QString AlbumRowArtist(const TTAGRec& record) {
  return record.albumartist.isEmpty() ? record.artist : record.albumartist;
}

EditedTags BuildEditedTags(const EditorSnapshot& editor, ApplyMode mode, bool multi, const FileNameChoice& fileName,
                           const TagStripSettings& strips, const TTAGRec& fileRecord) {
  EditedTags result;
  TTAGRec& New = result.New;
  // Starting from the file's record keeps every value no rule takes.
  New = fileRecord;

  for (const FieldRule& rule : kRules) {
    const EditorFieldState& state = editor[rule.field];
    if (!Eligible(rule, state, mode, multi)) continue;
    // Marked fields are counted as changed even when their value equals the file's and TakeValue
    // takes nothing.
    if (state.marked) result.changed.insert(rule.field);
    if (TakeValue(rule, editor, state, New, result)) result.taken.insert(rule.field);
  }

  ApplyFileNameChoice(fileName, New);

  if (!strips.showPerformer) New.performer.clear();
  if (!strips.showConductor) New.conductor.clear();
  if (!strips.showComposer) New.composer.clear();
  // Also clears the flag, so the record does not claim lyrics it no longer has.
  if (strips.removeLyrics) {
    New.lyrics.clear();
    New.haslyrics = false;
  }
  // A one-line comment such as "ripped" is emptied, "a\nb" is kept, and a comment the user marked
  // is left alone.
  if (editor.clearOneLineComment && !result.changed.contains(EditorField::Comment) && LineCount(New.comment) < 2)
    New.comment.clear();
  result.removeUnused = strips.removeOtherTags;
  // Keeps a removal TakeValue already asked for when the box was cleared.
  result.removePicture = result.removePicture || strips.removeAlbumArt;
  // Removals always need a write; otherwise only a value differing from the file's does.
  result.writeNeeded = result.removePicture || result.removeUnused || TagValuesDiffer(New, fileRecord);
  return result;
}

AlbumRowValues MergeAlbumRow(const AlbumRowValues& row, const TTAGRec& New, const EditorFieldSet& changed,
                             const QString& newKey) {
  AlbumRowValues merged = row;
  const struct {
    QString AlbumRowValues::*album;
    const QString TTAGRec::*song;
    EditorField field;
  } kMerged[] = {
      {&AlbumRowValues::genre, &TTAGRec::genre, EditorField::Genre},
      {&AlbumRowValues::mood, &TTAGRec::mood, EditorField::Mood},
      {&AlbumRowValues::groups, &TTAGRec::group, EditorField::Group},
      {&AlbumRowValues::years, &TTAGRec::year, EditorField::Year},
      {&AlbumRowValues::conductor, &TTAGRec::conductor, EditorField::Conductor},
      {&AlbumRowValues::composer, &TTAGRec::composer, EditorField::Composer},
      {&AlbumRowValues::performer, &TTAGRec::performer, EditorField::Performer},
      {&AlbumRowValues::released, &TTAGRec::released, EditorField::Released},
  };
  for (const auto& m : kMerged) {
    QString& albumValue = merged.*m.album;
    const QString& songValue = New.*m.song;
    // Row "Rock" with song "rock" stays "Rock"; with song "Jazz" it becomes "<..>" and then stays
    // so; an empty or kNoValue song value, a changed field or an empty row takes the song's value.
    if (songValue.isEmpty() || songValue == core::kNoValue || changed.contains(m.field) || albumValue.isEmpty())
      albumValue = songValue;
    else if (albumValue != kDiffers && albumValue.compare(songValue, Qt::CaseInsensitive) != 0)
      albumValue = kDiffers;
  }
  // Unlike the merged fields, these five always follow the song just written.
  merged.artist = AlbumRowArtist(New);
  merged.rating = New.albumrating;
  merged.albumindex = newKey;
  merged.album = New.album;
  merged.discs = New.discs;
  return merged;
}

}  // namespace ui::tag_editor
