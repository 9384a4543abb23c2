#pragma once
// The value lists the filter dialogs offer: every distinct artist, year,
// genre ... of the albums read since the album table last opened, and the
// station values for the station filter. One program-wide instance.

#include <QHash>
#include <QString>
#include <QStringList>

namespace ui {

// A sorted list of distinct texts: a value equal to one already held,
// without regard to case, is not added again (the first spelling stays). An
// empty value counts as a value.
class TValueList {
 public:
  void Add(const QString& value);
  void Clear() { values_.clear(); }
  int Count() const { return int(values_.size()); }
  bool Contains(const QString& value) const { return values_.contains(value.toCaseFolded()); }
  // In order, without regard to case.
  QStringList Items() const;

 private:
  // Case-folded text -> first spelling. Filled once per album row read, so
  // a hash; the order is made when the dialog asks for it.
  QHash<QString, QString> values_;
};

struct TActiveSettings {
  // Albums: emptied each time the album table opens, filled as it is read.
  TValueList DataArtist;
  TValueList DataYear;
  TValueList DataGenre;
  TValueList DataGroup;
  TValueList DataMood;
  TValueList DataRating;
  TValueList DataConductor;
  TValueList DataComposer;
  TValueList DataPerformer;
  // Stations: filled by the station table, never emptied during a run.
  TValueList RadioDataName;
  TValueList RadioDataGenre;
  TValueList RadioDataGroup;
  TValueList RadioDataMood;
  TValueList RadioDataRating;
  TValueList RadioDataCountry;

  void ClearAlbumLists();
};

extern TActiveSettings ActiveSettings;

}  // namespace ui
