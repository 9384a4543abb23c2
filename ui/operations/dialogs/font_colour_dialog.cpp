/*
 * Builds the font dialog, which holds a chosen family, size, four styles and a colour. SetChoice
 * loads a font and colour with the controls' signals blocked; afterwards the controls' change
 * signals update family_ or colour_ and redraw the sample, and ChosenFont and ChosenColour read
 * the result. The colour button calls PickColour, by default ExecColourPicker, which runs Qt's
 * non-native colour dialog.
 */
#include "ui/operations/dialogs/font_colour_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

using dialog_parts::Named;

bool ExecColourPicker(QWidget* parent, QColor& colour) {
  // An invalid colour opens the dialog on black; the given colour changes only when the dialog is
  // accepted.
  QColorDialog dialog(colour.isValid() ? colour : QColor(Qt::black), parent);
  dialog.setObjectName(QStringLiteral("sColorDialog1"));
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted) return false;
  colour = dialog.currentColor();
  return true;
}

TFontColourDialog::TFontColourDialog(QWidget* parent) : OperationDialog(parent, false) {
  setObjectName(QStringLiteral("FontDialog1"));
  setWindowTitle(QStringLiteral("Font"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  FontName = Named(new QFontComboBox(this), "FontName");
  FontSize = Named(new QSpinBox(this), "FontSize");
  FontSize->setRange(1, 200);
  FontBold = Named(new QCheckBox(QStringLiteral("Bold"), this), "FontBold");
  FontItalic = Named(new QCheckBox(QStringLiteral("Italic"), this), "FontItalic");
  FontUnderline = Named(new QCheckBox(QStringLiteral("Underline"), this), "FontUnderline");
  FontStrikeOut = Named(new QCheckBox(QStringLiteral("Strikeout"), this), "FontStrikeOut");
  FontColour = dialog_parts::Button("FontColour", "Color...", this);
  Sample = Named(new QLabel(QStringLiteral("AaBbYyZz 0123"), this), "Sample");
  Sample->setTextFormat(Qt::PlainText);
  Sample->setAlignment(Qt::AlignCenter);
  Sample->setMinimumSize(300, 80);
  Sample->setFrameShape(QFrame::Box);
  Button1 = dialog_parts::ResultButton("Button1", "OK", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  // A test can replace this before the colour button is clicked; the click handler skips picking
  // when it is empty.
  PickColour = [this](QColor& colour) { return ExecColourPicker(this, colour); };

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Font:"), this), 0, 0);
  grid->addWidget(FontName, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Size:"), this), 1, 0);
  grid->addWidget(FontSize, 1, 1);
  grid->addWidget(FontColour, 1, 3);
  grid->addWidget(FontBold, 2, 1);
  grid->addWidget(FontItalic, 2, 2);
  grid->addWidget(FontUnderline, 3, 1);
  grid->addWidget(FontStrikeOut, 3, 2);
  grid->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(Sample, 1);
  layout->addLayout(dialog_parts::ButtonRow({}, {Button1, Button2}));

  QObject::connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
    family_ = font.family();
    ShowSample();
  });
  // A family typed into the list counts as soon as it is typed (Enter ends the dialog).
  QObject::connect(FontName, &QComboBox::editTextChanged, this, [this](const QString& text) {
    // Clearing the box keeps the last family rather than an empty one.
    if (text.trimmed().isEmpty()) return;
    family_ = text.trimmed();
    ShowSample();
  });
  QObject::connect(FontSize, &QSpinBox::valueChanged, this, [this] { ShowSample(); });
  for (QCheckBox* box : {FontBold, FontItalic, FontUnderline, FontStrikeOut})
    QObject::connect(box, &QCheckBox::toggled, this, [this] { ShowSample(); });
  QObject::connect(FontColour, &QPushButton::clicked, this, [this] {
    // The picker gets a copy, so a cancelled pick leaves colour_ as it was.
    QColor colour = colour_;
    if (PickColour && PickColour(colour)) {
      colour_ = colour;
      ShowSample();
    }
  });
  // Starts from the dialog's own font and text colour until the caller gives its choice.
  SetChoice(font(), palette().color(QPalette::WindowText));
}

void TFontColourDialog::SetChoice(const QFont& font, const QColor& colour) {
  // The combo box would replace a family the system lacks by another: the
  // given name stays chosen until the user picks one.
  {
    const QSignalBlocker quiet(FontName);
    FontName->setCurrentFont(font);
  }
  family_ = font.family();
  const QSignalBlocker quietSize(FontSize);
  // A font sized in pixels reports a point size of -1, so 8 points is shown; any size is then held
  // within the box's 1..200.
  FontSize->setValue(std::clamp(font.pointSize() > 0 ? font.pointSize() : 8, 1, 200));
  for (auto [box, on] : {std::pair{FontBold, font.bold()}, std::pair{FontItalic, font.italic()},
                         std::pair{FontUnderline, font.underline()}, std::pair{FontStrikeOut, font.strikeOut()}}) {
    // Blocked so toggling draws nothing; the single ShowSample below draws once everything is set.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  }
  colour_ = colour;
  ShowSample();
}

QFont TFontColourDialog::ChosenFont() const {
  QFont font(family_);
  // family_ comes first; DejaVu Sans is the family to fall back on when the system lacks it.
  font.setFamilies({family_, QStringLiteral("DejaVu Sans")});
  font.setPointSize(FontSize->value());
  font.setBold(FontBold->isChecked());
  font.setItalic(FontItalic->isChecked());
  font.setUnderline(FontUnderline->isChecked());
  font.setStrikeOut(FontStrikeOut->isChecked());
  return font;
}

void TFontColourDialog::ShowSample() {
  // The sample uses the same font ChosenFont returns, so it shows what the caller will get.
  Sample->setFont(ChosenFont());
  QPalette palette = Sample->palette();
  palette.setColor(QPalette::WindowText, colour_);
  Sample->setPalette(palette);
  // The colour button shows the colour as its face.
  QPixmap swatch(14, 14);
  swatch.fill(colour_);
  FontColour->setIcon(QIcon(swatch));
}

// Enter acts as a click on OK, with whatever that button does on a click.
void TFontColourDialog::EnterPressed() { Button1->click(); }

}  // namespace ui
