/*
 * Holds the global ActiveSettings and its value lists, which keep one entry per value compared
 * without regard to case.
 */
#include "ui/main/active_settings.h"

namespace ui {

TActiveSettings ActiveSettings;

// try_emplace keeps the first spelling, so after Add("Rock") a later Add("ROCK") changes nothing.
void TValueList::Add(const QString& value) { values_.try_emplace(value.toCaseFolded(), value); }

QStringList TValueList::Items() const {
  QStringList items;
  items.reserve(qsizetype(values_.size()));
  for (const auto& entry : values_) items.push_back(entry.second);
  return items;
}

void TActiveSettings::ClearAlbumLists() {
  // All nine album value lists are emptied together.
  for (TValueList* list : {&DataArtist, &DataYear, &DataGenre, &DataGroup, &DataMood, &DataRating, &DataConductor,
                           &DataComposer, &DataPerformer})
    list->Clear();
}

}  // namespace ui
