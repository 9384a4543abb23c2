// The album order: the sort menu's seven items, each naming an index of the
// album table; the chosen one is checked and stored at once.

#include <QAction>

#include "core/widgets/form_translation.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

QString IndexNameOf(const QAction* item) {
  QString name = core::SortMenuIndexName(item);
  const qsizetype amp = name.indexOf(QLatin1Char('&'));
  if (amp >= 0) name.remove(amp, 1);
  return name;
}

}  // namespace

void TForm1::MainMenuAlbumSortbyClick(QAction* item) {
  if (!item) return;
  IgnoringErrors([&] {
    Data.ACRTable1.SetIndexName(IndexNameOf(item));
    settings_io::PutText(LMDIniCtrl1, QStringLiteral("Settings"), QStringLiteral("Library Order"),
                         Data.ACRTable1.IndexName());
  });
  for (QAction* other : MainMenuAlbumSortby) other->setChecked(other == item);
}

// The sort items of the orders in force are checked; the orders are already
// the stored ones, so loading writes nothing.
void TForm1::ClickStoredSortMenuItems() {
  const QString order = Data.ACRTable1.IndexName();
  for (QAction* item : MainMenuAlbumSortby)
    item->setChecked(IndexNameOf(item).compare(order, Qt::CaseInsensitive) == 0);
  ClickStoredRadioSortItem();
}

}  // namespace ui
