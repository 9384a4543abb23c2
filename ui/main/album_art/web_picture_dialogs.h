#pragma once
// The art dialogs of the window (TForm1::StationArt) over the two album-art
// pickers: the picker of eight web pictures, the browser picker for the
// wider search, and the browser picker without its buttons as the program's
// browser. A chosen picture leaves the picker's folder as a temporary file
// of its own, which the caller removes.

#include "ui/main/radio/station_art_dialogs.h"

namespace ui {

class WebPictureDialogs : public StationArtDialogs {
 public:
  Choice PickPicture(QWidget* parent, const QString& name, const QString& country) override;
  Choice SearchPicture(QWidget* parent, const QUrl& page) override;
  void Browse(QWidget* parent, const QUrl& page) override;
};

}  // namespace ui
