// Placing the header strips and sizing the picture panes beside the song
// lists (the album's songs and the play queue).

#include "ui/main/settings/panel_layout.h"

#include <QSplitter>
#include <cmath>

#include "ui/main/settings/settings_values.h"
#include "ui/main/window/form_controls.h"

namespace ui {

namespace {

int Value(const char* control) { return SettingsValues::Instance().Integer(QString::fromLatin1(control)); }

}  // namespace

void PlaceHeaderStrip(TPanel* header, TPanel* strip) {
  if (!header || !strip) return;
  // A strip whose minimum and maximum sizes match was given a fixed size (as SizeStrip does) and
  // keeps it; any other strip takes its size hint, never below 1×1.
  const bool sized = strip->minimumSize() == strip->maximumSize();
  const QSize size = (sized ? strip->minimumSize() : strip->sizeHint()).expandedTo(QSize(1, 1));
  // Example: a header 800 wide with border 5, corner 9 and a 129-wide strip gives left
  // 800-5-3-129-3 = 660.
  const int left =
      header->width() - Value("SettingsLibraryTopBorder1") - 3 - size.width() - Value("SettingsLibraryTopCorner1") / 3;
  const int top = header->height() - Value("SettingsLibraryTopBorder2") - 2 - size.height() -
                  Value("SettingsLibraryTopCorner2") / 3;
  strip->setGeometry(left, top, size.width(), size.height());
  strip->raise();
}

void PaneSplitter::SetPictureWidth(int width) {
  // Returning on an unchanged width avoids an updateGeometry call and the relayout it asks for.
  if (width == pictureWidth_) return;
  pictureWidth_ = width;
  updateGeometry();
}

QSize PaneSplitter::sizeHint() const {
  const int songs = count() > 0 && widget(0) ? widget(0)->sizeHint().width() : 0;
  return QSize(std::max(0, songs) + handleWidth() + pictureWidth_, QSplitter::sizeHint().height());
}

// A minimum width of zero lets the splitter shrink to nothing.
QSize PaneSplitter::minimumSizeHint() const { return QSize(0, QSplitter::minimumSizeHint().height()); }

int FitInformationPane(QSplitter* splitter, TPanel* information, QWidget* image, int halfWidth) {
  if (!splitter || !information) return 0;
  const QMargins m = information->contentsMargins();
  const int height = std::max(0, splitter->height() - m.top() - m.bottom());
  // Example: halfWidth 300 and an inner height of 250 give round(250 × 1.02) = 255.
  const int width = int(std::lround(std::min(halfWidth, height) * 1.02));
  const int outer = width + m.left() + m.right();
  if (auto* panes = dynamic_cast<PaneSplitter*>(splitter)) panes->SetPictureWidth(outer);
  const int rest = std::max(0, splitter->width() - splitter->handleWidth() - outer);
  splitter->setSizes({rest, outer});
  if (image) {
    // With height 250 and width 255, bottom is 0 and the image is 255×250; a taller pane is cut to
    // width×width.
    const int bottom = height > width ? height - width : 0;
    image->setGeometry(m.left(), m.top(), width, height - bottom);
  }
  return width;
}

}  // namespace ui
