#pragma once
// What the panel painters leave for after the paint: a paint never moves a
// table, edits a row or re-lays a grid while grids are painting, so those
// steps are queued here and run once the paint is over. Each kind is queued
// at most once at a time.

#include <QHash>
#include <QSize>
#include <QString>
#include <utility>

#include "ui/main/logo_fetcher.h"

namespace ui {

class TDBCtrlGrid;

struct PanelPainterState {
  LogoFetcher logos;
  // The picture size each fetched logo is stored at, by address.
  QHash<QString, QSize> logoSizes;
  bool albumLocateQueued = false;
  bool stationSeekQueued = false;
  bool libraryLayoutQueued = false;
  // The row count and panel height a song grid is to take.
  QHash<TDBCtrlGrid*, std::pair<int, int>> songRows;
};

}  // namespace ui
