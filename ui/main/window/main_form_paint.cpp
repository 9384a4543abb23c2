// The frame's own painting: the header and footer gradients and the page
// tabs, all from the live settings. Painting never asks for another paint.

#include <QPainter>

#include "core/widgets/window_helpers.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::ConnectPainters() {
  HeaderBackGround->OnPaint = [this](TPaintBox* box, QPainter& p) { HeaderBackGroundPaint(p, box->rect()); };
  for (TPaintBox* box :
       {FooterBackground1, FooterBackground2, FooterBackground3, FooterBackground4, FooterBackground5}) {
    box->OnPaint = [this](TPaintBox* b, QPainter& p) { FooterBackground1Paint(p, b->rect()); };
  }
  MainPageControl->OnDrawTab = [this](TPageControl* c, QPainter& p, int index, const QRect& rect, bool active) {
    PageControlDrawTab(c, p, index, rect, active);
  };
}

void TForm1::HeaderBackGroundPaint(QPainter& canvas, const QRect& rect) {
  const SettingsValues& s = SettingsValues::Instance();
  core::DrawGradient(canvas, rect, false,
                     {s.Colour(QStringLiteral("SettingsFormLineBorderColor")),
                      s.Colour(QStringLiteral("SettingsFormHeaderGradientStartColor")),
                      s.Colour(QStringLiteral("SettingsFormHeaderGradientEndColor"))});
}

void TForm1::FooterBackground1Paint(QPainter& canvas, const QRect& rect) {
  const SettingsValues& s = SettingsValues::Instance();
  core::DrawGradient(canvas, rect, false,
                     {s.Colour(QStringLiteral("SettingsFormHeaderGradientEndColor")),
                      s.Colour(QStringLiteral("SettingsFormFooterGradientStartColor")),
                      s.Colour(QStringLiteral("SettingsFormFooterGradientEndColor"))});
}

// Every tab is framed in the group border colour; the active one has a band
// of the selected tab top colour along its top, inside the frame.
void TForm1::PageControlDrawTab(TPageControl* control, QPainter& canvas, int index, const QRect& rect, bool active) {
  constexpr int kTopBand = 3;
  const SettingsValues& s = SettingsValues::Instance();
  const QString button =
      active ? QStringLiteral("SettingsFormSelectedTabColorFont") : QStringLiteral("SettingsFormTabColorFont");
  canvas.fillRect(rect, s.Colour(button));
  if (active)
    canvas.fillRect(QRect(rect.left() + 1, rect.top() + 1, rect.width() - 2, kTopBand),
                    s.Colour(QStringLiteral("SettingsFormSelectedTabTopColor")));
  canvas.setPen(QPen(s.Colour(QStringLiteral("SettingsFormGroupBorderColor")), 0));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(rect.adjusted(0, 0, -1, -1));
  canvas.setFont(s.Font(button));
  canvas.setPen(s.FontColour(button));
  canvas.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, control->Tabs().tabText(index));
}

}  // namespace ui
