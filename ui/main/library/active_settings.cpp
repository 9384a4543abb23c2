/*
 * Holds the one program-wide set of filter value lists; each list keys its texts by case fold,
 * keeps the first spelling and sorts only when asked.
 */
#include "ui/main/library/active_settings.h"

#include <algorithm>
#include <vector>

namespace ui {

TActiveSettings ActiveSettings;

void TValueList::Add(const QString& value) {
  // Most rows repeat a value already held: look it up before folding a copy.
  if (values_.contains(value)) return;
  const QString folded = value.toCaseFolded();
  if (!values_.contains(folded)) values_.insert(folded, value);
}

QStringList TValueList::Items() const {
  std::vector<std::pair<QString, QString>> entries(values_.keyValueBegin(), values_.keyValueEnd());
  // QString::compare on folded texts compares UTF-16 code units: order ignores case but not
  // accents.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const int c = a.first.compare(b.first);
    return c != 0 ? c < 0 : a.second < b.second;
  });
  QStringList items;
  items.reserve(qsizetype(entries.size()));
  for (const auto& entry : entries) items.push_back(entry.second);
  return items;
}

void TActiveSettings::ClearAlbumLists() {
  for (TValueList* list : {&DataArtist, &DataYear, &DataGenre, &DataGroup, &DataMood, &DataRating, &DataConductor,
                           &DataComposer, &DataPerformer})
    list->Clear();
}

}  // namespace ui
