#pragma once
// The one binding between the settings pages' widgets and the settings
// values. Each widget is made for its entry, named as it (the key of a page
// value is its control's name) and kept in step both ways:
//   - a user edit marks the entry edited and sets the value (clamped as the
//     entry keeps it);
//   - every change of the value, by the user, by code or by a load, is shown
//     on the widget with its signals blocked, so showing never counts as an
//     edit.
// The values stay the only store: the widgets hold nothing of their own.

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

#include "ui/main/settings/settings_values.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace ui {

class TColourFontButton;
class TPageControl;

class SettingsPageBinding {
 public:
  explicit SettingsPageBinding(SettingsValues& values);
  ~SettingsPageBinding();
  SettingsPageBinding(const SettingsPageBinding&) = delete;
  SettingsPageBinding& operator=(const SettingsPageBinding&) = delete;

  // The widget of Control by its entry's kind: a spin edit within the
  // entry's limits, a check box with Caption, a fixed list, an edit, or a
  // colour or font button with Caption. An unknown control throws.
  QWidget* Make(const QString& control, QWidget* parent, const QString& caption = {});
  QSpinBox* SpinEdit(const QString& control, QWidget* parent);
  QCheckBox* CheckBox(const QString& control, const QString& caption, QWidget* parent);
  QComboBox* List(const QString& control, QWidget* parent);
  QLineEdit* Edit(const QString& control, QWidget* parent);
  // A text of several lines (the templates of the header lines).
  QPlainTextEdit* Memo(const QString& control, QWidget* parent);
  // A folder picker: the folder's edit and a button that asks Pick for a
  // folder (given the one shown; empty: cancelled).
  QWidget* FolderPicker(const QString& control, QWidget* parent, std::function<QString(const QString&)> pick);
  // Tag: 0 edits the colour, 2 the font, 1 the colour or with Ctrl the font.
  TColourFontButton* ColourFontButton(const QString& control, const QString& caption, int tag, QWidget* parent);
  // A Boolean page value shown as Widget's visibility (set by code only).
  void Visibility(const QString& control, QWidget* widget);
  // An integer page value shown as the active page of Pages (and set by its tabs).
  void ActivePage(const QString& control, TPageControl* pages);

  // The widget bound to Control (null when none is, or it is gone).
  QWidget* Widget(const QString& control) const;
  // A colour or font button's click.
  std::function<void(TColourFontButton*)> OnButtonClick;

 private:
  void Bind(const QString& control, QWidget* widget);
  void Show(const QString& control);
  void UserSets(const QString& control, const std::function<void()>& set);

  SettingsValues& values_;
  int observer_ = 0;
  QHash<QString, QPointer<QWidget>> widgets_;
};

}  // namespace ui
