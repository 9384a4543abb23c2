/*
 * Builds the shared pieces of the small dialogs: named buttons with a minimum size, buttons that
 * close a dialog with a fixed result, a bottom button row split by a stretch, plain-text labels,
 * and a scoped wait cursor.
 */
#include "ui/operations/dialogs/dialog_parts.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ui::dialog_parts {

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setMinimumSize(75, 25);
  return button;
}

QPushButton* ResultButton(const char* name, const char* caption, QDialog* dialog, int result) {
  QPushButton* button = Button(name, caption, dialog);
  // The dialog is the connection's context, so the connection ends when the dialog is destroyed;
  // the result is captured by value when the button is made.
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
  return button;
}

QBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right) {
  auto* row = new QHBoxLayout;
  for (QPushButton* b : left) row->addWidget(b);
  // The stretch takes all spare width, which pins the Left buttons to the left edge and the Right
  // buttons to the right edge.
  row->addStretch(1);
  for (QPushButton* b : right) row->addWidget(b);
  return row;
}

QLabel* PlainLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* label = Named(new QLabel(caption, parent), name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Qt stacks override cursors, so each constructor pushes one and each destructor pops one; nested
// WaitCursors unwind in order.
WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace ui::dialog_parts
