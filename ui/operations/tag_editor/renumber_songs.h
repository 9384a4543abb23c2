#pragma once
// Renumbering a selection of songs and rewriting their titles from a
// template, one song at a time.

#include <QString>

#include "core/tag_record.h"

namespace ui::tag_editor {

// What the user chose in the file-name dialog's "Renumber songs" group.
struct RenumberChoice {
  bool renumber = true;    // "Renumber song track starting with the following number"
  int trackIndex = 0;      // entry of the start list "01".."20": 0 starts at 1
  bool retitle = false;    // "Rename song title using the following template"
  QString titleTemplate;   // song template; "COUNT(x,y)" counts from x with y digits
  bool properCase = true;  // "Use propercase", applied to the new title
};

// Applies the choice to the song at 0-based Position of a selection of
// SelectedSongCount songs. Renumbering sets track (padded to the digits of
// the selection size), disc (the digits before the last two of a track of
// three or more digits) and tracks (the last number the selection gets, so
// no track is above it; "00" above 99). Retitling expands
// the template over the record; the track number it shows is padded the same
// way, and the record's track is left as it was.
void RenumberSong(const RenumberChoice& choice, int position, int selectedSongCount, core::TTAGRec& record);

// The title template with its first "COUNT(x,y)" (any letter case) replaced
// by x + Position with y digits. A count without "," or ")" reads as 0 and 0.
QString ReplaceCount(const QString& titleTemplate, int position);

}  // namespace ui::tag_editor
