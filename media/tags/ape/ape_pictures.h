#pragma once
// The pictures of an APEv2 tag: binary items named "Cover Art (Front)" and so
// on, whose value is a file name or description, a zero byte and the image.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

namespace media::tags {

class TAPETag;

struct ApePicture {
  QString key;            // the item's key as the file has it
  std::uint8_t type = 0;  // the ID3v2 picture type the key names
  QString description;    // the text before the zero byte
  QByteArray data;        // the image bytes
  QString mime;           // from the image's first bytes; empty when unknown
  bool Usable() const { return !data.isEmpty() && !mime.isEmpty(); }
};

// The ID3v2 picture type of an APEv2 picture key ("Cover Art (Front)" = 3,
// ignoring case); -1 for a key that names no picture.
int ApePictureType(const QString& key);

// "image/jpeg", "image/png", "image/gif", "image/bmp", "image/webp" or
// "image/tiff" by the image's first bytes; empty for anything else.
QString ImageMimeType(QByteArrayView data);

// Every item of the tag whose key names a picture, in file order. An item that
// links to a file, or whose bytes are no known image, is given with an empty
// MIME type (it cannot stand as a picture anywhere else).
QList<ApePicture> ApePictures(const TAPETag& tag);

}  // namespace media::tags
