/*
 * Keeps a per-control "modified" mark that tells the writing step which fields to write. Line
 * edits and memos store it in their own built-in flag, while every other widget stores it in a
 * dynamic property. WatchUserChanges connects only user-driven signals to that property.
 * IsModified and SetModified choose the storage by testing the widget type in the same order, so a
 * mark set by one is always read back by the other.
 */
#include "ui/operations/dialogs/field_marks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

namespace ui::field_marks {

namespace {

constexpr const char* kMark = "fieldModified";

}  // namespace

void WatchUserChanges(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // activated and textEdited are emitted only for user actions, not for setCurrentIndex or
    // setEditText. Filling a combo from code therefore leaves its mark unchanged.
    QObject::connect(combo, &QComboBox::activated, combo, [combo] { SetModified(combo, true); });
    if (QLineEdit* edit = combo->lineEdit())
      QObject::connect(edit, &QLineEdit::textEdited, combo, [combo] { SetModified(combo, true); });
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    // clicked comes from the user (or click()), never from setChecked.
    QObject::connect(check, &QCheckBox::clicked, check, [check] { SetModified(check, true); });
  }
}

bool IsModified(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->isModified();
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->document()->isModified();
  // A control whose property was never set yields an invalid QVariant, which reads as false, so it
  // counts as unmodified.
  return control->property(kMark).toBool();
}

void SetModified(QWidget* control, bool modified) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setModified(modified);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    memo->document()->setModified(modified);
  } else {
    control->setProperty(kMark, modified);
  }
}

}  // namespace ui::field_marks
