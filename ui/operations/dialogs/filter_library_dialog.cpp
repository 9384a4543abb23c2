/*
 * Sets up the album filter: the shared filter dialog gets nine value-list pages after the
 * builder's page, and each page's list box is then copied into its named member so callers reach
 * it by name.
 */
#include "ui/operations/dialogs/filter_library_dialog.h"

#include <QWidget>

namespace ui {

Tfilterlibrary1::Tfilterlibrary1(QWidget* parent, platform::db::Table* albums, const platform::db::TableDef& definition)
    : FilterDialog(parent, albums, definition,
                   {{"Artist", "ListBox1"},
                    {"Year", "ListBox2"},
                    {"Genre", "ListBox3"},
                    {"Group", "ListBox4"},
                    {"Mood", "ListBox5"},
                    {"Rating", "ListBox6", true},
                    {"Conductor", "ListBox7"},
                    {"Composer", "ListBox8"},
                    {"Performer", "ListBox9"}}) {
  setObjectName(QStringLiteral("filterlibrary1"));
  setWindowTitle(QStringLiteral("Filter library"));
  QListWidget** lists[] = {&ListBox1, &ListBox2, &ListBox3, &ListBox4, &ListBox5,
                           &ListBox6, &ListBox7, &ListBox8, &ListBox9};
  // Page 0 is the builder's, so value page i+1 holds the list of entry i, in the order given
  // above.
  for (int i = 0; i < 9; ++i) *lists[i] = ListBoxOfPage(i + 1);
}

}  // namespace ui
