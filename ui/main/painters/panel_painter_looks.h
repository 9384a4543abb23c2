#pragma once
// The three panel looks, read from the live settings by control name each
// time a panel is painted: the library panel (albums and stations), the song
// row (album songs and the play queue) and the top panel (the four headers).
// The detail lines come with their templates; the painter fills in the text.

#include <QString>

#include "ui/main/painters/panel_painter_layout.h"

namespace ui::panel {

// The library panel and the top panel share one look.
struct PanelLook {
  int cornerWidth = 0;
  int cornerHeight = 0;
  QColor fill;
  QColor pen;
  ArtPlace art;
  bool stackedFromTop = true;
  DetailLines lines;
  RatingMark rating;
};

// Which set of templates a look's lines carry.
enum class LibraryTemplates { Albums, Stations };
enum class SongTemplates { AlbumSongs, Queue };
enum class TopTemplates { Album, Station, Queue };

// Albums: the Font2 buttons for a selected panel, Font1 otherwise. Stations
// take them the other way round. The spread gap measures Font1 either way.
PanelLook ReadLibraryLook(LibraryTemplates templates, bool selected);
// The gaps of the library panel: left of and below its outline.
int LibraryBorderWidth();
int LibraryBorderHeight();

struct SongRowLook {
  int extraHeight = 0;  // added to the content's height
  int gapBelow = 0;
  int cornerWidth = 0;
  int cornerHeight = 0;
  QColor fill;
  QColor pen;
  bool stackedFromTop = true;
  bool fixedHeight = false;
  int rowHeight = 40;  // the fixed height
  DetailLines lines;   // lines 2..4 are enabled by their check boxes
};
SongRowLook ReadSongRowLook(SongTemplates templates, bool selected);

struct TopLook {
  PanelLook panel;
  int sideGap = 0;  // left and right of the outline
  int gapBelow = 0;
  bool fixedHeight = false;
  int height = 100;
};
TopLook ReadTopLook(TopTemplates templates);

}  // namespace ui::panel
