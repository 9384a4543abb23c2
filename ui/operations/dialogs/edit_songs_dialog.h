#pragma once
// The tag editor: the song and album fields of one song or of a whole
// selection, the items the record has no field for, the lyrics and a few
// options. It writes nothing itself: the step that applies the edits reads the
// controls, and their modified marks (field_marks) say which fields to write.
// The file-name operation and the CDDB result use it hidden, as the carrier of
// field values, calling FormShow themselves.

#include <QString>
#include <functional>
#include <optional>

#include "ui/operations/dialogs/edit_songs_input.h"
#include "ui/operations/dialogs/operation_dialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace platform::ini {
class IniFile;
}

namespace ui {

class TEditSongs1 : public OperationDialog {
 public:
  // Settings: the settings file that keeps "Use propercase" and "Clear
  // one-line comment"; may be null, then both start checked and are not stored.
  explicit TEditSongs1(platform::ini::IniFile* settings, QWidget* parent = nullptr);

  // Fills every control from Input and sets the start marks.
  void FormShow(const EditSongsInput& input);
  // Single-artist (false) or various-artists (true) mode.
  void SetAlbumArtist(bool visible);
  // The start marks: disc, discs and tracks marked when they hold a value,
  // the album-level fields unmarked; the rest keep their marks.
  void ResetTAGModified();

  bool VariousArtists = false;  // set by the caller before FormShow
  // "Get lyrics": the lyrics dialog; a text with a value replaces ID3Lyrics.
  // Unset, the button stays hidden.
  std::function<std::optional<QString>()> GetLyrics;

  // Page "Main TAGs".
  QLineEdit* ID3Album = nullptr;
  QLineEdit* ID3AlbumArtist = nullptr;
  QLineEdit* ID3Title = nullptr;
  QLineEdit* ID3Artist = nullptr;
  QComboBox* ID3Genre = nullptr;
  QLineEdit* ID3Year = nullptr;
  QLineEdit* ID3Released = nullptr;
  QLineEdit* ID3Group = nullptr;
  QLineEdit* ID3Mood = nullptr;
  QLineEdit* ID3Performer = nullptr;
  QLineEdit* ID3Conductor = nullptr;
  QLineEdit* ID3Composer = nullptr;
  QLineEdit* ID3Disc = nullptr;
  QLineEdit* ID3Discs = nullptr;
  QLineEdit* ID3Track = nullptr;
  QLineEdit* ID3Tracks = nullptr;
  QComboBox* ID3Rating = nullptr;       // item index = song rating 0..5
  QComboBox* ID3Albumrating = nullptr;  // item index = album rating 0..5
  QPlainTextEdit* ID3Comment = nullptr;
  QCheckBox* ID3HasArchive = nullptr;
  QCheckBox* ID3HasArt = nullptr;
  QCheckBox* ID3Haslyrics = nullptr;
  // Page "Other TAGs" and "Lyrics".
  QTreeWidget* ID3OtherTags = nullptr;
  QPlainTextEdit* ID3Lyrics = nullptr;

  QTabWidget* PageControl = nullptr;
  QWidget* MainPage = nullptr;
  QWidget* OtherPage = nullptr;
  QWidget* LyricsPage = nullptr;
  QWidget* PicturesPage = nullptr;

  QPushButton* SaveButton = nullptr;       // "Save" (1)
  QPushButton* CancelButton = nullptr;     // "Cancel" (2)
  QPushButton* SettingsButton = nullptr;   // opens OptionsMenu under itself
  QPushButton* GetLyricsButton = nullptr;  // on the "Lyrics" page only
  QMenu* OptionsMenu = nullptr;
  QAction* ChangeAlbumArtist = nullptr;
  QAction* IndexWithoutDirectoryItem = nullptr;
  QAction* ClearOneLineComment = nullptr;
  QAction* UsePropercase = nullptr;

  // The labels of the rows the layout shows and hides.
  QLabel* AlbumLabel = nullptr;
  QLabel* AlbumArtistLabel = nullptr;
  QLabel* ArtistLabel = nullptr;
  QLabel* TitleLabel = nullptr;
  QLabel* GenreLabel = nullptr;
  QLabel* YearLabel = nullptr;
  QLabel* ReleasedLabel = nullptr;
  QLabel* GroupLabel = nullptr;
  QLabel* MoodLabel = nullptr;
  QLabel* PerformerLabel = nullptr;
  QLabel* ConductorLabel = nullptr;
  QLabel* ComposerLabel = nullptr;
  QLabel* DiscLabel = nullptr;
  QLabel* TrackLabel = nullptr;
  QLabel* RatingLabel = nullptr;
  QLabel* AlbumratingLabel = nullptr;
  QLabel* CommentLabel = nullptr;

  // Places the rows of "Main TAGs" for its current size and options.
  void LayoutMainPage();
  // Stores the options and the index flag, however the dialog closes.
  void done(int result) override;

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMainPage();
  void BuildOtherPages();
  void BuildButtons();
  void ToggleAlbumArtist();
  void UpdateCommentScrollBar();

  platform::ini::IniFile* settings_;
  EditSongsInput input_;
  bool laying_out_ = false;
};

}  // namespace ui
