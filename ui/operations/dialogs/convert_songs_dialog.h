#pragma once
// "Convert songs": the songs to re-encode, the encoder of the table and the
// sample rate to use, each song's progress while the conversion runs.
//
// The command fills Tracks (AddSong) and sets RunConversion, the work of
// one run in the chosen mode; "Convert" asks the mode in the options box,
// disables the choices and runs it, then the dialog closes. "Cancel" sets
// ConvertCancel: before a run it closes the dialog, during one the run
// stops after the block in hand and the dialog closes after it.

#include <QString>

#include <functional>
#include <optional>

#include "ui/operations/convert/convert_targets.h"
#include "ui/operations/dialogs/operation_dialog.h"
#include "ui/operations/encoders/encoder_table.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace platform::ini {
class IniFile;
}

namespace ui {

class TConvertSongs1 : public OperationDialog {
 public:
  // The columns of Tracks; FilenameColumn is hidden.
  static constexpr int TrackColumn = 0;
  static constexpr int ArtistColumn = 1;
  static constexpr int TitleColumn = 2;
  static constexpr int TimeColumn = 3;
  static constexpr int ProgressColumn = 4;
  static constexpr int FilenameColumn = 5;

  // Settings is the settings file; it outlives the dialog.
  explicit TConvertSongs1(platform::ini::IniFile& settings, QWidget* parent = nullptr);

  bool ConvertCancel = false;  // the user cancelled
  bool ConvertStart = false;   // a run began
  QString ConvertDirectory;    // the copy folder of the run (then the last target's folder)
  bool IsVarious = false;      // the artist column is shown

  QTreeWidget* Tracks = nullptr;
  QComboBox* Encoder = nullptr;     // the encoder table's names; item data: the row's index
  QComboBox* Samplerate = nullptr;  // "44.1khz" ... "192khz"
  QPushButton* ConvertButton = nullptr;   // "Convert" (1)
  QPushButton* CancelButton = nullptr;    // "Cancel" (2)
  QPushButton* SettingsButton = nullptr;  // "Settings": the encoder table

  // The work of one run, song by song; it reads ConvertCancel between blocks.
  std::function<void(convert::ConvertMode mode)> RunConversion;
  // The modal run of the options box and the encoder dialog; exec() when empty.
  std::function<int(QDialog& dialog)> RunModal;

  // One row: the song's file, its track, artist and title, duration in ms.
  void AddSong(const QString& file, const QString& track, const QString& artist, const QString& title,
               qint64 durationMs);
  void SetVarious(bool various);
  int RowCount() const;
  QString RowFile(int row) const;
  // Row's progress bar at Percent (0..100).
  void SetRowProgress(int row, int percent);

  // The chosen encoder's row, read from the table now; nothing when none is chosen or its row is gone.
  std::optional<encoders::EncoderRow> ChosenEncoder() const;
  int ChosenRate() const;
  // The valid rows of the table as the encoder choice, keeping the row chosen
  // before (by its name, else its index), else the stored "Converter".
  void ListEncoders();

  void ConvertClick();
  void CancelClick();
  void SettingsClick();
  void TracksResize();

  void done(int result) override;  // stores the encoder choice

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int Modal(QDialog& dialog);
  void SetChoicesEnabled(bool enabled);

  platform::ini::IniFile& settings_;
  bool running_ = false;
};

}  // namespace ui
