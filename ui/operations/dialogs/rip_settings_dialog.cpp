/*
 * Builds the encoder-settings dialog: a three-column table loaded from the settings file's encoder
 * table, with Delete, Add, Save and Cancel buttons. The constructor makes the ripper folder,
 * stores the built-in rows if the table is missing, then loads each row. Save collects every row's
 * trimmed cells and writes them back through SaveEncoderTable, and the dialog closes with kOk only
 * when that write succeeds. Key handling is split between the Escape and Enter hooks and the event
 * filter, and all three check Editing() so that an open cell editor keeps Escape and Enter. Column
 * widths are recomputed on every resize.
 */
#include "ui/operations/dialogs/rip_settings_dialog.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <functional>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/folders.h"
#include "core/messages.h"
#include "core/user_prompts.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/encoders/encoder_table.h"

namespace ui {

using dialog_parts::Named;

namespace {

// The name and extension columns together; each gets half (72 pixels) and the command line takes
// the rest.
constexpr int kNarrowColumns = 144;  // name and extension

// Gives the trimmed text of a cell, or an empty string when no item is set there.
QString CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text().trimmed() : QString();
}

}  // namespace

TRipSettings1::TRipSettings1(platform::ini::IniFile& settings, QWidget* parent)
    : OperationDialog(parent, true), settings_(settings) {
  setObjectName(QStringLiteral("RipSettings1"));
  setWindowTitle(QStringLiteral("Encoder settings"));
  resize(560, 300);

  // The encoders are looked for here first.
  if (!core::DataFolder.isEmpty()) {
    core::RipperFolder = core::DataFolder + QStringLiteral("ripper/");
    QDir().mkpath(core::RipperFolder);
  }

  // Starts with no rows and three columns, owned by the dialog.
  Encoders = Named(new QTableWidget(0, 3, this), "Encoders");
  Encoders->setHorizontalHeaderLabels({QStringLiteral("name"), QStringLiteral("extension"), QStringLiteral("command line")});
  Encoders->verticalHeader()->hide();
  // Fixed sections, so only EncodersResize sets the widths; the stretching last section fills any
  // gap left over.
  Encoders->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Encoders->horizontalHeader()->setStretchLastSection(true);
  Encoders->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With AnyKeyPressed, typing on a selected cell opens its editor with that key.
  Encoders->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  // Key presses sent to the list, such as Enter, reach eventFilter through this.
  Encoders->installEventFilter(this);

  SaveButton = dialog_parts::Button("SaveButton", "Save", this);
  // Cancel closes with kCancel directly, while Save goes through SaveClick first.
  CancelButton = dialog_parts::ResultButton("CancelButton", "Cancel", this, kCancel);
  DeleteButton = dialog_parts::Button("DeleteButton", "Delete", this);
  AddButton = dialog_parts::Button("AddButton", "Add", this);
  // The dialog closes only after a successful write; on failure it stays open with the edits
  // intact.
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    if (SaveClick()) done(kOk);
  });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { AddClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Encoders, 1);
  layout->addLayout(dialog_parts::ButtonRow({DeleteButton, AddButton}, {SaveButton, CancelButton}));

  // Stores the built-in rows when the table is missing, so a first opening lists them.
  encoders::EnsureEncoderTable(settings_);
  for (const encoders::EncoderRow& row : encoders::ReadEncoderTable(settings_))
    AddRow(row.name, row.extension, row.commandLine);
  // First widths; the viewport may not have its final size yet, so resizeEvent repeats this.
  EncodersResize();
}

// Appends at the end; every cell gets its own item, so CellText and editItem find one in each
// column.
void TRipSettings1::AddRow(const QString& name, const QString& extension, const QString& commandLine) {
  const int row = Encoders->rowCount();
  Encoders->insertRow(row);
  Encoders->setItem(row, NameColumn, new QTableWidgetItem(name));
  Encoders->setItem(row, ExtensionColumn, new QTableWidgetItem(extension));
  Encoders->setItem(row, CommandColumn, new QTableWidgetItem(commandLine));
}

