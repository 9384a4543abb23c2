#pragma once
// The pieces the four settings pages are laid out from: halves, groups and
// rows of a caption with its controls. The controls themselves come from the
// binding (settings_page_binding.h).

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <initializer_list>

#include "ui/main/window/form_controls.h"

namespace ui::settings_pages {

// A page's content inside a scroll area, so a small window still reaches every control.
inline QWidget* ScrolledContent(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(scroll);
  content->setObjectName(page->objectName() + QStringLiteral("Content"));
  scroll->setWidget(content);
  outer->addWidget(scroll);
  return content;
}

// A half of a page: a named panel of groups one below the other.
inline TPanel* Half(const char* name, QWidget* parent) {
  auto* half = new TPanel(QString::fromLatin1(name), parent);
  half->OnPaint = [](TPanel*, QPainter&) {};  // the page's ground shows through
  auto* column = new QVBoxLayout(half);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(6);
  return half;
}

inline QVBoxLayout* ColumnOf(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

// A group with a grid of rows: caption in column 0, controls after it. The
// rows stand close: the fields' own frames part them, and every page fits
// the window's default size.
inline QGroupBox* Group(const QString& caption, const QString& name, QWidget* parent) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  return group;
}

inline QGridLayout* GridOf(QWidget* group) { return static_cast<QGridLayout*>(group->layout()); }

// The group's controls keep their own widths, packed from the left: the room
// left over gathers in one more column at the right. After the group's rows.
inline void PackLeft(QWidget* group) {
  QGridLayout* grid = GridOf(group);
  grid->setColumnStretch(grid->columnCount(), 1);
}

// One row: a caption (none when empty) and the controls, each in its own column.
inline void Row(QWidget* group, const QString& caption, std::initializer_list<QWidget*> controls) {
  QGridLayout* grid = GridOf(group);
  const int row = grid->rowCount();
  int column = 0;
  if (!caption.isEmpty()) {
    auto* label = new QLabel(caption, group);
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, column);
  }
  ++column;
  for (QWidget* control : controls) grid->addWidget(control, row, column++);
}

// A row whose caption is a check box: it switches what the controls after it hold.
// Tab goes along the row: the caller's arguments may be made in any order.
inline void CheckRow(QWidget* group, QWidget* box, std::initializer_list<QWidget*> controls) {
  QGridLayout* grid = GridOf(group);
  const int row = grid->rowCount();
  grid->addWidget(box, row, 0);
  int column = 1;
  QWidget* before = box;
  for (QWidget* control : controls) {
    grid->addWidget(control, row, column++);
    QWidget::setTabOrder(before, control);
    before = control;
  }
}

// Two controls in one row (check boxes with their own captions): the first
// across the caption's and the first control's columns, the second across the rest.
inline void PairRow(QWidget* group, QWidget* first, QWidget* second) {
  QGridLayout* grid = GridOf(group);
  const int row = grid->rowCount();
  grid->addWidget(first, row, 0, 1, 2);
  if (!second) return;
  grid->addWidget(second, row, 2, 1, -1);
  QWidget::setTabOrder(first, second);
}

// A control across the whole row (a check box that has its own caption).
inline void WideRow(QWidget* group, QWidget* control) {
  QGridLayout* grid = GridOf(group);
  grid->addWidget(control, grid->rowCount(), 0, 1, -1);
}

}  // namespace ui::settings_pages
