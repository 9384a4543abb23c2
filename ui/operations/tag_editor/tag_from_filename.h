#pragma once
// Filling a song's fields from its file name by a user template such as
// "TRACK - ARTIST - TITLE": field words stand for the parts of the name, the
// text between them are the separators the name is cut at, and every "X"
// drains (drops) the part it stands for.

#include <QString>

#include "core/tag_record.h"

namespace ui::tag_editor {

// Record becomes Source with every field the template found a value for in
// the name of Source's file (without folder and extension) replaced: "_"
// turns into a blank and, with ProperCase, each word starts upper case.
// Fields the template does not name keep Source's value. A template with
// ALBUMARTIST that finds no value gives "Various Artists". False when the
// name does not fit the template (it starts with other text than the
// template's, or a separator does not occur where the template has one) or
// the template names no field: then Record is Source, nothing taken. Source
// and Record may be the same object.
bool TagFromFileName(const QString& pattern, const core::TTAGRec& source, bool properCase, core::TTAGRec& record);

// Whether a filled record has an album artist, so the preview can tick
// "Album contains various artists".
bool HasAlbumArtist(const core::TTAGRec& record);

}  // namespace ui::tag_editor
