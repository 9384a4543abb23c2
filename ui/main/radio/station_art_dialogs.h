#pragma once
// The dialogs a station's logo and web page need: the picture picker over the
// web's pictures, the wider web image search and the program's own browser.
// The window holds one set (TForm1::StationArt) for its whole life.

#include <QString>
#include <QUrl>

class QWidget;

namespace ui {

class StationArtDialogs {
 public:
  // The picker's answer that asks for the wider web image search.
  static constexpr int kWiderSearch = 8;

  struct Choice {
    int result = 2;  // 1: a picture was chosen; kWiderSearch; else cancelled
    QString file;    // the chosen picture, a temporary file the caller removes
    QString why;     // result 1 without a file: why the picture chosen could not be handed over
  };

  virtual ~StationArtDialogs() = default;
  // Pictures found for the station (its name as the album, its country as the artist).
  virtual Choice PickPicture(QWidget* parent, const QString& name, const QString& country) = 0;
  // The web image search page Page, from which the user saves a picture.
  virtual Choice SearchPicture(QWidget* parent, const QUrl& page) = 0;
  // The program's browser dialog on Page.
  virtual void Browse(QWidget* parent, const QUrl& page) = 0;
};

}  // namespace ui
