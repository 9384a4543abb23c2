/*
 * Builds the two-mode file-name dialog: a renumber group and a tag-from-file-name group, switched
 * by two radio buttons, plus an insert menu that edits the template text and an options menu. The
 * constructor builds the widgets first, because ReadSettings and the menus use the combo boxes and
 * actions it creates. It then fills them from the settings, and only after that connects the
 * preview signals. RefreshPreview runs the template over a copy of the source record. Nothing in
 * this dialog edits a song. done writes the options and templates back on every close.
 */
#include "ui/operations/dialogs/edit_filename_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "media/tags/album_key.h"
#include "platform/ini/ini_file.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/tag_editor/rename_templates.h"
#include "ui/operations/tag_editor/tag_from_filename.h"

namespace ui {

namespace {

using dialog_parts::Named;

// Templates are field words in capitals; typing lower case gives capitals.
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  // Every input is upper-cased in place and accepted, so no keystroke is refused; typing "artist"
  // leaves "ARTIST" in the edit.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// Preview fields only show results: they are read-only, and NoFocus keeps Tab from stopping on
// them.
QLineEdit* PreviewField(const char* name, QWidget* parent) {
  auto* field = Named(new QLineEdit(parent), name);
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  return field;
}

// Right-aligned, so each caption sits against the field beside it in the grid.
QLabel* Caption(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// The renumber template used when no settings object is given; with settings, ReadRenumberTemplate
// supplies it instead.
const QString kDefaultRenumberTemplate = QStringLiteral("\"Track\" Track");

}  // namespace

TEditFilename1::TEditFilename1(platform::ini::IniFile* settings, const core::TTAGRec& source, QWidget* parent)
    : OperationDialog(parent, true), settings_(settings), source_(source) {
  setObjectName(QStringLiteral("Teditfilename1"));
  setWindowTitle(QStringLiteral("Edit TAG properties"));
  RadioButton1 = Named(new QRadioButton(QStringLiteral("Renumber songs"), this), "RadioButton1");
  RadioButton2 = Named(new QRadioButton(QStringLiteral("Tag from filename"), this), "RadioButton2");
  // BuildTemplateGroup must run before BuildInsertMenu, which uses RenameTemplate and cxComboBox2.
  cxGroupBox1 = BuildRenumberGroup();
  cxGroupBox2 = BuildTemplateGroup();
  BuildInsertMenu();
  BuildButtons();
  // Each mode enables its own group and disables the other.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    cxGroupBox1->setEnabled(on);
    cxGroupBox2->setEnabled(!on);
  });
  // The button starts unchecked, so this emits toggled(true) and the handler above enables the
  // first group and disables the second.
  RadioButton1->setChecked(true);
  cxGroupBox2->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RadioButton1);
  layout->addWidget(cxGroupBox1);
  layout->addWidget(RadioButton2);
  layout->addWidget(cxGroupBox2, 1);
  layout->addLayout(dialog_parts::ButtonRow({SettingsButton}, {SelectButton, CancelButton}));
  resize(560, 500);

  // Settings are read before the preview signals are connected. Filling the editable combo box
  // changes its text, so connecting first would refresh the preview once for each change; one
  // explicit refresh follows instead.
  ReadSettings();
  connect(RenameTemplate, &QComboBox::editTextChanged, this, [this] { RefreshPreview(); });
  connect(UsePropercase, &QAction::toggled, this, [this] { RefreshPreview(); });
  RefreshPreview();
}

