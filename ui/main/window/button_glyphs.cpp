// The glyphs of the six header buttons and the fifteen view buttons: each
// button shows picture Tag of its picture lists, the header's on the header
// gradient, and lights up under the mouse.

#include <QLayout>
#include <QPainter>
#include <algorithm>
#include <iterator>

#include "core/widgets/window_helpers.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::ConnectButtonGlyphs() {
  ImageList1 = BuiltInHeaderPictures(false);
  ImageList2 = BuiltInHeaderPictures(true);
  ImageList3 = BuiltInViewPictures(false);
  ImageList4 = BuiltInViewPictures(true);

  // Each button's picture, in the order of HeaderButtons() and ViewButtons().
  const int headerPictures[] = {kPictureMenu, kPictureClose, kPicturePrev, kPicturePause, kPicturePlay, kPictureNext};
  const int viewPictures[] = {kViewSongs,      kViewAlbumWiki, kViewArtistWiki, kViewLyrics,  kViewMenu,
                              kViewSongs,      kViewAlbumWiki, kViewArtistWiki, kViewLyrics,  kViewMenu,
                              kViewArtistWiki, kViewLyrics,    kViewWebPage,    kViewWebPage, kViewMenu};
  const std::vector<TSpeedButton*> header = HeaderButtons();
  const std::vector<TSpeedButton*> views = ViewButtons();
  static_assert(std::size(headerPictures) == 6 && std::size(viewPictures) == 15);
  for (std::size_t i = 0; i < header.size(); ++i) {
    header[i]->Tag = headerPictures[i];
    header[i]->OnMouseEnter = [this](TSpeedButton* b) { DrawHeaderButtonGlyph(b, true); };
    header[i]->OnMouseLeave = [this](TSpeedButton* b) { DrawHeaderButtonGlyph(b, false); };
  }
  for (std::size_t i = 0; i < views.size(); ++i) {
    views[i]->Tag = viewPictures[i];
    views[i]->OnMouseEnter = [this](TSpeedButton* b) { DrawViewButtonGlyph(b, true); };
    views[i]->OnMouseLeave = [this](TSpeedButton* b) { DrawViewButtonGlyph(b, false); };
  }
  RefreshButtonGlyphs();
}

std::vector<TSpeedButton*> TForm1::HeaderButtons() const {
  return {HeaderMainMenu, HeaderMainExit, HeaderPlayerPrev, HeaderPlayerStop, HeaderPlayerPlay, HeaderPlayerNext};
}

std::vector<TSpeedButton*> TForm1::ViewButtons() const {
  return {MainAlbumViewAlbum,       MainAlbumViewAlbumWiki, MainAlbumViewArtistWiki,   MainAlbumViewSongLyrics,
          MainAlbumViewMenu,        MainPlayerViewAlbum,    MainPlayerViewAlbumWiki,   MainPlayerViewArtistWiki,
          MainPlayerViewLyricsWiki, MainPlayerViewMenu,     MainPlayerViewRadioArtist, MainPlayerViewRadioLyrics,
          MainPlayerViewRadio,      MainRadioViewRadio,     MainRadioViewMenu};
}

void TForm1::DrawHeaderButtonGlyph(TSpeedButton* button, bool hover) {
  if (!button || !MainPanelHeader) return;
  const QImage picture = (hover ? ImageList2 : ImageList1).Picture(button->Tag);
  const QSize size = button->size().boundedTo(QSize(32, 32));
  // The header's buttons are placed by its layout; before the first show it
  // has not run yet.
  if (QLayout* layout = MainPanelHeader->layout()) layout->activate();
  // The header gradient over the header's whole height, with the picture at
  // the button's height in it: the glyph's ground is then the very strip of
  // the header behind the button.
  const int height = std::max(MainPanelHeader->height(), 1);
  const int top = std::clamp(button->mapTo(MainPanelHeader, QPoint(0, 0)).y(), 0, std::max(height - size.height(), 0));
  QImage ground(size.width(), height, QImage::Format_ARGB32_Premultiplied);
  {
    const SettingsValues& s = SettingsValues::Instance();
    QPainter p(&ground);
    core::DrawGradient(p, ground.rect(), false,
                       {s.Colour(QStringLiteral("SettingsFormLineBorderColor")),
                        s.Colour(QStringLiteral("SettingsFormHeaderGradientStartColor")),
                        s.Colour(QStringLiteral("SettingsFormHeaderGradientEndColor"))});
    if (!picture.isNull()) p.drawImage(0, top, picture);
  }
  button->SetGlyph(ground.copy(0, top, size.width(), std::min(size.height(), height)));
}

void TForm1::DrawViewButtonGlyph(TSpeedButton* button, bool hover) {
  if (!button) return;
  const QImage picture = (hover ? ImageList4 : ImageList3).Picture(button->Tag);
  QImage glyph(24, 24, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  if (!picture.isNull()) {
    QPainter p(&glyph);
    p.drawImage(0, 0, picture);
  }
  button->SetGlyph(glyph);
}

void TForm1::RefreshButtonGlyphs() {
  for (TSpeedButton* button : HeaderButtons()) DrawHeaderButtonGlyph(button, false);
  for (TSpeedButton* button : ViewButtons()) DrawViewButtonGlyph(button, false);
}

void TForm1::SetStopButtonState(int state) {
  if (!HeaderPlayerStop) return;
  HeaderPlayerStop->Tag = state;
  // A press changes the state under the mouse: the button stays lit then.
  DrawHeaderButtonGlyph(HeaderPlayerStop, HeaderPlayerStop->underMouse());
}

}  // namespace ui
