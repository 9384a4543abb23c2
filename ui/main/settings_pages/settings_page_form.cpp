// The page "Form settings": colours and fonts of the frame, tabs and
// buttons, the frame's width and rounding on the left; the header, progress
// bar, visualisation and footer, and the header's player button pictures on
// the right.

#include <QHBoxLayout>

#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/settings_pages/settings_page_parts.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace settings_pages;

namespace {

// Converts the ASCII control names and captions of the tables below into QStrings.
QString S(const char* text) { return QString::fromLatin1(text); }

// One control of the form page. Its control name is both the settings key and the widget's name,
// and its tag decides whether AddControls gives it a colour or font button or a captioned spin
// edit.
struct FormControl {
  const char* control;
  const char* caption;
  int tag;  // colour and font buttons: 0 colour, 1 colour or with Ctrl font, 2 font; -1 no button
};

// Fourteen controls, so AddControls puts seven in each column. The first seven are on the left, in
// this order. The two entries with tag -1 become spin edits.
const FormControl kMainControls[] = {
    {"SettingsFormColorFont", "Form font, color", 1},
    {"SettingsFormGroupBorderColor", "Group border color", 0},
    {"SettingsFormLineBorderColor", "Single line border color", 0},
    {"SettingsFormBorderSize", "Border size", -1},
    {"SettingsFormBorderSizeRounding", "Border rounding", -1},
    {"SettingsFormTabColorFont", "Tab font, color", 1},
    {"SettingsFormSelectedTabColorFont", "Selected tab font, color", 1},
    {"SettingsFormSelectedTabTopColor", "Selected tab top color", 0},
    {"SettingsFormButtonNormalColorFont", "Button font, color", 1},
    {"SettingsFormButtonHooverColor", "Button hoover color", 1},
    {"SettingsFormButtonHooverTextColor", "Button hoover text color", 1},
    {"SettingsFormButtonPressedColor", "Button pressed color", 1},
    {"SettingsFormButtonPressedTextColor", "Button pressed text color", 1},
    {"SettingsFormButtonNormalBorderColor", "Edit and button border color", 0},
};

// Sixteen controls, eight per column. The three entries with tag -1 (text align and the two
// progress bar sizes) become spin edits.
const FormControl kHeaderControls[] = {
    {"SettingsFormHeaderGradientStartColor", "Header gradient start color", 0},
    {"SettingsFormHeaderGradientEndColor", "Header gradient end color", 0},
    {"SettingsFormHeaderFontColor", "Header font", 2},
    {"SettingsFormHeaderTextAlign", "Header text align", -1},
    {"SettingsFormHeaderProgressBarColor", "Progressbar color", 0},
    {"SettingsFormHeaderProgressBarSize", "Progressbar size", -1},
    {"SettingsFormHeaderProgressBarPosColor", "Progressbar position color", 0},
    {"SettingsFormHeaderProgressBarPosSize", "Progressbar position size", -1},
    {"SettingsFormHeaderSpectrumStartColor", "Spectrum start color", 0},
    {"SettingsFormHeaderSpectrumMiddleColor", "Spectrum middle color", 0},
    {"SettingsFormHeaderSpectrumEndColor", "Spectrum end color", 0},
    {"SettingsFormHeaderWaveRightColor", "Wave right color", 1},
    {"SettingsFormHeaderWaveLeftColor", "Wave left color", 1},
    {"SettingsFormFooterGradientStartColor", "Footer gradient start color", 0},
    {"SettingsFormFooterGradientEndColor", "Footer gradient end color", 0},
    {"SettingsFormFooterFontColor", "Footer font", 1},
};

// The controls in two columns of one width, the first half down the left
// one: a colour or font button across its column, a spin edit beside its
// caption. So the page's thirty buttons fit the window's default height.
void AddControls(SettingsPageBinding& b, QWidget* group, const FormControl* begin, const FormControl* end) {
  // The two columns go into one new row below whatever the group's grid already holds. A column
  // span of -1 stretches that row to the grid's last column.
  QGridLayout* grid = GridOf(group);
  auto* halves = new QHBoxLayout;
  // The gap between the columns and between their rows matches the group grid's own spacing, so
  // the nested layouts line up with the rows around them.
  halves->setSpacing(grid->horizontalSpacing());
  grid->addLayout(halves, grid->rowCount(), 0, 1, -1);
  const int count = int(end - begin);
  // An odd count puts the extra control on the left: 15 gives 8 and 7, while 14 gives 7 and 7. An
  // empty range adds only an empty row, and the loop never divides by the zero this gives.
  const int perColumn = (count + 1) / 2;
  QGridLayout* column = nullptr;
  for (int i = 0; i < count; ++i) {
    // A new column starts at index 0 and at index perColumn. Since count is at most twice
    // perColumn, there are never more than two columns.
    if (i % perColumn == 0) {
      column = new QGridLayout;
      column->setHorizontalSpacing(grid->horizontalSpacing());
      column->setVerticalSpacing(grid->verticalSpacing());
      // The spin edit's column takes the spare width, so each label keeps its natural width beside
      // it.
      column->setColumnStretch(1, 1);
      // Both columns get the same stretch factor, which gives them equal widths.
      halves->addLayout(column, 1);
    }
    const FormControl& c = begin[i];
    const QString control = S(c.control);
    const int row = i % perColumn;
    // A negative tag gives a label in the first column and a spin edit in the second. Any other
    // tag gives one button spanning both columns, with the caption on the button.
    if (c.tag < 0) {
      auto* label = new QLabel(S(c.caption), group);
      // Plain text keeps a caption from ever being read as rich text.
      label->setTextFormat(Qt::PlainText);
      column->addWidget(label, row, 0);
      column->addWidget(b.SpinEdit(control, group), row, 1);
    } else {
      column->addWidget(b.ColourFontButton(control, S(c.caption), c.tag, group), row, 0, 1, 2);
    }
  }
}

// The hint for buttons with tag 1, whose font dialog opens only while Ctrl is held.
QWidget* Note(QWidget* group) {
  auto* note = new QLabel(S("(hold down ctrl-key to select font)"), group);
  note->setTextFormat(Qt::PlainText);
  return note;
}

}  // namespace

