#pragma once
// The songs table without its album filter for the life of a scope: row
// routines that find a song by its file name wherever its album is.

#include "platform/db/db_error.h"
#include "platform/db/filter.h"
#include "platform/db/table.h"

namespace ui {

// The song table without its album filter for the life of the scope, and the
// album table back on the album it was on.
class WholeSongTable {
 public:
  WholeSongTable(platform::db::Table& albums, platform::db::Table& songs)
      : albums_(albums), songs_(songs), filtered_(songs.Filtered()), filter_(songs.FilterExpression()) {
    if (albums.RecNo() > 0) albumKey_ = albums.AsString(QStringLiteral("albumindex"));
    if (filtered_) songs.SetFiltered(false);
  }
  ~WholeSongTable() {
    try {
      if (filtered_) {
        songs_.SetFilter(filter_);
        songs_.SetFiltered(true);
      }
      if (!albumKey_.isEmpty() && (albums_.RecNo() <= 0 || albums_.AsString(QStringLiteral("albumindex")) != albumKey_))
        albums_.Locate(QStringLiteral("albumindex"), albumKey_);
    } catch (const platform::db::DbError& e) {
      qWarning("song rows: %s", e.what());
    }
  }
  WholeSongTable(const WholeSongTable&) = delete;
  WholeSongTable& operator=(const WholeSongTable&) = delete;

 private:
  platform::db::Table& albums_;
  platform::db::Table& songs_;
  bool filtered_;
  platform::db::Filter filter_;
  QString albumKey_;
};

}  // namespace ui
