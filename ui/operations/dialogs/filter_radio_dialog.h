#pragma once
// The station filter: the builder over the station table and the value
// lists of the stations (name, genre, group, mood, country, rating).

#include "ui/operations/dialogs/filter_dialog.h"

namespace ui {

class TFilterRadio1 : public FilterDialog {
 public:
  // Definition: the station table's fields; Stations: the table Clear acts on.
  TFilterRadio1(QWidget* parent, platform::db::Table* stations, const platform::db::TableDef& definition);

  QListWidget* ListBox2 = nullptr;  // "Name"
  QListWidget* ListBox3 = nullptr;  // "Genre"
  QListWidget* ListBox4 = nullptr;  // "Group"
  QListWidget* ListBox5 = nullptr;  // "Mood"
  QListWidget* ListBox6 = nullptr;  // "Country"
  QListWidget* ListBox1 = nullptr;  // "Rating"
};

}  // namespace ui