// Needs settingsPages_ to be set, because every bound widget is made through it. The page fills
// the scrolled content of SettingsFormTab, with two halves of equal width.
void TForm1::CreateSettingsFormPage() {
  SettingsPageBinding& b = *settingsPages_;
  QWidget* content = ScrolledContent(SettingsFormTab);
  auto* halves = new QHBoxLayout(content);
  halves->setContentsMargins(0, 0, 0, 0);
  TPanel* left = Half("SettingsFormPanel1", content);
  TPanel* right = Half("SettingsFormPanel2", content);
  halves->addWidget(left, 1);
  halves->addWidget(right, 1);
  left->OnResize = [this](TPanel*) { SettingsFormTabResize(); };

  QGroupBox* main = Group(S("Main colors and settings"), S("SettingsFormMainGroup"), left);
  // The note comes first, so it sits above the grid of buttons that AddControls appends.
  WideRow(main, Note(main));
  AddControls(b, main, std::begin(kMainControls), std::end(kMainControls));
  // The check box goes in after AddControls, so it takes the row below both columns.
  WideRow(main, b.CheckBox(S("SettingsFormTabVisibleCheckBox"), S("Show tabs"), main));
  ColumnOf(left)->addWidget(main);
  // The stretch keeps the group at the top of the left half instead of spreading it over the
  // height.
  ColumnOf(left)->addStretch(1);

  QGroupBox* header = Group(S("Header colors and settings"), S("SettingsFormHeaderGroup"), right);
  WideRow(header, Note(header));
  AddControls(b, header, std::begin(kHeaderControls), std::end(kHeaderControls));
  WideRow(header, b.CheckBox(S("SettingsFormHeaderSpectrumStartColorShowTime"), S("Show time in spectrum color"), header));
  ColumnOf(right)->addWidget(header);

  // The player buttons' pictures: a click on 1, 2, 4, 5 or 6 picks a new one
  // (with Ctrl the one under the mouse).
  QGroupBox* pictures = Group(S("Header player buttons"), S("SettingsFormHeaderButtonsGroup"), right);
  // These members are kept for the handlers, which fill in the buttons' pictures and clicks later
  // through SettingsFormToolbuttons.
  SettingsFormMainHeaderButtonsToolbarPanel = new TPanel(S("SettingsFormMainHeaderButtonsToolbarPanel"), pictures);
  auto* panelRow = new QHBoxLayout(SettingsFormMainHeaderButtonsToolbarPanel);
  panelRow->setContentsMargins(4, 4, 4, 4);
  SettingsFormMainHeaderButtonsToolbar = new QWidget(SettingsFormMainHeaderButtonsToolbarPanel);
  SettingsFormMainHeaderButtonsToolbar->setObjectName(S("SettingsFormMainHeaderButtonsToolbar"));
  auto* toolbar = new QHBoxLayout(SettingsFormMainHeaderButtonsToolbar);
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->setSpacing(0);
  // Tags run from 1 to kHeaderPictureCount. The handlers use Tag - 1 as the picture index and give
  // no click to tags 3 and 7.
  for (int n = 1; n <= kHeaderPictureCount; ++n) {
    auto* button = new TSpeedButton(QStringLiteral("SettingsFormToolbutton%1").arg(n), {}, SettingsFormMainHeaderButtonsToolbar);
    button->Tag = n;
    // 40 by 40 leaves room round the 32 by 32 glyph the handlers draw.
    button->setFixedSize(40, 40);
    toolbar->addWidget(button);
    // Only this loop fills the list, so its order and each button's Tag are what
    // ConnectSettingsPageHandlers iterates over.
    SettingsFormToolbuttons.push_back(button);
  }
  panelRow->addWidget(SettingsFormMainHeaderButtonsToolbar);
  // The stretch keeps the toolbar at its natural width at the left of its panel.
  panelRow->addStretch(1);
  WideRow(pictures, SettingsFormMainHeaderButtonsToolbarPanel);
  ColumnOf(right)->addWidget(pictures);
  ColumnOf(right)->addStretch(1);
}

}  // namespace ui
