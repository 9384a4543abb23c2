#include "ui/operations/dialogs/select_folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

namespace {

// The folder browser inside the picker never ends as a dialog of its own
// (it would hide itself and leave the picker blank): what would accept it,
// such as Enter in its "Directory" field, answers for the picker as Select
// does, and what would reject it as Cancel does.
class EmbeddedFolderBrowser : public QFileDialog {
 public:
  EmbeddedFolderBrowser(QWidget* parent, QPushButton*& select, QPushButton*& cancel)
      : QFileDialog(parent), select_(select), cancel_(cancel) {}

  void done(int result) override {
    QPushButton* answer = result == QDialog::Accepted ? select_ : cancel_;
    if (answer) answer->click();
  }

 private:
  QPushButton*& select_;
  QPushButton*& cancel_;
};

}  // namespace

TSelectfolder1::TSelectfolder1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("Selectfolder1"));
  setWindowTitle(QStringLiteral("Select folder"));
  resize(584, 362);

  cxShellTreeView1 = new EmbeddedFolderBrowser(this, Button1, Button2);
  cxShellTreeView1->setObjectName(QStringLiteral("cxShellTreeView1"));
  cxShellTreeView1->setWindowFlags(Qt::Widget);
  cxShellTreeView1->setOption(QFileDialog::DontUseNativeDialog, true);
  cxShellTreeView1->setOption(QFileDialog::ShowDirsOnly, true);
  cxShellTreeView1->setFileMode(QFileDialog::Directory);
  cxShellTreeView1->setSizeGripEnabled(false);
  // Until a caller shows a folder of its own: the user's home, not the folder
  // the program happened to be started from.
  cxShellTreeView1->setDirectory(QDir::homePath());
  // Its own buttons would close it as a dialog of its own; ours answer.
  if (auto* box = cxShellTreeView1->findChild<QDialogButtonBox*>()) box->hide();

  Button1 = dialog_parts::ResultButton("Button1", "Select", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::Button("Button3", "Settings", this);
  Menu1 = new QMenu(this);
  Menu1->setObjectName(QStringLiteral("Menu1"));
  Removesongs = Menu1->addAction(QStringLiteral("Remove songs from database after organize"));
  Removesongs->setObjectName(QStringLiteral("Removesongs"));
  Removesongs->setCheckable(true);
  Removesongs->setChecked(true);
  // A menu button pops its menu up on the press, left edge on the button's
  // left edge, top on its bottom.
  Button3->setMenu(Menu1);
  Button3->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cxShellTreeView1, 1);
  layout->addLayout(dialog_parts::ButtonRow({Button3}, {Button1, Button2}));
}

void TSelectfolder1::SetPath(const QString& folder) { cxShellTreeView1->setDirectory(folder); }

QString TSelectfolder1::Path() const {
  const QStringList picked = cxShellTreeView1->selectedFiles();
  return picked.isEmpty() ? cxShellTreeView1->directory().absolutePath() : picked.first();
}

void TSelectfolder1::EnterPressed() { Button1->click(); }

}  // namespace ui
