#pragma once
// "Rip songs": the tracks of the disc in the chosen drive with its CDDB
// data, ripped track by track through the chosen encoder into the library's
// folder, each new file tagged and added to the library.
//
// The opener gives the window's side (RipHost) and runs exec(); 1 ("Rip"
// ended with every track tried) lets it show the album of the last file.
// Everything that can go wrong on the way says so: a drive without a disc
// or without audio in the status line, every track that was not ripped
// (and why) in one box at the end. No track leaves a partial file.

#include <QString>
#include <QStringList>
#include <memory>

#include "core/tag_record.h"
#include "ui/operations/dialogs/operation_dialog.h"
#include "ui/operations/rip/rip_disc.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::audio {
class CdDisc;
}

namespace ui {

namespace rip {
class RipHost;
}

class TRipSongs1 : public OperationDialog {
 public:
  // The columns of Tracks; the last two are hidden.
  static constexpr int TrackColumn = 0;
  static constexpr int ArtistColumn = 1;
  static constexpr int TitleColumn = 2;
  static constexpr int TimeColumn = 3;
  static constexpr int ProgressColumn = 4;
  static constexpr int FilenameColumn = 5;  // the target without extension
  static constexpr int RipnameColumn = 6;   // the name finally used

  // Reads the settings and the first drive's disc (FormCreate); may ask for
  // the rip folder and, on first use, show the encoder table.
  TRipSongs1(rip::RipHost& host, QWidget* parent = nullptr);
  ~TRipSongs1() override;

  bool RipperCancel = false;       // the user cancelled
  bool RipperStart = false;        // ripping has begun
  QString SettingsRipperLocation;  // the library's folder
  bool IsVarious = false;          // the disc has per-track artists

  QComboBox* AvailableDrives = nullptr;
  QLineEdit* ID3Album = nullptr;
  QLineEdit* ID3Artist = nullptr;
  QComboBox* ID3Genre = nullptr;
  QLineEdit* ID3Year = nullptr;
  QComboBox* Encoder = nullptr;  // item data: the encoder's index in the table
  QTreeWidget* Tracks = nullptr;
  QLabel* StatusLabel = nullptr;  // what the drive holds, what is being ripped
  QPushButton* RipButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* SettingsButton = nullptr;

  // The rip folder was chosen (else the dialog has nothing to rip into).
  bool HasRipFolder() const { return !SettingsRipperLocation.isEmpty(); }
  // The file and tags of the last track ripped (empty when none).
  QString LastRippedFile() const { return lastFile_; }
  core::TTAGRec LastRippedTags() const { return lastTags_; }
  // Tracks that were not ripped, "track n: why", of the last run.
  QStringList NotRipped() const { return notRipped_; }

  // The disc of the chosen drive read again (AvailableDrivesChange).
  void AvailableDrivesChange();
  // The encoder names of the table, keeping the current choice (found by its
  // name: a save renumbers the rows) when it is still there.
  void ReadEncoders();
  // "Rip", "Settings" and Cancel.
  void RipClick();
  void SettingsClick();
  // The target names of every row from the fields (RipTargetName).
  void RebuildTargetNames();
  QString RipTargetName(int row) const;
  // Column widths: the fixed columns 102 pixels, artist and title share the rest.
  void TracksResize();

 protected:
  void EnterPressed() override;
  void EscapePressed() override;
  void reject() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  void ListDrives();
  void ShowDisc(const rip::RipDisc& disc);
  void SetRipping(bool ripping);
  void RunRip();
  bool PrepareTargets(const QString& extension);
  void RipOneRow(int row, QTreeWidgetItem* item, const QString& commandLine, const QString& extension);
  void SetProgress(QTreeWidgetItem* item, int percent);
  core::TTAGRec TagsFor(const QTreeWidgetItem* item) const;
  // The disc's fields as shown when Rip was pressed; every track gets them.
  rip::RipDiscFields ShownFields() const;

  rip::RipHost& host_;
  std::unique_ptr<platform::audio::CdDisc> disc_;
  QString lastFile_;
  core::TTAGRec lastTags_;
  QStringList notRipped_;
  rip::RipDiscFields ripFields_;  // ShownFields() of the run
  bool ripProperCase_ = true;     // the tag editor's "Use propercase" of the run
  bool ripping_ = false;
};

}  // namespace ui
