/*
 * Builds the organize preview as two side-by-side sortable lists, proposed files on the left and
 * files already in the target folder on the right, each with a label and a select-all button under
 * it. Once shown, a queued FormShow walks FileSearchString with a file search, reads each audio
 * file's tag into Marks.existing, has Marks verify both row sets, fills the lists and sizes their
 * columns. Each list item keeps its index into its Marks list, so clicks and state refreshes still
 * find the right row after sorting. Clicks and the buttons change marks in Marks; showStates then
 * rewrites the state column and PopulateFileInfo the labels. done holds back closing while the
 * folder walk is still running.
 */
#include "ui/operations/dialogs/select_organize_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/file_kinds.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/path_text.h"
#include "core/templates.h"
#include "core/widgets/key_state.h"
#include "media/tags/tag_facade.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

using dialog_parts::Named;
using organize::PreviewRow;

namespace {

// Column indexes shared by makeList, makeItem and the state refresh; the size, kbps and khz
// columns (1 to 3) are addressed by number.
constexpr int kNameColumn = 0;
constexpr int kStateColumn = 4;
constexpr int kFullPathColumn = 5;
constexpr int kOriginalColumn = 6;
// The index is stored on the name column; sorting moves items but not this value, so a row is
// always looked up by it and never by its position in the list.
constexpr int kRowRole = Qt::UserRole;  // index of the row in Marks

// Columns 5 and 6 are hidden and only carry text, and the name column gets no width here because
// cxTreeList1Resize gives it what the fixed columns 1 to 4 leave.
QTreeWidget* makeList(QWidget* parent, const char* name, const char* firstCaption) {
  auto* list = Named(new QTreeWidget(parent), name);
  list->setColumnCount(7);
  list->setHeaderLabels({QString::fromUtf8(firstCaption), QStringLiteral("size"), QStringLiteral("kbps"),
                         QStringLiteral("khz"), QStringLiteral("O"), QStringLiteral("FULLPATH"),
                         QStringLiteral("ORIGINAL")});
  list->setColumnHidden(kFullPathColumn, true);
  list->setColumnHidden(kOriginalColumn, true);
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformRowHeights(true);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setColumnWidth(1, 48);
  list->setColumnWidth(2, 84);
  list->setColumnWidth(3, 44);
  list->setColumnWidth(kStateColumn, 26);
  list->setSortingEnabled(true);
  list->sortByColumn(kNameColumn, Qt::AscendingOrder);
  return list;
}

// index is the row's position in the Marks list it came from; the state column stays empty here
// and is written later by showListStates.
QTreeWidgetItem* makeItem(const PreviewRow& row, int index) {
  auto* item = new QTreeWidgetItem;
  item->setText(kNameColumn, row.name);
  item->setData(kNameColumn, kRowRole, index);
  item->setText(1, QString::number(row.sizeKB));
  item->setText(2, row.kbps);
  item->setText(3, row.khz);
  item->setText(kFullPathColumn, row.fullPath);
  item->setText(kOriginalColumn, row.original);
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(kStateColumn, Qt::AlignCenter);
  QFont bold = item->font(kStateColumn);
  bold.setBold(true);
  item->setFont(kStateColumn, bold);
  // Names from the disk and the tags are plain text.
  item->setToolTip(kNameColumn, row.fullPath);
  return item;
}

// Sorting is off while items are added so each insert does not re-sort; after the refill the list
// is sorted by name ascending again, whatever header sort the user had picked.
void fill(QTreeWidget* list, const QList<PreviewRow>& rows) {
  list->setSortingEnabled(false);
  list->clear();
  for (int i = 0; i < rows.size(); ++i) list->addTopLevelItem(makeItem(rows.at(i), i));
  list->setSortingEnabled(true);
  list->sortByColumn(kNameColumn, Qt::AscendingOrder);
}

// Items are matched to rows by their stored index because sorting has reordered them; an index
// outside rows leaves that state cell as it was.
void showListStates(QTreeWidget* list, const QList<PreviewRow>& rows) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    const int index = item->data(kNameColumn, kRowRole).toInt();
    if (index >= 0 && index < rows.size())
      item->setText(kStateColumn, organize::PreviewStateText(rows.at(index).state));
  }
}

// Calls Act whenever a watched widget changes its size.
class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
  // The event is never consumed: the base filter returns false, so the watched widget still
  // handles its resize normally.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) act_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> act_;
};

// A null item gives -1, which the click handlers take as no row.
int rowOf(QTreeWidgetItem* item) { return item ? item->data(kNameColumn, kRowRole).toInt() : -1; }

}  // namespace

