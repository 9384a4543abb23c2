#pragma once
// The modified mark of a value control: set by any user change, settable by
// code, and read by the step that writes the edited fields. It is the only way
// an editor tells that step which fields to write.
//
// Line edits and memos use their own modified flag (a programmatic setText or
// setPlainText clears it); combo boxes and check boxes carry a property that
// WatchUserChanges sets on user changes only.

class QWidget;

namespace ui::field_marks {

// Combo boxes and check boxes: set the mark when the user changes them.
void WatchUserChanges(QWidget* control);
bool IsModified(const QWidget* control);
void SetModified(QWidget* control, bool modified);

}  // namespace ui::field_marks
