#pragma once
// A tag change by a writer that works on a file in place, by its name, and
// does not tell a failed write (TagLib, behind the MP4 plug-in and the WMA
// attribute editor): on a full disk it would leave the song cut short. The
// writer changes a copy beside the file instead; the copy takes the file's
// place only when the writer succeeded, its top-level boxes are as whole as
// the file's were, and it reached the disk. Until then the file is untouched.

#include <QString>
#include <functional>

#include "media/tags/headers/containers.h"

namespace media::tags {

// Edit changes the copy it is given the name of and returns whether it
// succeeded, its Error (when it sets one) saying why not. False when File is
// left as it was, Error saying why.
bool EditThroughCopy(const QString& file, Container container, const std::function<bool(const QString& copy)>& edit,
                     QString& error);

}  // namespace media::tags
