// The header's progress and volume bars: their pictures are cut from the
// header gradient and coloured by the bar settings; a bar is a stretched
// one-pixel column with a marker on it.

#include <QPainter>

#include "core/program_flags.h"
#include "core/widgets/window_helpers.h"
#include "media/playback/bass_player.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The header picture the bars are cut from: tall enough for their rows.
QImage HeaderPicture(const QSize& size) {
  // The picture is at least 9 wide and 49 tall so that every copy BuildBuffers takes, down to rows
  // 44–48 and nine columns, falls inside it.
  QImage picture(std::max(size.width(), 9), std::max(size.height(), 49), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the black fill defines every pixel the gradient
  // leaves unpainted.
  picture.fill(Qt::black);
  QPainter p(&picture);
  core::DrawGradient(p, picture.rect(), false,
                     {SettingsValues::Instance().Colour(QStringLiteral("SettingsFormLineBorderColor")),
                      SettingsValues::Instance().Colour(QStringLiteral("SettingsFormHeaderGradientStartColor")),
                      SettingsValues::Instance().Colour(QStringLiteral("SettingsFormHeaderGradientEndColor"))});
  return picture;
}

}  // namespace

void TPlayerInfo::BuildBuffers(const QSize& header, const QSize& timeLabel) {
  TPlayerInfo& info = *this;
  const QImage picture = HeaderPicture(header);
  const QSize time(std::max(timeLabel.width(), 1), std::max(timeLabel.height(), 1));
  // A one-pixel column from rows 36–42 is stretched to the time label's size, each side at least
  // 1, so a hidden or empty label still gets a valid picture.
  info.BufferTimeMap = picture.copy(0, 36, 1, 7).scaled(time, Qt::IgnoreAspectRatio, Qt::FastTransformation);

  info.BufferPositionMap1 = picture.copy(0, 44, 9, 5);
  const QColor mark = SettingsValues::Instance().Colour(QStringLiteral("SettingsFormHeaderProgressBarPosColor"));
  // Size 1 colours only rows 1–3, and the gradient shows above and below. Any other size colours
  // the whole 9×5 marker with one black dot at (5,2).
  if (SettingsValues::Instance().Integer(QStringLiteral("SettingsFormHeaderProgressBarPosSize")) == 1) {
    for (int y = 1; y <= 3; ++y) {
      for (int x = 0; x < 9; ++x) info.BufferPositionMap1.setPixelColor(x, y, mark);
    }
  } else {
    info.BufferPositionMap1.fill(mark);
    info.BufferPositionMap1.setPixelColor(5, 2, Qt::black);
  }

  info.BufferPositionMap2 = picture.copy(0, 44, 1, 5);
  const QColor bar = SettingsValues::Instance().Colour(QStringLiteral("SettingsFormHeaderProgressBarColor"));
  // Row 2 of the bar column always takes the bar colour, and row 3 does too unless the size
  // setting is 1, giving a one- or two-pixel line.
  info.BufferPositionMap2.setPixelColor(0, 2, bar);
  if (SettingsValues::Instance().Integer(QStringLiteral("SettingsFormHeaderProgressBarSize")) != 1) {
    info.BufferPositionMap2.setPixelColor(0, 3, bar);
  }
  // The volume bar reuses the progress pictures as deep copies, so later pixel edits to one set
  // leave the other alone.
  info.BufferVolumeMap2 = info.BufferPositionMap2.copy();
  info.BufferVolumeMap1 = info.BufferPositionMap1.copy();
}

void TForm1::CreateBitmaps() {
  if (AudioPlayInfo) {
    try {
      // The pictures come from the sizes alone: nothing needs to be painted
      // (or pumped) first.
      MainPanelHeader->update();
      AudioPlayInfo->BuildBuffers(HeaderBackGround->size(), HeaderSongInfoTime->size());
      HeaderPlayerVolume->update();
      HeaderPlayerPosition->update();
    } catch (...) {
    }
  }
  RefreshButtonGlyphs();
}

void TForm1::DrawProgressBar(TPaintBox* box, int value) {
  if (!box || !AudioPlayInfo || AudioPlayInfo->DrawPlayControlBusy) return;
  // Tag holds the marker's pixel value that the paint handler reads. For example, width 200 and
  // value 250 store 200, and a negative value stores 0.
  box->Tag = std::clamp(value, 0, std::max(box->width(), 0));
  box->update();
}

void TForm1::DrawLabel(TLabel* label, const QString& text) {
  // Text is set only while core::UILocked() is true and no control drawing is marked busy.
  if (!label || !AudioPlayInfo || !core::UILocked() || AudioPlayInfo->DrawPlayControlBusy) return;
  label->setText(text);
  label->repaint();
}

void TForm1::HeaderPlayerPositionPaint(QPainter& canvas) {
  if (!AudioPlayInfo) return;
  TPlayerInfo& info = *AudioPlayInfo;
  const int width = HeaderPlayerPosition->width();
  // The pictures are built on first paint when CreateBitmaps has not filled them yet.
  if (info.BufferPositionMap2.isNull()) info.BuildBuffers(HeaderBackGround->size(), HeaderSongInfoTime->size());
  // The strip is the box less 7 pixels and is drawn at x 3, so a box 7 wide or narrower draws
  // nothing.
  if (width - 7 <= 0) return;
  QImage strip(width - 7, 5, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&strip);
    p.drawImage(strip.rect(), info.BufferPositionMap2);
    const int value = std::clamp(HeaderPlayerPosition->Tag, 0, width);
    // For width 216 and Tag 108, x = 200 × 108 / 216 = 100. At full Tag the 9-pixel marker ends
    // exactly at the strip's right edge.
    const int x = width > 0 ? std::max(width - 16, 0) * value / width : 0;
    p.drawImage(x, 0, info.BufferPositionMap1);
  }
  canvas.drawImage(3, 1, strip);
}

void TForm1::HeaderPlayerVolumePaint(QPainter& canvas) {
  // Nothing is drawn while the volume box is hidden or no player exists.
  if (!AudioPlayInfo || !AudioPlayer || !HeaderPlayerVolume->isVisible()) return;
  TPlayerInfo& info = *AudioPlayInfo;
  if (info.BufferVolumeMap1.isNull()) info.BuildBuffers(HeaderBackGround->size(), HeaderSongInfoTime->size());
  const int width = HeaderPlayerVolume->width();
  if (width <= 0) return;
  QImage strip(width, 5, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&strip);
    p.drawImage(strip.rect(), info.BufferVolumeMap2);
    // Tag is a percentage. For width 109 and Tag 50, x = 50 × 100 / 100 = 50, and at 100 the
    // marker ends at the right edge.
    const int x = std::clamp(HeaderPlayerVolume->Tag, 0, 100) * std::max(width - 9, 0) / 100;
    p.drawImage(x, 0, info.BufferVolumeMap1);
  }
  canvas.drawImage(0, 1, strip);
}

}  // namespace ui
