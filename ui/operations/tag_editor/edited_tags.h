#pragma once
// The step between the tag editors and the file: what the editors hold,
// read into plain values, and the song record written from it. It decides
// which fields an edit takes, so a save changes only those fields and what
// the user's strip settings name; every other value of the song stays.
//
// Qt Core only: the dialogs fill the snapshot (edit_songs_snapshot.h), the
// main window writes the record and keeps the album and song rows in step.

#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstddef>

#include "core/tag_record.h"
#include "ui/operations/tag_editor/renumber_songs.h"

namespace ui::tag_editor {

// ---- what the editor holds --------------------------------------------------------

// The value controls of the tag editor, one per field.
enum class EditorField : int {
  Album,
  AlbumArtist,
  Title,
  Artist,
  Genre,
  Year,
  Released,
  Group,
  Mood,
  Performer,
  Conductor,
  Composer,
  Disc,
  Discs,
  Track,
  Tracks,
  SongRating,
  AlbumRating,
  Comment,
  Lyrics,
  OtherTags,
  HasArchive,
  HasArt,
  HasLyrics,
};
inline constexpr std::size_t kEditorFieldCount = static_cast<std::size_t>(EditorField::HasLyrics) + 1;

// A set of editor fields.
class EditorFieldSet {
 public:
  bool contains(EditorField field) const { return bits_.test(static_cast<std::size_t>(field)); }
  void insert(EditorField field) { bits_.set(static_cast<std::size_t>(field)); }
  void remove(EditorField field) { bits_.reset(static_cast<std::size_t>(field)); }
  bool isEmpty() const { return bits_.none(); }
  bool operator==(const EditorFieldSet&) const = default;

 private:
  std::bitset<kEditorFieldCount> bits_;
};

// One control as the user left it.
struct EditorFieldState {
  QString text;          // text fields, the genre combo's text, the memos
  int index = 0;         // the two ratings: item index 0 (none) .. 5
  bool checked = false;  // the three check boxes
  bool marked = false;   // the control's modified mark
  bool enabled = true;
  bool visible = true;  // shown in the dialog's layout (also while the dialog itself is hidden)
};

struct EditorSnapshot {
  std::array<EditorFieldState, kEditorFieldCount> fields;
  // The rows of "Other TAGs", each "name|description|value" (the record's extratags lines).
  QStringList otherTagRows;
  bool singleSong = false;          // one album and one song selected
  bool variousArtists = false;      // the album-artist field is in use
  bool useProperCase = true;        // "Use propercase"
  bool clearOneLineComment = true;  // "Clear one-line comment"

  EditorFieldState& operator[](EditorField field) { return fields[static_cast<std::size_t>(field)]; }
  const EditorFieldState& operator[](EditorField field) const { return fields[static_cast<std::size_t>(field)]; }
};

// ---- the file-name dialog -----------------------------------------------------------

struct FileNameChoice {
  bool inPlay = false;            // the file-name operation runs: its dialog's choice applies
  bool renumberMode = true;       // "Renumber songs"; false: "Tag from filename"
  RenumberChoice renumber;        // its properCase is the dialog's "Use propercase"
  QString renameTemplate;         // the "Tag from filename" template
  bool properCase = true;         // the dialog's "Use propercase", for the template's values
  bool albumArtistCheck = false;  // "Album contains various artists"
  int position = 0;               // the song's 0-based position in the selection (the dialog's Tag)
  int SelectedSongCount = 1;
};

// ---- the user's strip settings ------------------------------------------------------

// The player settings that take values off every written song. The defaults
// strip nothing; the window fills them from its settings.
struct TagStripSettings {
  bool showPerformer = true;     // off: performer emptied
  bool showConductor = true;     // off: conductor emptied
  bool showComposer = true;      // off: composer emptied
  bool removeLyrics = false;     // lyrics emptied
  bool removeOtherTags = false;  // the facade's RemoveUnUsed
  bool removeAlbumArt = false;   // the facade's RemovePICT
};

// ---- the record written ----------------------------------------------------------

enum class ApplyMode : int {
  ChangedFields = 0,  // the tag editor: only the fields whose mark is set
  Fill = 1,           // the file-name operation and CDDB: also album fields holding a value
};

struct EditedTags {
  core::TTAGRec New;           // the record to write
  EditorFieldSet taken;        // fields taken from the editor's controls
  EditorFieldSet changed;      // of those, the ones the user changed (marked)
  bool removePicture = false;  // set the facade's RemovePICT for this song
  bool removeUnused = false;   // set the facade's RemoveUnUsed for this song
  // False when New holds the file's own values and no removal is asked for:
  // the file is left as it is, byte for byte.
  bool writeNeeded = false;
};

// New for one song: FileRecord (the song's own tags as read) overlaid with
// what the editor's controls give.
//  - ChangedFields takes each marked field; Fill also each album-level field
//    holding a value (HasValue). Song-level fields (title, track, comment,
//    song rating, lyrics, other tags, the three check boxes: what the editor
//    took from one song's record) are taken only when marked.
//  - Never taken: a placeholder ("<<< multiple albums selected! >>>",
//    "<<< multiple artists selected! >>>", "<<< multiple songs selected! >>>",
//    "--", "<..>"), a disabled control, a hidden album-artist field
//    (single-artist mode), and with Multi (the walked album has several
//    selected songs) the track number outside Fill.
//  - Then, with the file-name dialog in play: renumbering and the title
//    template, or the fields of the file name; "Various Artists" for an empty
//    album artist when "Album contains various artists" is checked.
//  - Then the strips: the Show and Remove settings; with "Clear one-line
//    comment" a comment of fewer than two lines is emptied unless the comment
//    was taken; "TAG has lyrics" cleared empties the lyrics, "TAG has albumart"
//    cleared removes the pictures. "FILE has archive bit" changes nothing on disk.
//  - Last, EditorProperCase on the taken ones of album artist, artist, album,
//    title, genre, group and mood; other values keep their case ("AC/DC").
EditedTags BuildEditedTags(const EditorSnapshot& editor, ApplyMode mode, bool multi, const FileNameChoice& fileName,
                           const TagStripSettings& strips, const core::TTAGRec& fileRecord);

// ProperCaseName of Text when UseProperCase, else Text.
QString EditorProperCase(const QString& text, bool useProperCase);
// Text with every "_" turned into a blank, then EditorProperCase.
QString TemplateValueText(const QString& text, bool useProperCase);

// True for the texts the editors show in place of differing values.
bool IsPlaceholderText(const QString& text);

// The album artist the album row shows: New's album artist, or its artist when that is empty.
QString AlbumRowArtist(const core::TTAGRec& record);

// ---- the album row of an unchanged album key ------------------------------------------

// The values of an album row that an edit of one of its songs updates.
struct AlbumRowValues {
  QString genre, mood, groups, years, conductor, composer, performer, released;
  QString artist;
  int rating = 0;
  QString albumindex, album, discs;
};

// The album row after one of its songs was written as New (its key unchanged,
// NewKey). Each of genre, mood, groups, years, conductor, composer, performer
// and released takes New's value when that is empty or "-", when the editor's
// field for it is in Changed, or when the row's value is empty; otherwise it
// becomes "<..>" unless it already is or equals New's value ignoring case.
// Artist, rating, albumindex, album and discs take New's album artist (or
// artist), album rating, NewKey, album and discs.
AlbumRowValues MergeAlbumRow(const AlbumRowValues& row, const core::TTAGRec& New, const EditorFieldSet& changed,
                             const QString& newKey);

}  // namespace ui::tag_editor