bool TRipSettings1::SaveClick() {
  QList<encoders::EncoderRow> rows;
  for (int row = 0; row < Encoders->rowCount(); ++row) {
    // Rows go in the list's order, each with index -1 and its trimmed command line, name and
    // extension; SaveEncoderTable decides the keys they are stored under.
    rows.append({-1, CellText(Encoders, row, CommandColumn), CellText(Encoders, row, NameColumn),
                 CellText(Encoders, row, ExtensionColumn)});
  }
  const platform::ini::WriteResult result = encoders::SaveEncoderTable(settings_, rows);
  // A failed write shows its error text, and returning false keeps the dialog and its edits.
  if (!result) {
    core::ShowPlainMessage(QStringLiteral("The encoder settings were not saved.\n\n%1").arg(result.error));
    return false;
  }
  return true;
}

void TRipSettings1::DeleteClick() {
  QList<int> rows;
  // Rows are selected whole, so selectedRows gives one index per selected row.
  for (const QModelIndex& index : Encoders->selectionModel()->selectedRows()) rows.append(index.row());
  // Rows are removed from the highest down, so the lower row numbers stay valid. In ascending
  // order, removing row 2 would shift row 5 to row 4, and the wrong row would go next.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (int row : rows) Encoders->removeRow(row);
}

void TRipSettings1::AddClick() {
  AddRow({}, {}, {});
  const int row = Encoders->rowCount() - 1;
  // Focus goes to the list first, so the editor opened below gets the keys.
  Encoders->setFocus();
  Encoders->setCurrentCell(row, NameColumn);
  Encoders->editItem(Encoders->item(row, NameColumn));
}

void TRipSettings1::EncodersResize() {
  const int width = Encoders->viewport()->width();
  Encoders->setColumnWidth(NameColumn, kNarrowColumns / 2);
  Encoders->setColumnWidth(ExtensionColumn, kNarrowColumns / 2);
  Encoders->setColumnWidth(CommandColumn, std::max(width - kNarrowColumns, 40));
}

// A cell is being edited while its editor, a child of the list, has the focus.
bool TRipSettings1::Editing() const {
  const QWidget* focus = QApplication::focusWidget();
  // Focus on the list itself means a cell is only selected, not being edited.
  return focus && focus != Encoders && Encoders->isAncestorOf(focus);
}

// While a cell is being edited its editor has the keys.
void TRipSettings1::EscapePressed() {
  // Escape closes the dialog like Cancel only when no editor is open.
  if (!Editing()) CancelButton->click();
}

void TRipSettings1::EnterPressed() {
  // Enter on the list itself is left to eventFilter, which opens the current cell; anywhere else
  // in the dialog Enter saves.
  if (!Editing() && !Encoders->hasFocus()) SaveButton->click();
}

bool TRipSettings1::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the whole application's events from the base's
  // constructor on, before the list exists.
  if (event->type() != QEvent::KeyPress || !Encoders) return OperationDialog::eventFilter(watched, event);
  // While editing, Escape and Enter pass unfiltered to the editor, which cancels or commits the
  // edit; other keys still go on to the base filter below.
  if (Editing()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return false;
  }
  if (watched == Encoders) {
    // Enter in the list starts editing the cell, as the list does itself.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a plain Enter with a current item and no open editor; Shift+Enter and similar keys fall
    // through to the base.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
        !Editing() && Encoders->currentItem()) {
      Encoders->editItem(Encoders->currentItem());
      // Consuming the event keeps it from the base filter.
      return true;
    }
  }
  return OperationDialog::eventFilter(watched, event);
}

void TRipSettings1::resizeEvent(QResizeEvent* event) {
  // The base handles the resize first, then the widths follow the viewport's new size.
  OperationDialog::resizeEvent(event);
  EncodersResize();
}

}  // namespace ui
