#pragma once
// The file-name dialog: either renumbers the selected songs and rewrites
// their titles from a template ("Renumber songs"), or fills tag fields from
// the file names by a template ("Tag from filename"), with a preview of that
// template on the first selected song. It writes no file: the step that
// applies the edits reads its controls.

#include <QString>

#include "core/tag_record.h"
#include "ui/operations/dialogs/operation_dialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace platform::ini {
class IniFile;
}

namespace ui {

class TEditFilename1 : public OperationDialog {
 public:
  enum Mode { kRenumber = 0, kTagFromFileName = 1 };

  // Settings keeps the options, the renumber template and the template list
  // (may be null: built-in values, nothing stored). Source: the record of the
  // first selected song, whose file name the preview reads.
  TEditFilename1(platform::ini::IniFile* settings, const core::TTAGRec& source, QWidget* parent = nullptr);

  Mode CurrentMode() const;
  // Applies the tag-from-file-name template to the source record into the preview.
  void RefreshPreview();
  // Stores the options and templates, however the dialog closes.
  void done(int result) override;

  int Tag = 0;  // the current song's 0-based position in the selection, set by the caller

  QRadioButton* RadioButton1 = nullptr;  // "Renumber songs"
  QRadioButton* RadioButton2 = nullptr;  // "Tag from filename"
  QGroupBox* cxGroupBox1 = nullptr;
  QGroupBox* cxGroupBox2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QComboBox* Track = nullptr;  // "01".."20"
  QCheckBox* CheckBox2 = nullptr;
  QLineEdit* Template = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* RenameTemplate = nullptr;
  QToolButton* cxComboBox2 = nullptr;  // opens InsertMenu
  QMenu* InsertMenu = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* NoFitLabel = nullptr;  // shown while the file name does not fit the template
  QLineEdit* ID3Album = nullptr;
  QLineEdit* ID3AlbumArtist = nullptr;
  QLineEdit* ID3Artist = nullptr;
  QLineEdit* ID3Title = nullptr;
  QLineEdit* ID3Genre = nullptr;
  QLineEdit* ID3Year = nullptr;
  QLineEdit* ID3Disc = nullptr;
  QLineEdit* ID3Discs = nullptr;
  QLineEdit* ID3Track = nullptr;
  QLineEdit* ID3Tracks = nullptr;
  QCheckBox* AlbumArtistCheck = nullptr;

  QPushButton* SelectButton = nullptr;    // "Select" (1)
  QPushButton* CancelButton = nullptr;    // "Cancel" (2)
  QPushButton* SettingsButton = nullptr;  // opens OptionsMenu under itself
  QMenu* OptionsMenu = nullptr;
  QAction* IndexWithoutDirectoryItem = nullptr;  // shows the flag; not changed here
  QAction* ClearOneLineComment = nullptr;
  QAction* UsePropercase = nullptr;

 protected:
  void EscapePressed() override;
  void EnterPressed() override;

 private:
  QGroupBox* BuildRenumberGroup();
  QGroupBox* BuildTemplateGroup();
  void BuildInsertMenu();
  void BuildButtons();
  void ReadSettings();

  platform::ini::IniFile* settings_;
  core::TTAGRec source_;
};

}  // namespace ui
