#pragma once
// The album filter: the builder over the album table and the value lists
// the album table gathered (artist, year, genre, group, mood, rating,
// conductor, composer, performer).

#include "ui/operations/dialogs/filter_dialog.h"

namespace ui {

class Tfilterlibrary1 : public FilterDialog {
 public:
  // Definition: the album table's fields; Albums: the table Clear acts on.
  Tfilterlibrary1(QWidget* parent, platform::db::Table* albums, const platform::db::TableDef& definition);

  QListWidget* ListBox1 = nullptr;  // "Artist"
  QListWidget* ListBox2 = nullptr;  // "Year"
  QListWidget* ListBox3 = nullptr;  // "Genre"
  QListWidget* ListBox4 = nullptr;  // "Group"
  QListWidget* ListBox5 = nullptr;  // "Mood"
  QListWidget* ListBox6 = nullptr;  // "Rating"
  QListWidget* ListBox7 = nullptr;  // "Conductor"
  QListWidget* ListBox8 = nullptr;  // "Composer"
  QListWidget* ListBox9 = nullptr;  // "Performer"
};

}  // namespace ui
