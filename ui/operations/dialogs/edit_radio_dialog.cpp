/*
 * Builds the station editor: eleven fields in a grid, each beside a read-only caption box, with
 * Save and Cancel below, and Escape and Enter acting as clicks on those two buttons.
 */
#include "ui/operations/dialogs/edit_radio_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "media/tags/genre_names.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

namespace {

// Sets the Qt object name and hands back the same pointer with its own type, so a widget is
// created, named and stored in one assignment.
template <typename Field>
Field* Named(Field* field, const char* name) {
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

}  // namespace

Teditradio1::Teditradio1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("editradio1"));
  setWindowTitle(QStringLiteral("Edit radiostation"));
  resize(584, 362);

  ID3Name = Named(new QLineEdit(this), "ID3Name");
  ID3Country = Named(new QLineEdit(this), "ID3Country");
  ID3City = Named(new QLineEdit(this), "ID3City");
  ID3WebUrl = Named(new QLineEdit(this), "ID3WebUrl");
  ID3PlayUrl = Named(new QLineEdit(this), "ID3PlayUrl");
  ID3ImgURL = Named(new QLineEdit(this), "ID3ImgURL");
  ID3Genre = Named(new QComboBox(this), "ID3Genre");
  ID3Genre->setEditable(true);
  // With NoInsert, typed text stays as the current text but is never added to the list of genre
  // names.
  ID3Genre->setInsertPolicy(QComboBox::NoInsert);
  for (const QLatin1String& genre : media::tags::GenreNames) ID3Genre->addItem(QString(genre));
  // Index -1 selects no entry, so the genre box starts empty until the caller fills it.
  ID3Genre->setCurrentIndex(-1);
  ID3Group = Named(new QLineEdit(this), "ID3Group");
  ID3Mood = Named(new QLineEdit(this), "ID3Mood");
  ID3Rating = Named(new QComboBox(this), "ID3Rating");
  // QString(n, ch) repeats the mark n times, so entry 0 is empty and entry 3 holds three marks,
  // and the entry index equals the rating.
  for (int stars = 0; stars <= 5; ++stars) ID3Rating->addItem(QString(stars, QChar(0x2605)));
  ID3Description = Named(new QPlainTextEdit(this), "ID3Description");

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  // The array order is the grid order: entry 0 goes to row 0, and Description ends up in the last
  // row.
  const std::pair<const char*, QWidget*> rows[] = {{" Name", ID3Name},
                                                   {" Country", ID3Country},
                                                   {" City", ID3City},
                                                   {" Web URL", ID3WebUrl},
                                                   {" Play URL", ID3PlayUrl},
                                                   {" Img URL", ID3ImgURL},
                                                   {" Genre", ID3Genre},
                                                   {" Group", ID3Group},
                                                   {" Mood", ID3Mood},
                                                   {" Rating", ID3Rating},
                                                   {" Description", ID3Description}};
  int row = 0;
  for (const auto& [caption, field] : rows) {
    // The read-only label box beside each field.
    auto* label = new QLineEdit(QString::fromLatin1(caption), this);
    label->setReadOnly(true);
    label->setFocusPolicy(Qt::NoFocus);
    // The fixed width keeps column 0 the same for every caption, so the fields line up.
    label->setFixedWidth(90);
    // Top alignment keeps the caption level with the first line of the taller description box
    // instead of centred beside it.
    grid->addWidget(label, row, 0, Qt::AlignTop);
    grid->addWidget(field, row, 1);
    ++row;
  }
  Button1 = dialog_parts::ResultButton("Button1", "Save", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives the grid all extra height, so the button row keeps its size when the dialog
  // grows.
  layout->addLayout(grid, 1);
  layout->addLayout(dialog_parts::ButtonRow({}, {Button1, Button2}));
}

// Both keys go through the button clicks, so they reach the same result as clicking Cancel or
// Save.
void Teditradio1::EscapePressed() { Button2->click(); }
void Teditradio1::EnterPressed() { Button1->click(); }

}  // namespace ui
