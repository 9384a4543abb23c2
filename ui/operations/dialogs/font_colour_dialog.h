#pragma once
// The font dialog of the settings pages (FontDialog1): a family, a size, the
// four styles and the font's colour, with a sample drawn as chosen. Qt's own
// font dialog has no colour, so this one is ours.

#include <QColor>
#include <QFont>
#include <functional>

#include "ui/operations/dialogs/operation_dialog.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {

class TFontColourDialog : public OperationDialog {
 public:
  explicit TFontColourDialog(QWidget* parent = nullptr);

  // The font and colour shown at the start and chosen at the end. A family
  // the system lacks is kept as it is (the sample shows a stand-in).
  void SetChoice(const QFont& font, const QColor& colour);
  QFont ChosenFont() const;
  QColor ChosenColour() const { return colour_; }

  QFontComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;  // 1..200 points
  QCheckBox* FontBold = nullptr;
  QCheckBox* FontItalic = nullptr;
  QCheckBox* FontUnderline = nullptr;
  QCheckBox* FontStrikeOut = nullptr;
  QPushButton* FontColour = nullptr;  // the colour picker
  QLabel* Sample = nullptr;
  QPushButton* Button1 = nullptr;  // "OK" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)

  // The colour picker's modal run; false when cancelled. Replaceable for tests.
  std::function<bool(QColor&)> PickColour;

 protected:
  void EnterPressed() override;

 private:
  void ShowSample();
  QString family_;  // as given, also when the system lacks it
  QColor colour_;
};

// The colour dialog of the settings pages (sColorDialog1): Qt's own, never
// the platform's, so it looks and behaves the same everywhere.
bool ExecColourPicker(QWidget* parent, QColor& colour);

}  // namespace ui
