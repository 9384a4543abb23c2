/*
 * Shows lyrics search hits for Song in a list above a read-only, centred text view, with Save,
 * Select and Cancel buttons placed by hand in a bottom panel according to LyricsButtons. On the
 * first show a zero-delay timer runs FormShow, which searches once, lists the hits and reports a
 * stopped search, unreachable sites or no hits in StatusLabel. Clicking a hit, or releasing a key
 * on the list, fetches that page's lyrics into the text view. Each transfer runs between BeginWork
 * and EndWork, during which the event filter swallows input it sees on this dialog's widgets
 * except Escape, which sets core::AbortRequested. Clicking the list header shows StoredLyrics
 * again.
 */
#include "ui/operations/dialogs/songs_lyrics_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextOption>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace ui {

using dialog_parts::Named;

namespace {

constexpr int kCaptionColumn = 0;
constexpr int kAddressColumn = 1;
// One step is a 75-pixel button plus a 6-pixel gap.
constexpr int kButtonStep = 81;
constexpr int kButtonMargin = 8;

// Arrow pops every override, so stacked ones are all cleared; other shapes replace the top
// override instead of stacking a new one.
void SetCursor(Qt::CursorShape shape) {
  if (shape == Qt::ArrowCursor) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
}

// Close counts as input, so the window cannot be closed while a transfer runs.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Releasing a modifier alone on the list does not fetch a page.
bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

TSongsLyrics1::TSongsLyrics1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("SongsLyrics1"));
  setWindowTitle(QStringLiteral("Get song lyrics"));
  resize(480, 520);

  cxTreeList1 = Named(new QTreeWidget(this), "cxTreeList1");
  cxTreeList1->setColumnCount(2);
  cxTreeList1->setHeaderLabels({QStringLiteral("Matching song lyrics"), QStringLiteral("Address")});
  cxTreeList1->headerItem()->setData(kCaptionColumn, Qt::UserRole, QStringLiteral("cxTreeList1cxTreeListColumn1"));
  cxTreeList1->headerItem()->setData(kAddressColumn, Qt::UserRole, QStringLiteral("cxTreeList1cxTreeListColumn2"));
  cxTreeList1->setColumnHidden(kAddressColumn, true);
  cxTreeList1->setRootIsDecorated(false);
  cxTreeList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxTreeList1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxTreeList1->setUniformRowHeights(true);
  cxTreeList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The caption column follows the list's width.
  cxTreeList1->header()->setSectionResizeMode(kCaptionColumn, QHeaderView::Stretch);
  cxTreeList1->header()->setSectionsClickable(true);
  cxTreeList1->setFixedHeight(170);

  // Hidden until Say gets non-empty text.
  StatusLabel = dialog_parts::PlainLabel("StatusLabel", QString(), this);
  StatusLabel->setWordWrap(true);
  StatusLabel->hide();

  cxMemo1 = Named(new QPlainTextEdit(this), "cxMemo1");
  cxMemo1->setReadOnly(true);
  cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QTextOption centred = cxMemo1->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  cxMemo1->document()->setDefaultTextOption(centred);

  // Created in this order, each stacks over the one before where they share a place.
  Panel1 = Named(new QWidget(this), "Panel1");
  Panel1->setFixedHeight(41);
  // The buttons are moved into Panel1 and placed by PlaceButtons, not by a layout, so their fixed
  // size is what the placing arithmetic relies on.
  Button1 = Named(dialog_parts::ResultButton("Button1", "Save", this, kSave), "Button1");
  Button2 = Named(dialog_parts::ResultButton("Button2", "Select", this, kSelect), "Button2");
  Button3 = Named(dialog_parts::ResultButton("Button3", "Cancel", this, kCancelResult), "Button3");
  for (QPushButton* b : {Button1, Button2, Button3}) {
    b->setParent(Panel1);
    b->setFixedSize(75, 25);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(cxTreeList1);
  layout->addWidget(StatusLabel);
  layout->addWidget(cxMemo1, 1);
  layout->addWidget(Panel1);

  connect(cxTreeList1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { PickHit(item); });
  // A header click brings back the stored lyrics, scrolled to the top.
  connect(cxTreeList1->header(), &QHeaderView::sectionClicked, this, [this](int) {
    cxMemo1->setPlainText(StoredLyrics);
    cxMemo1->moveCursor(QTextCursor::Start);
  });
  // Through this filter, key releases on the list fetch the current hit.
  cxTreeList1->installEventFilter(this);
  SetButtons(LyricsButtons::All);
}

TSongsLyrics1::~TSongsLyrics1() = default;

void TSongsLyrics1::SetButtons(LyricsButtons layout) {
  layout_ = layout;
  Button1->setText(layout == LyricsButtons::Editor ? QStringLiteral("&Close") : QStringLiteral("Save"));
  // A button standing under another cannot be pressed, so it is not shown at all.
  Button1->setVisible(layout != LyricsButtons::NoSave);
  Button2->setVisible(layout != LyricsButtons::Editor);
  Button3->setVisible(true);
  PlaceButtons();
}

