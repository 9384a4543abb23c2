#pragma once
// The geometry the library-panel and header-panel settings give the window:
// how many panels the album and station grids show, and where each header's
// strip of view buttons sits. The values come from SettingsValues (their
// built-in ones until the settings pages change them).

namespace ui {

class TPanel;

// The strip lies over the header's lower right corner, inside its border
// and rounded corner, in the header's colour.
void PlaceHeaderStrip(TPanel* header, TPanel* strip);

}  // namespace ui
