#pragma once
// "Get CDDB data from internet": the matches a CDDB look-up found for one
// album, the disc of the chosen match (album, artist, genre, year and its
// tracks) and which tracks go to the selected songs.
//
// The caller sets MMCDDB (holding the matches of its last query) and
// FBookMarkListCount (the songs to be tagged), adds the match lines to
// MatchingAlbums with AddMatches, and runs exec(): the first match is read
// when the dialog is shown, another one whenever the user picks it. After
// "Select" (1) the ticked rows of Tracks, in order, go to the songs.

#include <QString>

#include "ui/operations/dialogs/operation_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace cddb {
class TCDDBInfo;
}

namespace ui {

class TCddbSongs1 : public OperationDialog {
 public:
  // The columns of Tracks.
  static constexpr int TrackColumn = 0;
  static constexpr int ArtistColumn = 1;
  static constexpr int TitleColumn = 2;
  static constexpr int CheckColumn = 3;

  explicit TCddbSongs1(QWidget* parent = nullptr);

  cddb::TCDDBInfo* MMCDDB = nullptr;  // the main form's client, set by the caller
  int FBookMarkListCount = 0;         // the number of songs to be tagged
  int FAlbumSize = 0;                 // the ticked tracks of the shown match
  bool FUpdating = false;             // the handlers are not re-entered meanwhile

  QComboBox* MatchingAlbums = nullptr;  // one entry per match line
  QLineEdit* ID3Album = nullptr;
  QLabel* TextEdit2 = nullptr;     // "Artist", or "Album Artist" on a various-artists disc
  QLineEdit* ID3Artist = nullptr;  // property "Tag": 1 for a various-artists disc, else 0
  QComboBox* ID3Genre = nullptr;   // the ID3v1 genre names; any text may be typed
  QLineEdit* ID3Year = nullptr;
  QTreeWidget* Tracks = nullptr;
  QLabel* ErrorLabel = nullptr;
  QPushButton* SelectButton = nullptr;  // "Select" (1)
  QPushButton* CancelButton = nullptr;  // "Cancel" (2)

  // Every match line that is not blank, trimmed, as an entry of MatchingAlbums.
  void AddMatches(const QStringList& lines);
  // The shown disc is a various-artists disc (ID3Artist's Tag).
  bool VariousArtistsDisc() const;
  // The rows of Tracks.
  int TrackRowCount() const;
  // The first match was read (or there was none) since the dialog was shown.
  bool FirstMatchShown() const { return firstShown_; }

  // Reads the chosen match and rebuilds the fields and the track list.
  void MatchingAlbumsChange();
  // Recounts the ticked tracks and shows the check column, the error line and
  // "Select" as the songs and the ticked tracks allow.
  void Checkmatching();
  // The title column takes what the track, artist and check columns and the
  // scroll bar leave; the artist column, when shown, a third.
  void TracksResize();

 protected:
  void EnterPressed() override;
  void EscapePressed() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowDisc();
  void ClearDisc();
  bool shownOnce_ = false;
  bool firstShown_ = false;
};

// The artist and the title a row of a various-artists disc shows, from the
// track's own artist and title as the disc gives them. When the first track's
// artist names no artist either ("va", "various", "various artists"), each
// title is split at "/", else "\", else "-": the first part is the title and
// the second the artist, whichever separator it was. A title without any of
// them keeps the track's own artist.
struct CddbTrackRow {
  QString artist;
  QString title;
};
CddbTrackRow VariousArtistsRow(const QString& trackArtist, const QString& trackTitle, bool splitTitles);
// "va", "various" or "various artists", ignoring case and outer blanks.
bool IsVariousArtistsName(const QString& name);

}  // namespace ui