TSelectOrganize1::TSelectOrganize1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("SelectOrganize1"));
  setWindowTitle(QStringLiteral("Organize songs"));
  resize(900, 420);

  Panel2 = Named(new QWidget(this), "Panel2");
  auto* left = new QWidget(Panel2);
  auto* right = new QWidget(Panel2);
  cxTreeList1 = makeList(left, "cxTreeList1", "Proposed filenames after organize");
  cxTreeList2 = makeList(right, "cxTreeList2", "Existing filenames at destination ");
  Label1 = Named(new QLabel(QStringLiteral("selected"), left), "Label1");
  Label2 = Named(new QLabel(QStringLiteral("selected"), right), "Label2");
  Label1->setTextFormat(Qt::PlainText);
  Label2->setTextFormat(Qt::PlainText);
  Button4 = Named(new QPushButton(QStringLiteral("Select all new files!"), left), "Button4");
  Button3 = Named(new QPushButton(QStringLiteral("Select all existing files!"), right), "Button3");
  // Neither select-all button is auto-default, so one holding the focus does not become the
  // default button for Enter.
  for (QPushButton* button : {Button3, Button4}) {
    button->setAutoDefault(false);
    button->setFixedHeight(25);
  }
  // One half: the list over a row holding its label, which stretches, and its button.
  auto half = [](QWidget* widget, QTreeWidget* list, QLabel* label, QPushButton* button) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(label, 1);
    row->addWidget(button);
    column->addLayout(row);
  };
  half(left, cxTreeList1, Label1, Button4);
  half(right, cxTreeList2, Label2, Button3);
  auto* middle = new QHBoxLayout(Panel2);
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addWidget(left, 1);
  middle->addWidget(right, 1);

  Button1 = dialog_parts::ResultButton("Button1", "Select", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel2, 1);
  layout->addLayout(dialog_parts::ButtonRow({}, {Button1, Button2}));

  // The lists' viewports narrow when their scroll bars show.
  auto* lists = new ResizeWatcher(this, [this] { cxTreeList1Resize(); });
  // One watcher serves both viewports; either one resizing recomputes the name columns of both
  // lists.
  cxTreeList1->viewport()->installEventFilter(lists);
  cxTreeList2->viewport()->installEventFilter(lists);
  auto* panel = new ResizeWatcher(this, [this] { Panel2Resize(); });
  Panel2->installEventFilter(panel);

  connect(cxTreeList1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { cxTreeList1Click(item); });
  connect(cxTreeList2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { cxTreeList2Click(item); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

TSelectOrganize1::~TSelectOrganize1() = default;

void TSelectOrganize1::FillLists() {
  fill(cxTreeList1, Marks.proposed);
  fill(cxTreeList2, Marks.existing);
  showStates();
}

// Rebuilds Marks.existing from scratch. The caller's TagReader is used when set, otherwise a
// reader the dialog creates once and keeps. The callback skips folders and non-audio names, reads
// each file's tag, takes the size from the directory entry and pumps messages after every file so
// the dialog stays responsive and done can set Stop.
void TSelectOrganize1::listExistingFiles() {
  Marks.existing.clear();
  media::tags::TVELQTag* reader = TagReader;
  if (!reader) {
    if (!ownReader_) ownReader_ = std::make_unique<media::tags::TVELQTag>();
    reader = ownReader_.get();
  }
  FileSearch = std::make_unique<core::TFileSearches>();
  FileSearch->SearchFile = FileSearchString;
  FileSearch->OnFileFind = [this, reader](const QString& folder, const core::FileEntryInfo& info) {
    if (info.IsDirectory || !core::IsAudioFile(info.Name)) return;
    const QString path = folder + info.Name;
    reader->ReadFilename(path);
    core::TTAGRec tag = reader->TAG();
    tag.filesize = info.Size;
    Marks.existing.append(organize::ExistingRow(path, tag));
    core::ProcessPendingMessages(false);
  };
  // With an empty pattern no search is started and Marks.existing stays empty.
  if (!FileSearchString.isEmpty()) FileSearch->Start();
  while (FileSearch->Searching()) core::WaitPumping(100, true);
}

// listed_ is reset so Listed() reports false until this showing's FormShow has finished.
void TSelectOrganize1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  // The listing pumps messages: it runs once the dialog is up, never inside
  // the show itself.
  listed_ = false;
  QMetaObject::invokeMethod(
      this, [this] { FormShow(); }, Qt::QueuedConnection);
}

// The guards cover a dialog closed before the queued call arrived and a second call delivered
// while the listing pumps messages.
void TSelectOrganize1::FormShow() {
  if (!isVisible() || listing_) return;
  listing_ = true;
  listExistingFiles();
  listing_ = false;
  if (closeAsked_) {
    // Closed while the folder was being listed.
    const int result = *closeAsked_;
    closeAsked_.reset();
    done(result);
    return;
  }
  // Order matters: Marks are verified before the rows are built, and the columns are sized only
  // once the lists hold their rows.
  VerifySongs1();
  VerifySongs2();
  FillLists();
  cxTreeList1Resize();
  Panel2Resize();
  cxTreeList1->scrollToTop();
  cxTreeList2->scrollToTop();
  listed_ = true;
}

void TSelectOrganize1::done(int result) {
  if (listing_) {
    // The walk is still in its handler: it ends first, then the dialog closes.
    if (FileSearch) FileSearch->Stop = true;
    // Only the latest close request is kept; FormShow replays it once the walk has returned.
    closeAsked_ = result;
    return;
  }
  // Freeing the search here makes the next show create a fresh one.
  FileSearch.reset();
  OperationDialog::done(result);
}

void TSelectOrganize1::VerifySongs1() {
  Marks.VerifySongs1(organize::DiskFileSizes());
  core::ProcessPendingMessages(false);
}

// Verifying the marks changes the selected counts, so the labels are refreshed right after.
void TSelectOrganize1::VerifySongs2() {
  Marks.VerifySongs2();
  PopulateFileInfo();
}

// Each label keeps a caption the caller set; only an empty one takes the language file's word,
// default "selected".
void TSelectOrganize1::PopulateFileInfo() {
  const QString word =
      core::GetCaptionText(QStringLiteral("SelectOrganize"), QStringLiteral("label"), QStringLiteral("selected"));
  if (Label1Caption.isEmpty()) Label1Caption = word;
  if (Label2Caption.isEmpty()) Label2Caption = word;
  Label1->setText(organize::PreviewMarks::LabelText(Marks.proposed, Label1Caption));
  Label2->setText(organize::PreviewMarks::LabelText(Marks.existing, Label2Caption));
}

void TSelectOrganize1::showStates() {
  showListStates(cxTreeList1, Marks.proposed);
  showListStates(cxTreeList2, Marks.existing);
  cxTreeList1->viewport()->update();
  cxTreeList2->viewport()->update();
}

// Ctrl is read at click time and passed to Marks, which decides the new marks; the row is the
// Marks index, not the list position.
void TSelectOrganize1::cxTreeList1Click(QTreeWidgetItem* item) {
  const int row = rowOf(item);
  if (row < 0) return;
  Marks.ClickProposed(row, core::KeyIsDown(Qt::Key_Control));
  showStates();
  PopulateFileInfo();
}

void TSelectOrganize1::cxTreeList2Click(QTreeWidgetItem* item) {
  const int row = rowOf(item);
  if (row < 0) return;
  Marks.ClickExisting(row, core::KeyIsDown(Qt::Key_Control));
  showStates();
  PopulateFileInfo();
}

void TSelectOrganize1::Button3Click() {
  Marks.SelectAllExisting();
  showStates();
  PopulateFileInfo();
}

void TSelectOrganize1::Button4Click() {
  Marks.SelectAllNew();
  showStates();
  PopulateFileInfo();
}

// Hidden columns 5 and 6 are left out of the sum. Example: fixed columns 48 + 84 + 44 + 26 = 202,
// viewport 500 wide, so the name column gets 298; a result of 40 or less keeps the previous width.
void TSelectOrganize1::cxTreeList1Resize() {
  // The name column takes what the other columns leave (the viewport is
  // narrower while the scroll bar shows).
  for (QTreeWidget* list : {cxTreeList1, cxTreeList2}) {
    int others = 0;
    for (int column = 1; column < list->columnCount(); ++column) {
      if (!list->isColumnHidden(column)) others += list->columnWidth(column);
    }
    const int width = list->viewport()->width() - others;
    if (width > 40) list->setColumnWidth(kNameColumn, width);
  }
}

// Example: Panel2 884 wide gives each half at most 434; a panel 16 or narrower changes nothing.
void TSelectOrganize1::Panel2Resize() {
  // Each half takes half the middle panel, less a gap between them.
  const int halfWidth = Panel2->width() / 2 - 8;
  if (halfWidth <= 0) return;
  cxTreeList1->parentWidget()->setMaximumWidth(halfWidth);
  cxTreeList2->parentWidget()->setMaximumWidth(halfWidth);
}

}  // namespace ui
