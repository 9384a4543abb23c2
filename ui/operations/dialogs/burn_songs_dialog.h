#pragma once
// "Burn songs to disc": the songs to burn with each one's progress, the
// drive and the write speed, and the burn. The dialog lives for the whole
// run once a burn command made it: each showing adds the songs of the
// caller's list (SelectedSongs) to what it holds, "Add more..." (1) keeps
// everything for the next songs, "Cancel" (2) and the end of a burn ask the
// caller to clear it (ClearBurnList).
//
// Songs the burner does not take as they are are decoded to WAV files in the
// temp folder first; a song that cannot be decoded or added, or whose file
// is gone, is left out and named once the adding ends. Escape cancels the
// dialog (during the adding once the song being added is in); during the
// burn it asks first, since a stopped burn may leave the disc unusable.
// While the disc is prepared and written the dialog says so above its
// progress bar (no box to answer); the burn's end is told in a box.

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/operations/dialogs/operation_dialog.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace platform::burn {
class AudioBurner;
class DriveList;
}  // namespace platform::burn
namespace platform::ini {
class IniFile;
}

namespace ui {

// True once a burn dialog's creation listed a drive; never set back.
extern bool BurnerFound;

class TBurnSongs1 : public OperationDialog {
 public:
  // The list's columns: name, progress, and the hidden size and track number.
  static constexpr int NameColumn = 0;
  static constexpr int ProgressColumn = 1;
  static constexpr int SizeColumn = 2;
  static constexpr int TrackColumn = 3;

  // Settings: the "burner settings" section of the settings file (may be null).
  explicit TBurnSongs1(platform::ini::IniFile* settings, QWidget* parent = nullptr);
  ~TBurnSongs1() override;

  std::unique_ptr<platform::burn::AudioBurner> FAudioBurner;  // null without a burner
  std::unique_ptr<platform::burn::DriveList> FStarBurn;       // the drives; null without a burner
  std::int64_t TotalCount = 0;                                // bytes of the listed files
  int TotalTime = 0;                                          // seconds of the listed tracks
  // The songs the next showing adds (the selection walk's list); a song
  // decoded for the burn gets its WAV file's name in its place.
  QStringList* SelectedSongs = nullptr;
  // "file: why" of each song the last adding left out.
  QStringList NotAdded;

  QComboBox* ComboBox1 = nullptr;  // drives
  QComboBox* ComboBox2 = nullptr;  // write speeds
  QLabel* DriveProblem = nullptr;  // why the chosen drive cannot burn, when it cannot
  QTreeWidget* cxTreeList1 = nullptr;
  QLabel* StatusLabel = nullptr;  // what the burn is doing (hidden before it)
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Burn"
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Add more..." (1)

  void ComboBox1Change();
  void AddSelectedSongs();
  void AddBurnRow(int index);
  // False, Why set, when Source could not be decoded whole into WavFile.
  bool DecodeToWav(const QString& wavFile, const QString& sourceFile, QString* why);
  void BurnProgress(int percent);
  void Button1Click();
  void FormResize();
  void FormClose();
  // The bar as songs are added: TotalTime against the 80 minutes of a disc,
  // the sum written on it ("36:00 of 80:00 minutes").
  void ShowTotalTime();
  // After Cancel: the totals, the burner's tracks and the list emptied, the
  // bar's maximum back at 100, and (DeleteWavs) the WAV files this dialog
  // decoded removed from the temp folder.
  void ClearBurnList(bool deleteWavs);
  // Every row's progress (0 to 100), for tests.
  int RowProgress(int row) const;

  // Asked when Escape is pressed during a burn; true stops it. Tests answer.
  std::function<bool()> ConfirmStopBurn;
  // The songs are being added (the first paint after a showing until done).
  bool Adding() const { return adding_; }
  // Ends the dialog, storing the drive and speed; a running burn is not
  // ended this way (Escape's question is asked instead).
  void done(int result) override;
  // How many showings have added their songs (tests wait for it).
  int AddingsDone() const { return addingsDone_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void EscapePressed() override;

 private:
  void FormCreate();
  void DeleteDecodedWavs();
  // While adding: an Escape a wait spent as the abort acts as Escape.
  void TakeSpentEscape();
  // "Burn" is offered while the drive can write, a song is listed and
  // nothing is being added or burnt.
  void UpdateBurnButton();

  platform::ini::IniFile* settings_;
  QStringList decodedWavs_;  // the temp WAVs this dialog made
  bool adding_ = false;
  int addingsDone_ = 0;
  bool stopAdding_ = false;
  bool cancelAfterAdding_ = false;
  bool burning_ = false;
  bool driveCanWrite_ = false;
};

}  // namespace ui
