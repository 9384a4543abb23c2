#pragma once
// What the panel painters leave for after the paint: a paint never moves a
// table, edits a row or re-lays a grid while grids are painting, so those
// steps are queued here and run once the paint is over. Each kind is queued
// at most once at a time.

#include <QHash>
#include <QSize>
#include <QString>
#include <utility>

#include "ui/main/radio/station_logos.h"

namespace ui {

class TDBCtrlGrid;

struct PanelPainterState {
  // Logos named by address, with the asks of the station panels.
  StationLogos logos;
  bool albumLocateQueued = false;
  bool stationSeekQueued = false;
  bool libraryLayoutQueued = false;
  // The row count and panel height a song grid is to take.
  QHash<TDBCtrlGrid*, std::pair<int, int>> songRows;
};

}  // namespace ui
