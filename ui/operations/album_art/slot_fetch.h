#pragma once
// The work of one result slot of the picture picker, run on the slot's own
// worker thread: the slot's picture address taken from the result page, the
// picture downloaded into the picker's folder, and kept only when its bytes
// decode. Widget-free: the worker hands back a QImage made to the slot's
// size; the dialog turns it into a pixmap on the main thread.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace ui::album_art {

struct SlotPicture {
  QString file;      // the downloaded picture, named "<base><extension of its content>"; empty: no image
  QImage shown;      // the picture made to the slot's size
  QSize size;        // the picture's own size
  qint64 bytes = 0;  // the file's size
  QString why;       // without a picture: why, in a few words ("the site answered 404")
};

struct SlotRequest {
  QString page;         // the result page
  int index = 0;        // the slot's result, from 0
  QString folder;       // where the picture goes (the picker's own folder, with a trailing "/")
  QString base;         // the file's name without extension ("pGoogle1")
  QSize slotSize;       // the size the picture is shown at (stretched)
  qint64 maxBytes = 0;  // a bigger download is dropped
  int wholeSeconds = 60;  // a picture that takes longer to come (a trickle) is given up
};

// The picture address of result Index on Page (percent-decoded when it came
// encoded): empty when the page has no such link.
QString SlotPictureAddress(const QString& page, int index);

// Downloads the slot's picture (through core::WebDownload, so the worker's
// stop request ends the transfer). Progress is told 50 before the download
// and 75 after it; Stopped is polled between the steps. No address: no
// request. Whatever fails (no link, an error status, a stall, a file past the
// cap, bytes that are no picture) gives a result without a file, saying why,
// and leaves no file.
SlotPicture FetchSlotPicture(const SlotRequest& request, const std::function<void(int percent)>& progress,
                             const std::function<bool()>& stopped);

// The slot's label for a picture: "( <kilobytes>kb   h:<height> w:<width> )".
QString SlotCaption(const SlotPicture& picture);

}  // namespace ui::album_art