QGroupBox* TEditFilename1::BuildRenumberGroup() {
  auto* group = Named(new QGroupBox(this), "cxGroupBox1");
  CheckBox1 = Named(new QCheckBox(QStringLiteral("Renumber song track starting with the following number"), group),
                    "CheckBox1");
  CheckBox1->setChecked(true);
  Track = Named(new QComboBox(group), "Track");
  // Pads to two digits: 1 gives "01", and 20 stays "20".
  for (int number = 1; number <= 20; ++number)
    Track->addItem(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
  CheckBox2 =
      Named(new QCheckBox(QStringLiteral("Rename song title using the following template "), group), "CheckBox2");
  Template = Named(new QLineEdit(group), "Template");
  Label1 = Named(new QLabel(QStringLiteral("Use COUNT(start,digits) for a running number: '\"Track\" COUNT(5,3)' "
                                           "gives 'Track 005', 'Track 006', ..."),
                            group),
                 "Label1");
  Label1->setWordWrap(true);
  auto* grid = new QGridLayout(group);
  grid->addWidget(CheckBox1, 0, 0);
  grid->addWidget(Track, 0, 1);
  grid->addWidget(CheckBox2, 1, 0);
  grid->addWidget(Template, 2, 0, 1, 2);
  grid->addWidget(Label1, 3, 0, 1, 2);
  // Only column 0 stretches, so the long checkbox captions take the width and the Track box stays
  // narrow.
  grid->setColumnStretch(0, 1);
  return group;
}

QGroupBox* TEditFilename1::BuildTemplateGroup() {
  auto* group = Named(new QGroupBox(this), "cxGroupBox2");
  RenameTemplate = Named(new QComboBox(group), "RenameTemplate");
  RenameTemplate->setEditable(true);
  // Editing the text never adds a list entry. The list changes only through the stored templates,
  // and done stores the current text separately from the listed items.
  RenameTemplate->setInsertPolicy(QComboBox::NoInsert);
  RenameTemplate->setMaxVisibleItems(15);
  // The validator is parented to the combo box, so it is deleted with it.
  RenameTemplate->setValidator(new UpperCase(RenameTemplate));
  cxComboBox2 = Named(new QToolButton(group), "cxComboBox2");
  cxComboBox2->setArrowType(Qt::DownArrow);
  // InstantPopup opens InsertMenu on any click; the button does nothing else.
  cxComboBox2->setPopupMode(QToolButton::InstantPopup);
  // QFileInfo::fileName drops the directory, so only the source song's file name is shown.
  Label3 = Named(
      new QLabel(QStringLiteral("Preview for file") + QStringLiteral(": ") + QFileInfo(source_.filename).fileName(),
                 group),
      "Label3");
  NoFitLabel = dialog_parts::PlainLabel(
      "NoFitLabel", QStringLiteral("The file name does not fit the template: no field is taken from it."), group);
  NoFitLabel->setWordWrap(true);
  // Hidden at first; RefreshPreview shows it whenever the file name does not fit.
  NoFitLabel->hide();
  ID3Album = PreviewField("ID3Album", group);
  ID3AlbumArtist = PreviewField("ID3AlbumArtist", group);
  ID3Artist = PreviewField("ID3Artist", group);
  ID3Title = PreviewField("ID3Title", group);
  ID3Genre = PreviewField("ID3Genre", group);
  ID3Year = PreviewField("ID3Year", group);
  ID3Disc = PreviewField("ID3Disc", group);
  ID3Discs = PreviewField("ID3Discs", group);
  ID3Track = PreviewField("ID3Track", group);
  ID3Tracks = PreviewField("ID3Tracks", group);
  AlbumArtistCheck = Named(new QCheckBox(QStringLiteral("Album contains various artists"), group), "AlbumArtistCheck");

  auto* grid = new QGridLayout(group);
  auto* templateRow = new QHBoxLayout;
  templateRow->setSpacing(0);
  templateRow->addWidget(RenameTemplate, 1);
  templateRow->addWidget(cxComboBox2);
  grid->addLayout(templateRow, 0, 0, 1, 4);
  grid->addWidget(Label3, 1, 0, 1, 4);
  grid->addWidget(NoFitLabel, 2, 0, 1, 4);
  const std::pair<const char*, QLineEdit*> wide[] = {
      {"Album", ID3Album}, {"Album artist", ID3AlbumArtist}, {"Artist", ID3Artist}, {"Title", ID3Title}};
  // The four wide fields fill rows 3 to 6, with the caption in column 0 and the field across
  // columns 1 to 3.
  int row = 3;
  for (const auto& [caption, field] : wide) {
    grid->addWidget(Caption(caption, group), row, 0);
    grid->addWidget(field, row++, 1, 1, 3);
  }
  const std::pair<const char*, QLineEdit*> pairs[][2] = {{{"Genre", ID3Genre}, {"Year", ID3Year}},
                                                         {{"Disc", ID3Disc}, {"Discs", ID3Discs}},
                                                         {{"Track", ID3Track}, {"Tracks", ID3Tracks}}};
  // Each pair shares one row: captions in columns 0 and 2, fields in columns 1 and 3. Rows 7 to 9
  // are used, leaving row at 10 for the checkbox.
  for (const auto& pair : pairs) {
    grid->addWidget(Caption(pair[0].first, group), row, 0);
    grid->addWidget(pair[0].second, row, 1);
    grid->addWidget(Caption(pair[1].first, group), row, 2);
    grid->addWidget(pair[1].second, row++, 3);
  }
  grid->addWidget(AlbumArtistCheck, row, 1, 1, 3);
  // Columns 1 and 3 stretch equally, so paired fields get the same width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // The empty row 11 takes the spare height and keeps the fields packed at the top.
  grid->setRowStretch(row + 1, 1);
  return group;
}

void TEditFilename1::BuildInsertMenu() {
  InsertMenu = Named(new QMenu(this), "InsertMenu");
  // Inserts behind the selection of the template and puts the caret behind it.
  const auto insert = [this](const QString& text) {
    QLineEdit* edit = RenameTemplate->lineEdit();
    // The selection is read before the text changes. Without a selection, the insert goes at the
    // caret with length 0.
    const bool selected = edit->hasSelectedText();
    const tag_editor::TextEdit result =
        tag_editor::InsertAfterSelection(edit->text(), selected ? edit->selectionStart() : edit->cursorPosition(),
                                         selected ? edit->selectedText().size() : 0, text);
    RenameTemplate->setEditText(result.text);
    // setEditText replaces the whole text and moves the caret, so the caret is set again from the
    // result.
    edit->setCursorPosition(result.caret);
  };
  QMenu* fields = InsertMenu->addMenu(QStringLiteral("Insert field"));
  fields->setObjectName(QStringLiteral("InsertField"));
  for (const char* caption : {"ALBUM", "ARTIST", "TRACK", "TITLE", "GENRE", "YEAR", "DISC"}) {
    QAction* item = fields->addAction(QString::fromLatin1(caption));
    // The action's caption is read when it fires, and FieldInsertText turns it into the text to
    // insert.
    connect(item, &QAction::triggered, this, [insert, item] { insert(tag_editor::FieldInsertText(item->text())); });
  }
  QMenu* separators = InsertMenu->addMenu(QStringLiteral("Insert separator"));
  separators->setObjectName(QStringLiteral("InsertSeparator"));
  for (const char* caption : {"insert ' - '", "insert '. '", "insert '-'"}) {
    QAction* item = separators->addAction(QString::fromLatin1(caption));
    connect(item, &QAction::triggered, this, [insert, item] { insert(tag_editor::SeparatorInsertText(item->text())); });
  }
  QAction* drain = InsertMenu->addAction(QStringLiteral("Insert drain"));
  drain->setObjectName(QStringLiteral("InsertDrain"));
  connect(drain, &QAction::triggered, this, [this] {
    QLineEdit* edit = RenameTemplate->lineEdit();
    // The drain uses only the caret position; a selection is ignored.
    const tag_editor::TextEdit result = tag_editor::InsertDrain(edit->text(), edit->cursorPosition());
    RenameTemplate->setEditText(result.text);
    edit->setCursorPosition(result.caret);
  });
  cxComboBox2->setMenu(InsertMenu);
}

void TEditFilename1::BuildButtons() {
  // Select and Cancel close the dialog with kOk and kCancel; Settings only opens the options menu.
  SelectButton = dialog_parts::ResultButton("SelectButton", "Select", this, kOk);
  CancelButton = dialog_parts::ResultButton("CancelButton", "Cancel", this, kCancel);
  SettingsButton = dialog_parts::Button("SettingsButton", "Settings", this);
  OptionsMenu = Named(new QMenu(this), "OptionsMenu");
  const auto checkItem = [this](const char* name, const char* text) {
    QAction* item = OptionsMenu->addAction(QString::fromUtf8(text));
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    // Every option starts checked; ReadSettings then sets them from the global flag and the stored
    // options.
    item->setChecked(true);
    return item;
  };
  IndexWithoutDirectoryItem = checkItem("IndexWithoutDirectoryItem", "Index without directory name");
  // Disabled, so its checkmark only reflects media::tags::IndexWithoutDirectory.
  IndexWithoutDirectoryItem->setEnabled(false);
  ClearOneLineComment = checkItem("ClearOneLineComment", "Clear one-line comment");
  UsePropercase = checkItem("UsePropercase", "Use propercase");
  connect(SettingsButton, &QPushButton::clicked, this,
          [this] { OptionsMenu->popup(SettingsButton->mapToGlobal(QPoint(0, SettingsButton->height()))); });
}

void TEditFilename1::ReadSettings() {
  IndexWithoutDirectoryItem->setChecked(media::tags::IndexWithoutDirectory);
  // Built-in values come first and are replaced only when settings exist.
  QStringList templates = tag_editor::BuiltInRenameTemplates();
  Template->setText(kDefaultRenumberTemplate);
  if (settings_) {
    const tag_editor::TagEditorOptions options = tag_editor::ReadTagEditorOptions(*settings_);
    ClearOneLineComment->setChecked(options.removeComments);
    UsePropercase->setChecked(options.properCase);
    templates = tag_editor::ReadRenameTemplates(*settings_);
    Template->setText(tag_editor::ReadRenumberTemplate(*settings_));
  }
  RenameTemplate->addItems(templates);
  // Choosing item 0 also puts that template into the edit text.
  if (RenameTemplate->count() > 0) RenameTemplate->setCurrentIndex(0);
}

TEditFilename1::Mode TEditFilename1::CurrentMode() const {
  // Only RadioButton2 means tag-from-file-name; every other state counts as renumber.
  return RadioButton2->isChecked() ? kTagFromFileName : kRenumber;
}

void TEditFilename1::RefreshPreview() {
  core::TTAGRec result;
  // A name that does not fit shows the song's own values, which stay.
  const bool fits =
      tag_editor::TagFromFileName(RenameTemplate->currentText(), source_, UsePropercase->isChecked(), result);
  NoFitLabel->setVisible(!fits);
  const std::pair<QLineEdit*, const QString*> shown[] = {
      {ID3Album, &result.album},   {ID3AlbumArtist, &result.albumartist},
      {ID3Artist, &result.artist}, {ID3Title, &result.title},
      {ID3Genre, &result.genre},   {ID3Year, &result.year},
      {ID3Disc, &result.disc},     {ID3Discs, &result.discs},
      {ID3Track, &result.track},   {ID3Tracks, &result.tracks}};
  for (const auto& [field, value] : shown) {
    field->setText(*value);
    // The caret goes back to 0 so a long value shows its beginning.
    field->setCursorPosition(0);
  }
  AlbumArtistCheck->setChecked(tag_editor::HasAlbumArtist(result));
}

// Both keys act through the buttons, so they take the same path to done as a mouse click.
void TEditFilename1::EscapePressed() { CancelButton->click(); }
void TEditFilename1::EnterPressed() { SelectButton->click(); }

void TEditFilename1::done(int result) {
  // The options and templates outlive the dialog, whichever way it closes.
  if (settings_) {
    // The settings are written before the base done runs, whichever result closes the dialog.
    tag_editor::WriteTagEditorOptions(*settings_, {UsePropercase->isChecked(), ClearOneLineComment->isChecked()});
    tag_editor::WriteRenumberTemplate(*settings_, Template->text());
    QStringList listed;
    // Only the listed items are collected; an edited text that is not in the list reaches the
    // store only as the current text.
    for (int i = 0; i < RenameTemplate->count(); ++i) listed.append(RenameTemplate->itemText(i));
    tag_editor::WriteRenameTemplates(*settings_, RenameTemplate->currentText(), listed);
  }
  OperationDialog::done(result);
}

}  // namespace ui
