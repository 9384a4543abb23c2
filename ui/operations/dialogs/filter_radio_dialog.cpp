/*
 * Sets up the station filter: six value-list pages follow the builder's page, and each list box is
 * copied into its named member.
 */
#include "ui/operations/dialogs/filter_radio_dialog.h"

#include <QWidget>

namespace ui {

TFilterRadio1::TFilterRadio1(QWidget* parent, platform::db::Table* stations, const platform::db::TableDef& definition)
    : FilterDialog(parent, stations, definition,
                   {{"Name", "ListBox2"},
                    {"Genre", "ListBox3"},
                    {"Group", "ListBox4"},
                    {"Mood", "ListBox5"},
                    {"Country", "ListBox6"},
                    {"Rating", "ListBox1", true}}) {
  setObjectName(QStringLiteral("FilterRadio1"));
  setWindowTitle(QStringLiteral("Filter radio stations"));
  // Ordered as the pages, not by number: ListBox1, the rating list, is page 6.
  QListWidget** lists[] = {&ListBox2, &ListBox3, &ListBox4, &ListBox5, &ListBox6, &ListBox1};
  for (int i = 0; i < 6; ++i) *lists[i] = ListBoxOfPage(i + 1);
}

}  // namespace ui
