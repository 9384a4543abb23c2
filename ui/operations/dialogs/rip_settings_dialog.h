#pragma once
// "Encoder settings": the encoder table of rip and convert as an editable
// list of name, extension and command line. Opening it makes the ripper
// folder and, on first use, stores the built-in rows at once; "Save" (1)
// writes the list back (rows without a name are dropped, the rest numbered
// from the first key again); "Cancel" (2) leaves the table as it was.

#include "ui/operations/dialogs/operation_dialog.h"

class QPushButton;
class QTableWidget;

namespace platform::ini {
class IniFile;
}

namespace ui {

class TRipSettings1 : public OperationDialog {
 public:
  static constexpr int NameColumn = 0;
  static constexpr int ExtensionColumn = 1;
  static constexpr int CommandColumn = 2;

  // Settings is the settings file; it outlives the dialog.
  explicit TRipSettings1(platform::ini::IniFile& settings, QWidget* parent = nullptr);

  QTableWidget* Encoders = nullptr;
  QPushButton* SaveButton = nullptr;    // "Save" (1)
  QPushButton* CancelButton = nullptr;  // "Cancel" (2)
  QPushButton* DeleteButton = nullptr;  // "Delete": the selected rows
  QPushButton* AddButton = nullptr;     // "Add": an empty row, its name cell being edited

  // Writes the list; false (the user was told, the dialog stays) when the
  // settings file could not be written.
  bool SaveClick();
  void DeleteClick();
  void AddClick();
  // The command-line column takes the list's width less 144.
  void EncodersResize();

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddRow(const QString& name, const QString& extension, const QString& commandLine);
  bool Editing() const;

  platform::ini::IniFile& settings_;
};

}  // namespace ui
