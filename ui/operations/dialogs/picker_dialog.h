#pragma once
// What the file picker and the save dialog share: a two-column list of the
// folder's files of one kind, and Select, Cancel and Browse.

#include "ui/operations/dialogs/operation_dialog.h"

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace ui {

class PickerDialog : public OperationDialog {
 public:
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Select" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Browse"

  // Lists the files of the folder again. The folder is read on a thread of
  // its own while the dialog answers (a slow or network folder leaves Cancel
  // working); the list fills once it has been read, a busy cursor showing
  // meanwhile.
  void FillList();
  // The folder's listing asked for last has been shown.
  bool Listed() const { return listed_ == asked_; }

 protected:
  PickerDialog(QWidget* parent, const char* objectName, const char* caption);

  // The folder and extension listed; Browse changes the folder.
  virtual QString& Folder() = 0;
  virtual const QString& Extension() const = 0;

  void EscapePressed() override;
  void showEvent(QShowEvent* event) override;
  QVBoxLayout* Layout() const { return layout_; }

 private:
  void Browse();
  void ShowListing(quint64 listing, const QStringList& names);
  QVBoxLayout* layout_ = nullptr;
  quint64 asked_ = 0;   // the listings asked for, numbered
  quint64 listed_ = 0;  // the listing shown; an older one arriving late is dropped
};

}  // namespace ui
