#pragma once
// The picture a song carries in its tags, in memory: the library scan makes
// the album thumbnail from it and the player header shows it, without a
// temporary file in between.

#include <QByteArray>
#include <QString>

#include "core/tag_record.h"

namespace media::tags {

struct EmbeddedPicture {
  QByteArray data;    // empty when the song carries no picture
  QString extension;  // what its tag says it is: ".jpg", ".png", ".gif", ... (the bytes decide in the end)
};

// The song's picture as the tags of the file FileName hold it, with Record the
// facade's read of that file and PictureData the facade's EmbeddedPictureData
// after that read:
//  - MP4 family: the first cover art, through the MP4 plug-in (".jpg");
//  - an ID3v2.2 tag with a picture: its bytes from the first JPEG start
//    marker (FF D8 FF) or PNG signature on (".jpg", ".png");
//  - otherwise the first ID3v2 "APIC" frame of more than 256 bytes, with the
//    extension its MIME type gives (anything unknown ".jpg").
// Nothing is written. Safe on any thread; errors give an empty picture.
EmbeddedPicture ReadEmbeddedPicture(const QString& fileName, const core::TTAGRec& record,
                                    const QByteArray& pictureData);

// The extension an APIC frame's MIME type gives.
QString PictureExtensionForMime(const QString& mime);

}  // namespace media::tags
