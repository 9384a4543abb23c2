#pragma once
// The organize preview ("Organize songs"): the files an organize or copy
// proposes to write into an album's target folder beside the audio files
// already there, each with its mark, and the buttons that set them all.
//
// The caller fills Marks.proposed (ui::organize::ProposedRow per song),
// sets FileSearchString to the target folder + "*.*", runs exec() and,
// after Select (1), plans the album from Marks (ui::organize::PlanAlbum).
// The dialog lists the existing files itself when shown.

#include <QString>
#include <memory>
#include <optional>

#include "core/file_search.h"
#include "ui/operations/dialogs/operation_dialog.h"
#include "ui/operations/organize/organize_preview.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace media::tags {
class TVELQTag;
}

namespace ui {

class TSelectOrganize1 : public OperationDialog {
 public:
  explicit TSelectOrganize1(QWidget* parent = nullptr);
  ~TSelectOrganize1() override;

  QWidget* Panel2 = nullptr;           // the middle panel holding both halves
  QTreeWidget* cxTreeList1 = nullptr;  // proposed files
  QTreeWidget* cxTreeList2 = nullptr;  // existing files
  QLabel* Label1 = nullptr;            // "<kept>/<rows> selected" of the proposed files
  QLabel* Label2 = nullptr;            // the same of the existing files
  QPushButton* Button1 = nullptr;      // "Select" (1)
  QPushButton* Button2 = nullptr;      // "Cancel" (2)
  QPushButton* Button3 = nullptr;      // "Select all existing files!"
  QPushButton* Button4 = nullptr;      // "Select all new files!"

  // Created when shown, freed when closed.
  std::unique_ptr<core::TFileSearches> FileSearch;
  // The pattern of the existing files: target folder + "*.*".
  QString FileSearchString;
  // The labels' words, taken from the language file at first use.
  QString Label1Caption;
  QString Label2Caption;
  // Reads the existing files' streams; the dialog's own reader when null.
  media::tags::TVELQTag* TagReader = nullptr;

  // The rows of both lists and their marks.
  organize::PreviewMarks Marks;

  // Lists the existing files, marks both lists and fills them; runs by
  // itself once the dialog is shown.
  void FormShow();
  // FormShow has filled the lists since the dialog was last shown.
  bool Listed() const { return listed_; }

  void VerifySongs1();
  void VerifySongs2();
  void PopulateFileInfo();

  // Handlers (the lists' clicks take the row's own item).
  void cxTreeList1Click(QTreeWidgetItem* item);
  void cxTreeList2Click(QTreeWidgetItem* item);
  void Button3Click();
  void Button4Click();
  void cxTreeList1Resize();
  void Panel2Resize();

  // The list rows again from Marks (after the caller changed them).
  void FillLists();

  // FormClose: frees FileSearch; while the folder is being listed the
  // listing ends first and the dialog closes after it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;  // queues FormShow

 private:
  void listExistingFiles();
  void showStates();
  std::unique_ptr<media::tags::TVELQTag> ownReader_;
  bool listing_ = false;
  bool listed_ = false;
  std::optional<int> closeAsked_;
};

}  // namespace ui