void TSongsLyrics1::PlaceButtons() {
  // Example: Panel1 464 wide puts Save at x 381, Select at 300 and Cancel at 219, vertically
  // centred in the 41-pixel panel.
  const int save = Panel1->width() - kButtonMargin - Button1->width();
  const int top = (Panel1->height() - Button1->height()) / 2;
  Button1->move(save, top);
  // In NoSave, Select takes the hidden Save's place; in Editor, Cancel takes the hidden Select's
  // place, so the visible buttons stay packed at the right.
  switch (layout_) {
    case LyricsButtons::All:
      Button2->move(save - kButtonStep, top);
      Button3->move(save - 2 * kButtonStep, top);
      break;
    case LyricsButtons::NoSave:
      Button2->move(save, top);
      Button3->move(save - kButtonStep, top);
      break;
    case LyricsButtons::Editor:
      Button2->move(save - kButtonStep, top);
      Button3->move(save - kButtonStep, top);
      break;
  }
}

void TSongsLyrics1::resizeEvent(QResizeEvent* event) {
  OperationDialog::resizeEvent(event);
  // The panel takes its width from the layout first.
  if (layout()) layout()->activate();
  PlaceButtons();
}

// The zero-delay timer lets the window appear before the blocking search starts; searched_ makes
// it run once per dialog.
void TSongsLyrics1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  PlaceButtons();
  if (!searched_) QTimer::singleShot(0, this, [this] { FormShow(); });
}

// Clearing the flag first keeps an Escape from an earlier transfer from stopping this one.
void TSongsLyrics1::BeginWork() {
  working_ = true;
  core::AbortRequested = false;
  SetCursor(Qt::WaitCursor);
}

void TSongsLyrics1::EndWork() {
  // What the wait held back (clicks, keys) arrives now, while the dialog still
  // refuses it: input given during a transfer does nothing afterwards either.
  core::PumpAllMessages();
  SetCursor(Qt::ArrowCursor);
  // An Escape that stopped the transfer is spent.
  core::AbortRequested = false;
  working_ = false;
  cxMemo1->setEnabled(true);
}

// Empty text hides the label so it takes no space.
void TSongsLyrics1::Say(const QString& text) {
  StatusLabel->setText(text);
  StatusLabel->setVisible(!text.isEmpty());
}

void TSongsLyrics1::FormShow() {
  // Checked again because two showings can each queue a call before the first one runs.
  if (searched_) return;
  searched_ = true;
  BeginWork();
  // Pumping once lets the wait cursor and the painted window appear before the search blocks.
  core::ProcessPendingMessages(false);
  // Without search the list stays empty and no status is shown.
  if (Song.search) {
    const LyricsHitFilter filter{Song.listAll, Song.artist, Song.title};
    LyricsSearchOutcome outcome;
    const QList<LyricsHit> hits = SearchLyricsHits(
        Song.artist, Song.title, filter, [] { core::ProcessPendingMessages(false); }, &outcome);
    for (const LyricsHit& hit : hits) {
      auto* item = new QTreeWidgetItem(cxTreeList1);
      item->setText(kCaptionColumn, hit.caption);
      item->setText(kAddressColumn, hit.address);
    }
    // Priority: a stop outranks no site answering, which outranks an empty result.
    if (core::AbortRequested)
      Say(QStringLiteral("The search was stopped."));
    else if (outcome.answered == 0)
      Say(QStringLiteral("No lyrics site could be reached: ") + outcome.lastFailure + u'.');
    else if (hits.isEmpty())
      Say(QStringLiteral("No matching song lyrics were found."));
  }
  EndWork();
}

void TSongsLyrics1::PickHit(QTreeWidgetItem* item) {
  // Ignored while a transfer runs, which pumped events could otherwise start inside another.
  if (!item || working_) return;
  BeginWork();
  QString why;
  const QString lyrics = GetLyricsOfHit(item->text(kAddressColumn), &why);
  cxMemo1->setPlainText(lyrics);
  cxMemo1->moveCursor(QTextCursor::Start);
  if (core::AbortRequested)
    Say(QStringLiteral("The page's fetch was stopped."));
  else if (!why.isEmpty())
    Say(QStringLiteral("The lyrics page could not be fetched: ") + why + u'.');
  else if (lyrics.isEmpty())
    Say(QStringLiteral("The page holds no lyrics."));
  else
    Say(QString());
  EndWork();
}

QString TSongsLyrics1::LyricsText() const { return cxMemo1->toPlainText(); }

// While working, Escape only asks for a stop; otherwise it closes the dialog with kSelect, not a
// cancel result.
void TSongsLyrics1::EscapePressed() {
  if (working_) {
    core::AbortRequested = true;
    return;
  }
  done(kSelect);
}

bool TSongsLyrics1::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool ours = widget && (widget == this || widget->window() == this);
  if (ours && working_ && IsInput(event->type())) {
    // While a transfer runs only Escape counts: it stops the transfer.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      core::AbortRequested = true;
    return true;
  }
  if (watched == cxTreeList1 && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plainEscape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    // Any other non-repeated key release fetches, so an arrow key that moved the selection fetches
    // the new row once released, and holding it fetches only on the last release.
    if (!plainEscape && !IsModifierKey(key->key()) && !key->isAutoRepeat()) PickHit(cxTreeList1->currentItem());
    // Returning false lets the list handle the release as usual.
    return false;
  }
  return OperationDialog::eventFilter(watched, event);
}

}  // namespace ui
