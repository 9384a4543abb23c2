#pragma once
// The geometry the header-panel settings give the window: where each
// header's strip of view buttons sits, and how wide the picture pane beside
// a song list is. The values come from SettingsValues.

#include <QSplitter>

class QWidget;

namespace ui {

// The splitter between a song list and its picture pane. It asks for the
// song list's own width plus the picture pane's, so beside another pane it
// gets room for both while there is room; with less it shrinks, down to nothing.
class PaneSplitter : public QSplitter {
 public:
  explicit PaneSplitter(QWidget* parent = nullptr) : QSplitter(Qt::Horizontal, parent) {}
  void SetPictureWidth(int width);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  int pictureWidth_ = 0;
};

class TPanel;

// A header's strip of view buttons, with and without its lyrics button.
constexpr int kStripWidthWithLyrics = 161;
constexpr int kStripWidth = 129;

// The strip lies over the header's lower right corner, inside its border
// and rounded corner. A strip whose size was set keeps it; otherwise it is
// as large as its buttons.
void PlaceHeaderStrip(TPanel* header, TPanel* strip);

// The picture pane at the right of Splitter as wide as 1.02 times the
// smaller of its height and HalfWidth (inside its margins); Image fills its
// top, square while the pane is taller than wide. Returns that width.
int FitInformationPane(QSplitter* splitter, TPanel* information, QWidget* image, int halfWidth);

}  // namespace ui
