/*
 * Reads the three panel looks from the settings singleton, building each control name from a
 * pattern with the line number put in for %1. ReadLibraryLook, ReadSongRowLook and ReadTopLook
 * each fill corners, colours, alignment and four detail lines (template, fonts, margins,
 * placement) on every call, so a changed setting shows on the next paint. This file keeps no state
 * between calls; the helpers in the unnamed namespace only shorten the lookups.
 */
#include "ui/main/painters/panel_painter_looks.h"

#include "ui/main/settings/settings_values.h"

namespace ui::panel {

namespace {

const SettingsValues& S() { return SettingsValues::Instance(); }

// A control name with the line number in place of %1.
QString Name(const char* pattern, int line) { return QString::fromLatin1(pattern).arg(line); }
// The overload for fixed names with no %1, used by Integer, Boolean and Colour.
QString Name(const char* name) { return QString::fromLatin1(name); }

int Integer(const char* name) { return S().Integer(Name(name)); }
bool Boolean(const char* name) { return S().Boolean(Name(name)); }
QColor Colour(const char* name) { return S().Colour(Name(name)); }

// The four margins share one base name with suffixes 1 to 4 in the order top, left, right, bottom;
// for n = 2 and "SettingsLibraryDetail%1Size" the top margin reads "SettingsLibraryDetail2Size1"
// and the bottom one "SettingsLibraryDetail2Size4".
void SetMargins(DetailLine& line, const char* sizePattern, int n) {
  const QString base = Name(sizePattern, n);
  line.marginTop = S().Integer(base + QLatin1Char('1'));
  line.marginLeft = S().Integer(base + QLatin1Char('2'));
  line.marginRight = S().Integer(base + QLatin1Char('3'));
  line.marginBottom = S().Integer(base + QLatin1Char('4'));
}

// The drawn font and its colour come from one control, the measuring font from another, so a look
// can change the drawn font with the selection while measurement stays on a fixed control.
void SetFont(DetailLine& line, const QString& drawn, const QString& measure) {
  line.font = S().Font(drawn);
  line.colour = S().FontColour(drawn);
  line.measure = S().Font(measure);
}

}  // namespace

int LibraryBorderWidth() { return Integer("SettingsLibraryPanelBorderWidth"); }
int LibraryBorderHeight() { return Integer("SettingsLibraryPanelBorderHeight"); }

PanelLook ReadLibraryLook(LibraryTemplates templates, bool selected) {
  PanelLook look;
  look.cornerWidth = Integer("SettingsLibraryPanelCorner1");
  look.cornerHeight = Integer("SettingsLibraryPanelCorner2");
  look.fill = Colour(selected ? "SettingsLibraryPanelColor2" : "SettingsLibraryPanelColor1");
  look.pen = Colour("SettingsLibraryPanelColor3");
  look.art = {Integer("SettingsLibraryArtTop"),       Integer("SettingsLibraryArtLeft"),
              Integer("SettingsLibraryArtBottom"),    Integer("SettingsLibraryArtRight"),
              Boolean("SettingsLibraryArtTopBottom"), Boolean("SettingsLibraryArtLeftRight")};
  look.stackedFromTop = Boolean("SettingsLibraryDetailTopAlign");
  // Albums draw with Font2 when selected; stations flip this, so a selected station draws with
  // Font1 and an unselected one with Font2.
  const bool secondFont = templates == LibraryTemplates::Stations ? !selected : selected;
  const char* pattern =
      templates == LibraryTemplates::Stations ? "SettingsRadioDetail%1Template" : "SettingsLibraryDetail%1Template";
  for (int n = 1; n <= 4; ++n) {
    DetailLine& line = look.lines[size_t(n - 1)];
    line.pattern = S().Text(Name(pattern, n));
    SetFont(line, Name(secondFont ? "SettingsLibraryDetail%1Font2" : "SettingsLibraryDetail%1Font1", n),
            Name("SettingsLibraryDetail%1Font1", n));
    SetMargins(line, "SettingsLibraryDetail%1Size", n);
    line.nextToArt = S().Boolean(Name("SettingsLibraryDetail%1Align", n));
  }
  look.rating.show = Boolean("SettingsLibraryRatingTopLeft");
  look.rating.type = Integer("SettingsLibraryRatingType");
  look.rating.align = Integer("SettingsLibraryRatingAlign");
  look.rating.horizontal = Integer("SettingsLibraryRatingLeft");
  look.rating.vertical = Integer("SettingsLibraryRatingTop");
  look.rating.size = Integer("SettingsLibraryRatingSize");
  look.rating.colour = Colour("SettingsLibraryRatingColor");
  return look;
}

SongRowLook ReadSongRowLook(SongTemplates templates, bool selected) {
  SongRowLook look;
  look.extraHeight = Integer("SettingsLibrarySongBorder1");
  look.gapBelow = Integer("SettingsLibrarySongBorder2");
  look.cornerWidth = Integer("SettingsLibrarySongCorner1");
  look.cornerHeight = Integer("SettingsLibrarySongCorner2");
  look.fill = Colour(selected ? "SettingsLibrarySongColor2" : "SettingsLibrarySongColor1");
  look.pen = Colour("SettingsLibrarySongColor3");
  look.stackedFromTop = Boolean("SettingsLibrarySongDetailAlign");
  // The switch reads the control spelled "Heigth" and the height reads the one spelled "Height";
  // these are two different names and neither may be renamed alone.
  look.fixedHeight = Boolean("SettingsLibrarySongFixedHeigth");
  look.rowHeight = Integer("SettingsLibrarySongFixedHeight");
  // Only the queue takes the Playlist templates and check boxes; album songs take the Album ones.
  const bool queue = templates == SongTemplates::Queue;
  for (int n = 1; n <= 4; ++n) {
    DetailLine& line = look.lines[size_t(n - 1)];
    line.pattern = S().Text(
        Name(queue ? "SettingsLibrarySongPlaylistDetail%1Template" : "SettingsLibrarySongAlbumDetail%1Template", n));
    SetFont(line, Name(selected ? "SettingsLibrarySongDetail%1Font2" : "SettingsLibrarySongDetail%1Font1", n),
            Name("SettingsLibrarySongDetail%1Font1", n));
    SetMargins(line, "SettingsLibrarySongDetail%1Size", n);
    // Song rows never place a line beside the art.
    line.nextToArt = false;
    // Line 1 has no check box.
    line.enabled =
        n == 1 || S().Boolean(Name(
                      queue ? "SettingsLibrarySongPlaylistDetail%1Check" : "SettingsLibrarySongAlbumDetail%1Check", n));
  }
  return look;
}

TopLook ReadTopLook(TopTemplates templates) {
  TopLook top;
  top.sideGap = Integer("SettingsLibraryTopBorder1");
  top.gapBelow = Integer("SettingsLibraryTopBorder2");
  top.fixedHeight = Boolean("SettingsLibraryTopFixedHeigth");
  top.height = Integer("SettingsLibraryTopFixedHeight");
  PanelLook& look = top.panel;
  look.cornerWidth = Integer("SettingsLibraryTopCorner1");
  look.cornerHeight = Integer("SettingsLibraryTopCorner2");
  look.fill = Colour("SettingsLibraryTopColor1");
  look.pen = Colour("SettingsLibraryTopColor2");
  look.art = {Integer("SettingsLibraryTopArtTop"),       Integer("SettingsLibraryTopArtleft"),
              Integer("SettingsLibraryTopArtBottom"),    Integer("SettingsLibraryTopArtRight"),
              Boolean("SettingsLibraryTopArtTopBottom"), Boolean("SettingsLibraryTopArtleftRight")};
  look.stackedFromTop = Boolean("SettingsLibraryTopDetailAlign");
  // TopTemplates::Queue falls through to the Playlist templates.
  const char* pattern = templates == TopTemplates::Album     ? "SettingsLibraryTopAlbumDetail%1Template"
                        : templates == TopTemplates::Station ? "SettingsLibraryTopRadioDetail%1Template"
                                                             : "SettingsLibraryTopPlaylistDetail%1Template";
  for (int n = 1; n <= 4; ++n) {
    DetailLine& line = look.lines[size_t(n - 1)];
    line.pattern = S().Text(Name(pattern, n));
    const QString font = Name("SettingsLibraryTopDetailFont%1", n);
    // Top lines draw and measure with the same font, and there is no selected variant because
    // ReadTopLook takes no selection.
    SetFont(line, font, font);
    SetMargins(line, "SettingsLibraryTopDetail%1Size", n);
    line.nextToArt = S().Boolean(Name("SettingsLibraryTopDetail%1", n));
  }
  // The top rating is switched by the CornerSize control, and its horizontal offset reads Corner2
  // while the vertical reads Corner1.
  look.rating.show = Boolean("SettingsLibraryTopRatingCornerSize");
  look.rating.type = Integer("SettingsLibraryTopRatingType");
  look.rating.align = Integer("SettingsLibraryTopRatingAlign");
  look.rating.horizontal = Integer("SettingsLibraryTopRatingCorner2");
  look.rating.vertical = Integer("SettingsLibraryTopRatingCorner1");
  look.rating.size = Integer("SettingsLibraryTopRatingSize");
  look.rating.colour = Colour("SettingsLibraryTopRatingColor");
  // Only the top look sets this; ReadLibraryLook leaves it at its default.
  look.rating.bottomRightBesideArt = true;
  return top;
}

}  // namespace ui::panel
